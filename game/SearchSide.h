#pragma once
// One best-first search over the world grid: its open and closed sets, the cost rule and the expansion rule that
// both pathfinders share. The open set is a heap ordered as the game's node lists are searched (lowest f, then
// lowest h, then the node opened first) and every cell has an index entry, so a search that opens the whole
// grid stays n log n instead of the lists' n squared, with the very same nodes opened in the same order.

#include "core/Types.h"
#include "game/Cell.h"
#include "game/PathNode.h"

#include <vector>

// Results of SearchSide::Expand.
constexpr int kExpandOutside = -1;
constexpr int kExpandAdded = 1;
constexpr int kExpandBlocked = 2;
constexpr int kExpandKept = 3;
constexpr int kExpandClosed = 4;

class SearchSide
{
public:
    ~SearchSide();

    // Returns every node to the pool and prepares an empty search over the world's current grid.
    void Reset();

    // Sets the cells that the costs of the nodes opened from now on are measured from and to.
    void SetReference(s32 fromX, s32 fromY, s32 toX, s32 toY);

    // Opens a node on (x, y) with the reference costs and the parent; null when the pool cannot grow.
    PathNode* PushOpen(s32 x, s32 y, PathNode* parent);

    // Returns the best open node (lowest f, then h, then the first opened), or null when none is open.
    PathNode* BestOpenNode() const;

    // Closes the best open node.
    void RemoveOpen();

    // Opens or keeps the neighbour of n in direction d (1 to 9, keypad layout with 2 up); returns a kExpand* result.
    int Expand(int d, PathNode* n);

    // True when no node is open.
    bool OpenEmpty() const { return m_open.empty(); }

    // True when a node could not be had from the pool; the search cannot be trusted.
    bool OutOfNodes() const { return m_outOfNodes; }

    // Ends the search: returns the open nodes to the pool; the closed ones, which hold the result chain, stay.
    void FreeOpenNodes();

    // Ends the search: returns every node to the pool.
    void FreeAll();

private:
    struct OpenEntry
    {
        u32 f, h, order;
        PathNode* node;
    };
    static bool Worse(const OpenEntry& a, const OpenEntry& b);

    bool IsFree(s64 x, s64 y) const;
    PathNode* NodeAt(s64 x, s64 y) const;
    int AddNode(s64 x, s64 y, PathNode* parent);

    const std::vector<std::vector<Cell>>* m_rows = nullptr;
    std::vector<OpenEntry> m_open;     // heap, best at the front
    std::vector<PathNode*> m_nodes;    // every node this search holds
    std::vector<PathNode*> m_cellNode; // per cell: the node of this search on it, valid when the stamp matches
    std::vector<u32> m_cellStamp;
    u32 m_stamp = 0;
    u32 m_order = 0;
    s64 m_width = 0, m_height = 0;
    s32 m_fromX = 0, m_fromY = 0, m_toX = 0, m_toY = 0;
    bool m_outOfNodes = false;
};
