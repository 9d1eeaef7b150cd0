/*
 * Searches outwards from the start, taking the best open node and expanding around it until the
 * goal is taken or no open node remains.
 */
#include "game/Pathfinder.h"

PathNode* Pathfinder::FindPath(s32 startX, s32 startY, s32 goalX, s32 goalY)
{
    m_startX = startX;
    m_startY = startY;
    m_goalX = goalX;
    m_goalY = goalY;
    m_search.Reset();
    m_search.SetReference(startX, startY, goalX, goalY);
    m_search.PushOpen(startX, startY, nullptr);
    while (PathNode* best = m_search.BestOpenNode()) {
        m_search.RemoveOpen();
        if (best->x == m_goalX && best->y == m_goalY) {
            m_search.FreeOpenNodes();
            return best;
        }
        for (int d = 1; d <= 9; ++d)
            m_search.Expand(d, best);
        // Running out of nodes ends like an unreachable goal, with null.
        if (m_search.OutOfNodes())
            break;
    }
    m_search.FreeAll();
    return nullptr;
}
