#include "game/Path.h"

#include "scene/ObjectType.h"
#include "game/World.h"
#include "game/WorldScene.h"

Path::Path(const PathNode* result, bool withMarks, int squareType, bool withFlag, int flagType)
{
    if (!CopyChain(result) || !withMarks)
        return;
    if (withFlag) {
        const u32 x = u32(m_last->x), y = u32(m_last->y);
        if (Object3D* flag = WorldScene::Get()->CreateFlag(x, y, flagType)) {
            m_objects.push_back(flag);
            World::Instance()->AddObjectToCell(x, y, flag);
        }
    }
    if (squareType >= kObjectRouteSquare && squareType < kObjectRouteSquare + kColourCount) {
        m_marked = 1;
        World* world = World::Instance();
        for (const PathNode* node = m_last; node; node = node->parent)
            world->MarkCell(u32(node->x), u32(node->y), u32(squareType - kObjectRouteSquare));
    }
}

Path::~Path()
{
    if (m_marked) {
        World* world = World::Instance();
        for (const PathNode* node = m_nodes; node; node = node->next)
            world->MarkCell(u32(node->x), u32(node->y), kMarkOpReleaseRoute);
    }
    // The flag stands on the goal cell; the cell must not keep a pointer to a deleted object.
    for (Object3D* object : m_objects) {
        if (m_last)
            World::Instance()->RemoveObjectFromCell(u32(m_last->x), u32(m_last->y), object);
        WorldScene::Get()->DeleteFlag(object);
    }
    FreeNodeChain(m_nodes);
}

void* Path::operator new(size_t) noexcept
{
    return PathPool.Allocate();
}

void Path::operator delete(void* block) noexcept
{
    PathPool.Free(block);
}

// Copies the goal node, then each parent towards the start, each copy becoming the parent of the one before.
// A copy the pool cannot hold leaves the path empty rather than cut short.
bool Path::CopyChain(const PathNode* result)
{
    if (!result)
        return false;
    m_last = CopyPathNode(*result);
    m_nodes = m_last;
    for (const PathNode* p = result->parent; p && m_nodes; p = p->parent) {
        PathNode* copy = CopyPathNode(*p);
        if (!copy) {
            FreeNodeChain(m_nodes);
            m_nodes = m_last = nullptr;
            break;
        }
        copy->next = m_nodes;
        m_nodes->parent = copy;
        m_nodes = copy;
    }
    return m_nodes != nullptr;
}
