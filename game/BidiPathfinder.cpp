#include "game/BidiPathfinder.h"

#include "game/World.h"

#include <cstdlib>

namespace {

bool Touch(const PathNode* a, const PathNode* b)
{
    return std::llabs(s64(a->x) - b->x) < 2 && std::llabs(s64(a->y) - b->y) < 2;
}

bool InsideGrid(s32 x, s32 y)
{
    const World* world = World::Instance();
    return x >= 0 && y >= 0 && u32(x) < world->GetWidth() && u32(y) < world->GetHeight();
}

}

PathNode* BidiPathfinder::FindPath(s32 startX, s32 startY, s32 goalX, s32 goalY)
{
    m_startX = startX;
    m_startY = startY;
    m_goalX = goalX;
    m_goalY = goalY;
    m_fromX = startX;
    m_fromY = startY;
    m_toX = goalX;
    m_toY = goalY;
    // Units walk the result cell by cell: a chain that starts or ends outside the grid would take them there.
    if (!InsideGrid(startX, startY) || !InsideGrid(goalX, goalY))
        return nullptr;
    if (startX == goalX && startY == goalY)
        return NewPathNode(startX, startY);
    PathNode* result = Search();
    EndSearch();
    return result;
}

PathNode* BidiPathfinder::Search()
{
    m_sideA.Reset();
    m_sideB.Reset();
    // Both end nodes carry the distance between the ends as h and f.
    m_sideA.SetReference(m_startX, m_startY, m_goalX, m_goalY);
    PathNode* bestA = m_sideA.PushOpen(m_startX, m_startY, nullptr);
    m_sideB.SetReference(m_goalX, m_goalY, m_startX, m_startY);
    PathNode* bestB = m_sideB.PushOpen(m_goalX, m_goalY, nullptr);
    if (!bestA || !bestB)
        return nullptr;

    bool sideA = true;
    while (!m_sideA.OpenEmpty()) {
        if (m_sideB.OpenEmpty())
            return nullptr;
        SearchSide& side = sideA ? m_sideA : m_sideB;
        PathNode*& best = sideA ? bestA : bestB;
        // The other side's best stays the node it chose in its own last step.
        best = side.BestOpenNode();
        side.RemoveOpen();
        if (Touch(bestA, bestB))
            return JoinPaths(bestA, bestB);
        side.SetReference(m_fromX, m_fromY, m_toX, m_toY);
        for (int d = 1; d <= 9; ++d)
            side.Expand(d, best);
        if (side.OutOfNodes())
            return nullptr;
        // The step just taken chooses the reference of the next one, which is the other side's.
        if (sideA) {
            m_fromX = m_startX, m_fromY = m_startY, m_toX = m_goalX, m_toY = m_goalY;
        } else {
            m_fromX = m_goalX, m_fromY = m_goalY, m_toX = m_startX, m_toY = m_startY;
        }
        sideA = !sideA;
    }
    return nullptr;
}

void BidiPathfinder::EndSearch()
{
    m_sideA.FreeAll();
    m_sideB.FreeAll();
}

PathNode* BidiPathfinder::JoinPaths(const PathNode* a, const PathNode* b)
{
    const PathNode* towardGoal = a->x == b->x && a->y == b->y ? b->parent : b;
    PathNode* first = NewPathNode(a->x, a->y);
    PathNode* last = first;
    bool complete = first != nullptr;
    for (const PathNode* p = towardGoal; p && complete; p = p->parent) {
        PathNode* node = NewPathNode(p->x, p->y);
        complete = node != nullptr;
        if (complete) {
            node->parent = last;
            last->next = node;
            last = node;
        }
    }
    for (const PathNode* p = a->parent; p && complete; p = p->parent) {
        PathNode* node = NewPathNode(p->x, p->y);
        complete = node != nullptr;
        if (complete) {
            node->next = first;
            first->parent = node;
            first = node;
        }
    }
    if (!complete) {
        FreeNodeChain(first);
        return nullptr;
    }
    return last;
}
