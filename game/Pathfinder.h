#pragma once
// The one-directional A* search over the world grid, used when a waypoint flag moves.

#include "core/Singleton.h"
#include "core/Types.h"
#include "game/SearchSide.h"

class Pathfinder : public Singleton<Pathfinder>
{
public:
    // Returns the goal cell's node, whose parents lead back to the start cell, or null when the goal cannot be
    // reached (blocked, outside the grid, walled off). The chain is valid until the next FindPath.
    PathNode* FindPath(s32 startX, s32 startY, s32 goalX, s32 goalY);

private:
    s32 m_startX = 0, m_startY = 0, m_goalX = 0, m_goalY = 0;
    SearchSide m_search;
};
