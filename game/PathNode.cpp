/*
 * Hands out and takes back the nodes that searches and paths link into chains. Their storage is a
 * PathNodePool block, so a node is built with placement new and must go back through FreePathNode,
 * not delete.
 */
#include "game/PathNode.h"

#include <new>

namespace {

// |a - b| in 64 bits, so that no pair of s32 overflows; cells of a grid give small distances.
u32 Distance(s32 a, s32 b)
{
    const s64 d = s64(a) - s64(b);
    return u32(d < 0 ? -d : d);
}

}

PathNode* NewPathNode(s32 x, s32 y)
{
    void* block = PathNodePool.Allocate();
    if (!block)
        return nullptr;
    PathNode* node = new (block) PathNode;
    node->x = x;
    node->y = y;
    return node;
}

PathNode* CopyPathNode(const PathNode& node)
{
    PathNode* copy = NewPathNode(node.x, node.y);
    if (copy) {
        copy->f = node.f;
        copy->g = node.g;
        copy->h = node.h;
        copy->state = node.state;
    }
    return copy;
}

void FreePathNode(PathNode* node)
{
    if (!node)
        return;
    node->~PathNode();
    PathNodePool.Free(node);
}

void FreeNodeChain(PathNode* head)
{
    while (head) {
        // The link is read first, because the node's block is back in the pool after the next
        // call.
        PathNode* next = head->next;
        FreePathNode(head);
        head = next;
    }
}

PathNode* ChainStart(PathNode* node)
{
    while (node && node->parent)
        node = node->parent;
    return node;
}

void SetNodeCosts(s32 fromX, s32 fromY, s32 toX, s32 toY, s32 x, s32 y, PathNode* node)
{
    // From (0, 0) to (4, 3), cell (1, 2) gets g = 3, h = 4 and f = 7.
    node->g = Distance(x, fromX) + Distance(y, fromY);
    node->h = Distance(toX, x) + Distance(toY, y);
    node->f = node->g + node->h;
}
