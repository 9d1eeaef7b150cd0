#pragma once
// The colours' routes: each two consecutive route points of the map form a segment with a path, a flag on its
// end cell and the colour's marks on its cells.

#include "core/Singleton.h"
#include "game/Waypoint.h"

#include <vector>

class WaypointManager : public Singleton<WaypointManager>
{
public:
    typedef std::vector<std::vector<Waypoint>> Routes;   // Red, Blue, Green, Yellow

    // Destroys every segment's path, which takes away its flag and its marks.
    ~WaypointManager() override;

    // Builds the four colours' segments from the world's route points with the bidirectional search; a segment
    // whose ends cannot be joined stays without a path. Called once per game, after the world is loaded.
    void Build();

    // Returns the four segment lists; players, troops and the computer player read and change them.
    Routes& GetPaths() { return m_routes; }

private:
    Routes m_routes;
};
