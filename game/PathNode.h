#pragma once
// The node record of both pathfinders and of paths, taken from PathNodePool, and the operations on node chains.

#include "core/MemoryPool.h"
#include "core/Types.h"

// Node states while a search holds the node.
constexpr u8 kNodeOpen = 3;
constexpr u8 kNodeClosed = 4;

struct PathNode
{
    PathNode* parent = nullptr;  // search: the node it was reached from; path: the previous node
    PathNode* next = nullptr;    // search: the next node of its list; path: the following node
    u32 f = 0;                   // g + h
    u32 g = 0;                   // Manhattan distance from the cost reference's from cell
    u32 h = 0;                   // Manhattan distance to the cost reference's to cell
    s32 x = 0, y = 0;            // cell
    u8 state = 0;                // kNodeOpen, kNodeClosed
};

static_assert(sizeof(PathNode) <= kPathNodeBlockSize, "PathNode must fit a block of PathNodePool");

// Returns a fresh node on cell (x, y) from PathNodePool, without links or costs; null when the pool cannot grow.
PathNode* NewPathNode(s32 x, s32 y);

// Returns a copy of the node's cell, costs and state, without links; null when the pool cannot grow.
PathNode* CopyPathNode(const PathNode& node);

// Gives one node back to PathNodePool; null is ignored.
void FreePathNode(PathNode* node);

// Gives back every node reached from head through next.
void FreeNodeChain(PathNode* head);

// Returns the node at the far end of the parent links from node (the start of a result chain).
PathNode* ChainStart(PathNode* node);

// Sets g, h and f of the node on (x, y) for costs measured from (fromX, fromY) to (toX, toY).
void SetNodeCosts(s32 fromX, s32 fromY, s32 toX, s32 toY, s32 x, s32 y, PathNode* node);
