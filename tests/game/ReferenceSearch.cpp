/*
 * Finds routes over the world's grid with linked lists and linear scans, once from the start alone
 * and once from both ends in turn. A search takes the best node from its open list, moves it to
 * the closed list and expands its neighbours, until the goal or the other side is reached. Parent
 * links then give the cells from start to goal; an empty list means no route. Ties are settled by
 * list order, so the order in which neighbours are added shapes the result.
 */
#include "tests/game/ReferenceSearch.h"

#include "game/World.h"

#include <cstdlib>
#include <memory>

namespace {

struct RefNode
{
    RefNode* parent = nullptr;
    RefNode* next = nullptr;
    u32 f = 0, g = 0, h = 0;
    s32 x = 0, y = 0;
    u8 state = 0;
};

struct RefList
{
    RefNode* head = nullptr;
    RefNode* tail = nullptr;
};

struct Reference
{
    s32 fromX = 0, fromY = 0, toX = 0, toY = 0;
};

u32 Distance(s32 a, s32 b)
{
    // Widened to 64 bits first, so that the difference of two far apart coordinates cannot
    // overflow.
    return u32(std::llabs(s64(a) - s64(b)));
}

// One side of a search: its lists, and the nodes it made, freed with it.
class RefSide
{
public:
    explicit RefSide(const Reference& reference) : m_reference(reference) {}

    RefList open, closed;

    RefNode* MakeNode(s32 x, s32 y, RefNode* parent)
    {
        // Nodes are allocated singly, so the raw pointers in lists and parent links stay valid
        // while the vector grows. Candidates that are not used stay here too, until the side is
        // destroyed.
        m_nodes.push_back(std::make_unique<RefNode>());
        RefNode* n = m_nodes.back().get();
        n->x = x;
        n->y = y;
        n->parent = parent;
        // Here g is the straight grid distance from the reference's start, not the length walked
        // through the parents.
        n->g = Distance(x, m_reference.fromX) + Distance(y, m_reference.fromY);
        n->h = Distance(m_reference.toX, x) + Distance(m_reference.toY, y);
        n->f = n->g + n->h;
        return n;
    }

    static void Append(RefList& list, RefNode* n)
    {
        n->next = nullptr;
        if (list.tail)
            list.tail->next = n;
        else
            list.head = n;
        list.tail = n;
    }

    void PushOpen(RefNode* n)
    {
        Append(open, n);
        n->state = 3;
    }

    void RemoveOpen(RefNode* n)
    {
        RefNode* previous = nullptr;
        for (RefNode* p = open.head; p; previous = p, p = p->next) {
            if (p != n)
                continue;
            (previous ? previous->next : open.head) = p->next;
            // Without this, removing the last node would leave the tail on it, and the next append
            // would be lost to the open list.
            if (open.tail == p)
                open.tail = previous;
            break;
        }
        Append(closed, n);
        n->state = 4;
    }

    RefNode* BestOpenNode() const
    {
        // Lowest f wins, then lowest h; on a full tie the node added earliest stays, because both
        // comparisons are strict. An empty list gives null.
        RefNode* best = open.head;
        for (RefNode* p = open.head; p; p = p->next)
            if (p->f < best->f || (p->f == best->f && p->h < best->h))
                best = p;
        return best;
    }

    static RefNode* FindNodeAt(s64 x, s64 y, const RefList& list)
    {
        for (RefNode* p = list.head; p; p = p->next)
            if (p->x == x && p->y == y)
                return p;
        return nullptr;
    }

    int Expand(int d, RefNode* n)
    {
        // Directions 1 to 9 run row by row through the 3 by 3 block around the node, with 5 as the
        // node itself.
        static const int dx[10] = { 0, -1, 0, 1, -1, 0, 1, -1, 0, 1 };
        static const int dy[10] = { 0, -1, -1, -1, 0, 0, 0, 1, 1, 1 };
        World* world = World::Instance();
        const s64 width = world->GetWidth(), height = world->GetHeight();
        const s64 x = s64(n->x) + dx[d], y = s64(n->y) + dy[d];
        if (x < 0 || y < 0 || x > width - 1 || y > height - 1 || d == 5)
            return -1;
        const World::Rows& rows = world->GetCells();
        if (u64(y) >= rows.size() || u64(x) >= rows[y].size() || rows[y][x].blocked)
            return 2;
        int first = 0, second = 0;
        switch (d) {
        case 1: first = 2, second = 4; break;
        case 3: first = 2, second = 6; break;
        case 7: first = 4, second = 8; break;
        case 9: first = 8, second = 6; break;
        }
        // A diagonal first expands the two straight neighbours beside it and is refused only if
        // both are blocked or off the map. This also fixes the order of adding: on open ground the
        // start's neighbours enter as 2, 4, 1, 6, 3, 8, 7, 9.
        if (first) {
            const int a = Expand(first, n);
            const int b = Expand(second, n);
            if ((a == 2 || a == -1) && (b == 2 || b == -1))
                return 2;
        }
        if (FindNodeAt(x, y, closed))
            return 4;
        return AddNode(s32(x), s32(y), n);
    }

    int AddNode(s32 x, s32 y, RefNode* parent)
    {
        RefNode* candidate = MakeNode(x, y, parent);
        if (RefNode* existing = FindNodeAt(x, y, open)) {
            if (candidate->f < existing->f) {
                existing->f = candidate->f;
                existing->g = candidate->g;
                existing->h = candidate->h;
                existing->parent = parent;
                return 5;
            }
            return 3;
        }
        PushOpen(candidate);
        return 1;
    }

private:
    const Reference& m_reference;
    std::vector<std::unique_ptr<RefNode>> m_nodes;
};

CellList ChainCells(const RefNode* goal)
{
    CellList cells;
    // The links run from the goal back to the start, so inserting at the front puts the start
    // first.
    for (const RefNode* p = goal; p; p = p->parent)
        cells.insert(cells.begin(), { p->x, p->y });
    return cells;
}

}

CellList ReferenceAStar(s32 startX, s32 startY, s32 goalX, s32 goalY)
{
    Reference reference{ startX, startY, goalX, goalY };
    RefSide side(reference);
    side.PushOpen(side.MakeNode(startX, startY, nullptr));
    while (side.open.head) {
        RefNode* best = side.BestOpenNode();
        side.RemoveOpen(best);
        // The goal is tested when it is taken from the open list, not when it is first added.
        if (best->x == goalX && best->y == goalY)
            return ChainCells(best);
        for (int d = 1; d <= 9; ++d)
            side.Expand(d, best);
    }
    return {};
}

CellList ReferenceBidi(s32 startX, s32 startY, s32 goalX, s32 goalY)
{
    if (startX == goalX && startY == goalY)
        return { { startX, startY } };
    Reference reference{ startX, startY, goalX, goalY };
    RefSide sideA(reference), sideB(reference);
    RefNode* bestA = sideA.MakeNode(startX, startY, nullptr);
    RefNode* bestB = sideB.MakeNode(goalX, goalY, nullptr);
    // MakeNode measured from the start; the goal side begins with the figures turned round. From
    // (0, 0) to (3, 4) it made g 7 and h 0, which become g 0 and h 7.
    bestB->g = 0;
    bestB->h = bestA->h;
    bestB->f = bestA->f;
    sideA.PushOpen(bestA);
    sideB.PushOpen(bestB);
    bool onA = true;
    while (sideA.open.head) {
        if (!sideB.open.head)
            return {};
        RefSide& side = onA ? sideA : sideB;
        // A reference to the pointer, so the choice updates this side's current node while the
        // other side's stays as its last turn left it.
        RefNode*& best = onA ? bestA : bestB;
        best = side.BestOpenNode();
        if (std::llabs(s64(bestA->x) - bestB->x) < 2 && std::llabs(s64(bestA->y) - bestB->y) < 2) {
            side.RemoveOpen(best);
            CellList cells = ChainCells(bestA);
            // When both sides stand on the same cell, B's copy is skipped so that the cell appears
            // once. B's parents already lead towards the goal, so they are appended as they come.
            const RefNode* b = bestA->x == bestB->x && bestA->y == bestB->y ? bestB->parent : bestB;
            for (; b; b = b->parent)
                cells.push_back({ b->x, b->y });
            return cells;
        }
        side.RemoveOpen(best);
        for (int d = 1; d <= 9; ++d)
            side.Expand(d, best);
        // Both sides read this one object, so the assignment affects the nodes the other side
        // makes next. B expands from start to goal, as A does on its first turn; later turns of A
        // use the reverse. Swapping the ends leaves f alone but exchanges g and h, and so changes
        // how ties are settled.
        reference = onA ? Reference{ startX, startY, goalX, goalY } : Reference{ goalX, goalY, startX, startY };
        onA = !onA;
    }
    return {};
}
