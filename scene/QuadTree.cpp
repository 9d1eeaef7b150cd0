/*
 * Keeps scene objects in a four-way tree of squares on the XZ plane, so that collision and
 * visibility tests can skip distant objects. Rebuild makes the nodes again and files the live,
 * movable objects by position and radius; Collide then walks down from the root, carrying the list
 * of enclosing nodes, and Gather walks the same nodes against the camera. The lookups and the
 * count share one depth-first walker that a visitor can stop early. Objects are not owned, so a
 * filed pointer must stay valid until it is removed or the nodes are cleared.
 */
#include "scene/QuadTree.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/App.h"
#include "core/Callback.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/MemoryPool.h"
#include "game/ObjectType.h"
#include "game/PositionEventData.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "scene/Physics.h"
#include "scene/Terrain.h"

// One square of the partition; child i covers the greater x half when (i & 1) and the greater z half when (i & 2).
struct QuadTreeNode {
    // A multiset lets many objects of one type share a node. The same object inserted twice is
    // filed twice, and one removal takes out one entry.
    QuadTree::ObjectSet objects;   // not owned
    QuadTreeNode* children[4] = {};
    float centreX = 0.0f, centreZ = 0.0f;
    float halfSize = 0.0f;

    // Deleting a node deletes its whole subtree but none of the objects filed in it.
    ~QuadTreeNode()
    {
        for (QuadTreeNode* child : children)
            delete child;
    }
};

namespace {

bool IsPaused()
{
    // With no App instance the game counts as running.
    return App::Exists() && App::Instance()->m_paused;
}

// Depth first, each node before its children.
template <class Visit>
bool VisitNodes(QuadTreeNode* node, Visit visit)
{
    // Covers both an empty tree and a child that was never built.
    if (!node)
        return false;
    if (visit(node))
        return true;
    for (QuadTreeNode* child : node->children)
        if (VisitNodes(child, visit))
            return true;
    return false;
}

// The set is ordered by type, so the search narrows to that type and then compares pointers. The
// object is dereferenced for its type, which must not have changed since filing or the entry is
// missed.
QuadTree::ObjectSet::iterator FindIn(QuadTreeNode* node, const Object3D* object)
{
    const auto range = node->objects.equal_range(object->GetType());
    const auto found = std::find(range.first, range.second, object);
    return found == range.second ? node->objects.end() : found;
}

}

QuadTree::~QuadTree()
{
    Clear();
}

void QuadTree::Init(float centreX, float centreZ, float halfSize, int depth)
{
    Clear();
    m_root = Build(centreX, centreZ, halfSize, depth);
}

// A node that cannot be allocated is left out: its objects stay in the node above.
QuadTreeNode* QuadTree::Build(float centreX, float centreZ, float halfSize, int depth)
{
    // Depth counts down to 0 at the leaves, whose four children therefore stay null; a negative
    // depth given to Init leaves the tree without a root.
    if (depth < 0)
        return nullptr;
    QuadTreeNode* node = new (std::nothrow) QuadTreeNode;
    if (!node)
        return nullptr;
    node->centreX = centreX;
    node->centreZ = centreZ;
    node->halfSize = halfSize;
    const float q = halfSize / 2.0f;
    for (int i = 0; i < 4; ++i)
        node->children[i] = Build(centreX + ((i & 1) ? q : -q), centreZ + ((i & 2) ? q : -q), q, depth - 1);
    return node;
}

void QuadTree::Clear()
{
    delete m_root;
    // Insert, Collide and the walks all test the root for null, so an emptied tree is usable and
    // simply holds nothing.
    m_root = nullptr;
}

void QuadTree::Insert(Object3D* object, float x, float z, float radius)
{
    QuadTreeNode* node = m_root;
    while (node) {
        const float dx = x - node->centreX, dz = z - node->centreZ;
        // A NaN position compares false everywhere and would sink to a leaf: it stays at the root instead.
        const bool straddles = !(std::fabs(dx) >= radius && std::fabs(dz) >= radius);
        // With the root at (32, 32), half size 32, an object at (40, 10) of radius 2 has dx 8 and
        // dz -22: child 1, centred (48, 16). There dx is -8 and dz -6: child 0, centred (40, 8),
        // where dx 0 is less than the radius and it stays. Only the dividing lines are tested, so
        // a position outside the root square still sinks by its signs.
        QuadTreeNode* child = straddles ? nullptr : node->children[(dx > 0.0f ? 1 : 0) + (dz > 0.0f ? 2 : 0)];
        if (!child) {
            node->objects.insert(object);
            return;
        }
        node = child;
    }
}

bool QuadTree::Remove(const Object3D* object)
{
    return VisitNodes(m_root, [object](QuadTreeNode* node) {
        const auto found = FindIn(node, object);
        if (found == node->objects.end())
            return false;
        node->objects.erase(found);
        return true;
    });
}

void QuadTree::Rebuild()
{
    const Terrain* terrain = Terrain::Instance();
    // The square runs from the world origin to the terrain's far corner: 64 cells of size 1 give
    // centre (32, 32) and half size 32.
    const float half = float(terrain->nCellsPerSide) * terrain->fCellSize / 2.0f;
    Init(half, half, half, kDepth);
    for (Object3D* object : Graphics::Instance()->GetRenderSet()) {
        const PhysicsBody& body = object->GetBody();
        if (object->IsAlive() && !body.immovable)
            Insert(object, body.position.x, body.position.z, body.radius);
    }
}

void QuadTree::Collide()
{
    if (!m_root || IsPaused())
        return;
    // The list holds bare pointers that mean something only within one pass; one left over would
    // make a later pass skip that object.
    m_removed.clear();
    CollideNode(m_root, Physics::Instance());
    m_removed.clear();
}

// Pairs within the node, then each object of every node above against each of this node's, both ways.
void QuadTree::CollideNode(QuadTreeNode* node, Physics* physics)
{
    // Offer erases from the node sets during the loops, so they run over copies; entries gone
    // stale are caught by IsRemoved.
    const std::vector<Object3D*> own(node->objects.begin(), node->objects.end());
    for (Object3D* a : own)
        for (Object3D* b : own)
            if (a != b && Offer(node, a, b, physics))
                break;
    // Objects in sibling nodes are never paired: each lies at least its radius from the line
    // between them. Only an object kept higher up can reach into this square.
    for (QuadTreeNode* above : m_ancestors) {
        const std::vector<Object3D*> theirs(above->objects.begin(), above->objects.end());
        for (Object3D* o : theirs)
            for (Object3D* q : own) {
                if (Offer(above, o, q, physics))
                    break;   // o has left its node
                Offer(node, q, o, physics);
            }
    }
    // The node becomes an ancestor only after its own pairs are done, and leaves the list once its
    // subtree is finished, so the list is always the path to the root.
    m_ancestors.push_front(node);
    for (QuadTreeNode* child : node->children)
        if (child)
            CollideNode(child, physics);
    m_ancestors.pop_front();
}

// Tests the pair unless either left its node earlier in this pass; true when a is (or was already) gone.
bool QuadTree::Offer(QuadTreeNode* node, Object3D* a, Object3D* b, Physics* physics)
{
    // Testing a first makes the caller stop offering it, whereas a removed b only skips this pair.
    if (IsRemoved(a))
        return true;
    if (IsRemoved(b))
        return false;
    return TestPair(node, a, b, physics);
}

bool QuadTree::TestPair(QuadTreeNode* node, Object3D* a, Object3D* b, Physics* physics)
{
    // Only a moving projectile can be the first of a pair, which is why callers offer each pair
    // both ways.
    if (!IsValidPointer(a) || a->GetBody().resting || a->GetType() != kObjectProjectile)
        return false;
    PhysicsBody& body = a->GetBody();
    if (IsValidPointer(b)) {
        if (!a->IsAlive()) {
            RemoveFrom(node, a);
            return true;
        }
        if (b->GetType() != kObjectProjectile && physics->CanCollide(a, b)) {
            // The target's own motion is never changed by a hit: it is still for the test and restored after.
            const Vector3 velocity = b->GetBody().heading;
            b->GetBody().heading = Vector3();
            const bool hit = physics->SphereSphere(body, b->GetBody(), physics->GetProgressStream());
            b->GetBody().heading = velocity;
            if (hit) {
                // A projectile that strikes something other than its target keeps that target.
                if (a->GetTarget() == b)
                    a->SetTarget(nullptr);
                // When the pool has no block the hit still counts and the projectile still leaves
                // the tree; only the event is dropped.
                void* block = EventPool.Allocate();
                if (block)
                    EventManager::Instance()->QueueEvent(
                        new (block) Event(Events::Collision, new PositionEventData(body.position), 0));
                RemoveFrom(node, a);
                return true;
            }
        }
    }
    Plane ground;
    // GetPlane fails outside the cells that have a plane, and no ground contact is tested there.
    if (Terrain::Instance()->GetPlane(body.position.x, body.position.z, &ground))
        physics->SphereGround(body, ground, physics->GetProgressStream());
    return false;
}

bool QuadTree::IsRemoved(const Object3D* object) const
{
    return std::find(m_removed.begin(), m_removed.end(), object) != m_removed.end();
}

void QuadTree::RemoveFrom(QuadTreeNode* node, Object3D* object)
{
    const auto found = FindIn(node, object);
    if (found != node->objects.end())
        node->objects.erase(found);
    // Recorded even if the node no longer held the object, so the rest of the pass ignores it.
    m_removed.push_back(object);
}

void QuadTree::Gather(ObjectSet& set) const
{
    // The set is added to, not cleared, so several trees can be gathered into one; an object
    // already in it would appear twice.
    GatherNode(m_root, Graphics::Instance()->GetCamera(), set);
}

// A node's bounding sphere has the square of its half size as radius: loose, never too small.
void QuadTree::GatherNode(const QuadTreeNode* node, const Camera& camera, ObjectSet& set)
{
    // A rejected node drops its whole subtree, since the children's squares lie inside its own.
    if (!node || !camera.SphereInFrustum(node->centreX, 0.0f, node->centreZ, node->halfSize * node->halfSize))
        return;
    for (Object3D* object : node->objects)
        if (!camera.IsCulled(object))
            set.insert(object);
    for (const QuadTreeNode* child : node->children)
        GatherNode(child, camera, set);
}

bool QuadTree::FindNode(const Object3D* object, float* centreX, float* centreZ, float* halfSize) const
{
    // The outputs are written only when the object is found; otherwise the caller's values stand.
    return VisitNodes(m_root, [&](QuadTreeNode* node) {
        if (FindIn(node, object) == node->objects.end())
            return false;
        *centreX = node->centreX;
        *centreZ = node->centreZ;
        *halfSize = node->halfSize;
        return true;
    });
}

int QuadTree::ObjectCount() const
{
    int count = 0;
    VisitNodes(m_root, [&count](QuadTreeNode* node) {
        count += int(node->objects.size());
        // Returning false keeps the walk going through every node.
        return false;
    });
    return count;
}
