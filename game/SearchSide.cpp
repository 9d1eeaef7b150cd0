#include "game/SearchSide.h"

#include "game/World.h"

#include <algorithm>

namespace {

// Neighbour offsets of directions 1 to 9; direction 5 is the node itself.
const int kStepX[10] = { 0, -1, 0, 1, -1, 0, 1, -1, 0, 1 };
const int kStepY[10] = { 0, -1, -1, -1, 0, 0, 0, 1, 1, 1 };

// The two orthogonal directions a diagonal step passes between; 0 for orthogonal directions.
const int kCornerA[10] = { 0, 2, 0, 2, 0, 0, 0, 4, 0, 8 };
const int kCornerB[10] = { 0, 4, 0, 6, 0, 0, 0, 8, 0, 6 };

bool Impassable(int result)
{
    return result == kExpandBlocked || result == kExpandOutside;
}

}

SearchSide::~SearchSide()
{
    FreeAll();
}

void SearchSide::Reset()
{
    FreeAll();
    World* world = World::Instance();
    m_rows = &world->GetCells();
    m_width = world->GetWidth();
    m_height = world->GetHeight();
    const size_t cells = size_t(m_width * m_height);
    if (m_cellStamp.size() != cells) {
        m_cellStamp.assign(cells, 0);
        m_cellNode.assign(cells, nullptr);
        m_stamp = 0;
    }
    if (++m_stamp == 0) {
        std::fill(m_cellStamp.begin(), m_cellStamp.end(), 0);
        m_stamp = 1;
    }
    m_order = 0;
    m_outOfNodes = false;
}

void SearchSide::SetReference(s32 fromX, s32 fromY, s32 toX, s32 toY)
{
    m_fromX = fromX;
    m_fromY = fromY;
    m_toX = toX;
    m_toY = toY;
}

// The heap keeps the entry that is worse than none at the front, so Worse orders later nodes first on ties.
bool SearchSide::Worse(const OpenEntry& a, const OpenEntry& b)
{
    if (a.f != b.f)
        return a.f > b.f;
    if (a.h != b.h)
        return a.h > b.h;
    return a.order > b.order;
}

PathNode* SearchSide::PushOpen(s32 x, s32 y, PathNode* parent)
{
    PathNode* node = NewPathNode(x, y);
    if (!node) {
        m_outOfNodes = true;
        return nullptr;
    }
    SetNodeCosts(m_fromX, m_fromY, m_toX, m_toY, x, y, node);
    node->parent = parent;
    node->state = kNodeOpen;
    m_nodes.push_back(node);
    m_open.push_back({ node->f, node->h, m_order++, node });
    std::push_heap(m_open.begin(), m_open.end(), Worse);
    if (x >= 0 && y >= 0 && x < m_width && y < m_height) {
        const size_t cell = size_t(y * m_width + x);
        m_cellStamp[cell] = m_stamp;
        m_cellNode[cell] = node;
    }
    return node;
}

PathNode* SearchSide::BestOpenNode() const
{
    return m_open.empty() ? nullptr : m_open.front().node;
}

void SearchSide::RemoveOpen()
{
    if (m_open.empty())
        return;
    std::pop_heap(m_open.begin(), m_open.end(), Worse);
    m_open.back().node->state = kNodeClosed;
    m_open.pop_back();
}

bool SearchSide::IsFree(s64 x, s64 y) const
{
    if (!m_rows || u64(y) >= m_rows->size() || u64(x) >= (*m_rows)[y].size())
        return false;
    return (*m_rows)[y][x].blocked == 0;
}

PathNode* SearchSide::NodeAt(s64 x, s64 y) const
{
    const size_t cell = size_t(y * m_width + x);
    return m_cellStamp[cell] == m_stamp ? m_cellNode[cell] : nullptr;
}

int SearchSide::Expand(int d, PathNode* n)
{
    if (d < 1 || d > 9 || d == 5)
        return kExpandOutside;
    const s64 x = s64(n->x) + kStepX[d];
    const s64 y = s64(n->y) + kStepY[d];
    if (x < 0 || y < 0 || x > m_width - 1 || y > m_height - 1)
        return kExpandOutside;
    if (!IsFree(x, y))
        return kExpandBlocked;
    // A diagonal step may pass one blocked corner but not squeeze between two; the corners are opened first.
    if (kCornerA[d]) {
        const int a = Expand(kCornerA[d], n);
        const int b = Expand(kCornerB[d], n);
        if (Impassable(a) && Impassable(b))
            return kExpandBlocked;
    }
    const PathNode* existing = NodeAt(x, y);
    if (existing && existing->state == kNodeClosed)
        return kExpandClosed;
    return AddNode(x, y, n);
}

// f is the sum of the distances to both ends of the request, whichever end the costs are measured from, so it
// depends on the cell alone: a second way to an open cell never lowers its f and the first node always stays.
int SearchSide::AddNode(s64 x, s64 y, PathNode* parent)
{
    if (NodeAt(x, y))
        return kExpandKept;
    return PushOpen(s32(x), s32(y), parent) ? kExpandAdded : kExpandBlocked;
}

void SearchSide::FreeOpenNodes()
{
    size_t kept = 0;
    for (PathNode* node : m_nodes) {
        if (node->state == kNodeOpen)
            FreePathNode(node);
        else
            m_nodes[kept++] = node;
    }
    m_nodes.resize(kept);
    m_open.clear();
    m_width = m_height = 0;
}

void SearchSide::FreeAll()
{
    for (PathNode* node : m_nodes)
        FreePathNode(node);
    m_nodes.clear();
    m_open.clear();
    m_width = m_height = 0;
}
