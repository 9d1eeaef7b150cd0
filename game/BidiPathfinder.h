#pragma once
// The bidirectional search: one best-first search from each end, taking turns until their best nodes touch;
// it builds the routes and moves the bully and the troops around obstacles.

#include "core/Singleton.h"
#include "core/Types.h"
#include "game/SearchSide.h"

class BidiPathfinder : public Singleton<BidiPathfinder>
{
public:
    // Returns a fresh chain from the start cell to the goal cell, owned by the caller (free it with FreeNodeChain
    // from ChainStart of the result): the goal cell's node, whose parents lead to the start. Null when the ends
    // cannot be joined or an end lies outside the grid. Blocked end cells are accepted; only the cells between
    // them must be free.
    PathNode* FindPath(s32 startX, s32 startY, s32 goalX, s32 goalY);

    // Joins a (on the start side's chain) and b (on the goal side's chain), neighbours or one cell, into a fresh
    // chain of cells and links; returns its goal end, or null when the pool cannot grow.
    static PathNode* JoinPaths(const PathNode* a, const PathNode* b);

private:
    PathNode* Search();
    void EndSearch();

    s32 m_startX = 0, m_startY = 0, m_goalX = 0, m_goalY = 0;
    s32 m_fromX = 0, m_fromY = 0, m_toX = 0, m_toY = 0;   // cost reference for the next step's new nodes
    SearchSide m_sideA;   // grows from the start
    SearchSide m_sideB;   // grows from the goal
};
