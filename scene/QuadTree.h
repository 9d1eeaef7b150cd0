#pragma once
// A partition of the scene objects on the ground (XZ) plane. The renderer keeps a static tree of the objects
// that existed at load and a dynamic one of the movable objects, rebuilt every frame; the dynamic tree runs
// the collision pass of projectiles against units and the ground, and both gather what the camera sees.

#include <list>
#include <set>
#include <vector>

class Camera;
class Object3D;
class Physics;
struct ObjectTypeOrder;   // scene/Graphics.h
struct QuadTreeNode;

class QuadTree
{
public:
    typedef std::multiset<Object3D*, ObjectTypeOrder> ObjectSet;   // Graphics::ObjectSet

    // Depth below the root of the renderer's trees: 1 + 4 + 16 nodes.
    static constexpr int kDepth = 2;

    QuadTree() = default;

    // Deletes every node.
    ~QuadTree();

    QuadTree(const QuadTree&) = delete;
    QuadTree& operator=(const QuadTree&) = delete;

    // Builds the nodes of a square of the half size around the centre, depth levels below the root.
    void Init(float centreX, float centreZ, float halfSize, int depth);

    // Files the object under the deepest node that wholly holds its circle; nothing without nodes.
    void Insert(Object3D* object, float x, float z, float radius);

    // Takes the object out of whichever node holds it; false when none does.
    bool Remove(const Object3D* object);

    // Builds again over the terrain and files every live, movable object of the renderer's render set.
    void Rebuild();

    // The collision pass: each projectile against the objects of its node and of the nodes above it, and
    // against the ground. Nothing while the game is paused.
    void Collide();

    // Adds to set every object whose node and sphere the camera sees.
    void Gather(ObjectSet& set) const;

    // Deletes every node.
    void Clear();

    // Finds the node holding the object: its centre and half size. False when no node holds it.
    bool FindNode(const Object3D* object, float* centreX, float* centreZ, float* halfSize) const;

    // The number of objects filed in all nodes.
    int ObjectCount() const;

private:
    static QuadTreeNode* Build(float centreX, float centreZ, float halfSize, int depth);
    static void GatherNode(const QuadTreeNode* node, const Camera& camera, ObjectSet& set);
    void CollideNode(QuadTreeNode* node, Physics* physics);
    bool TestPair(QuadTreeNode* node, Object3D* a, Object3D* b, Physics* physics);
    bool Offer(QuadTreeNode* node, Object3D* a, Object3D* b, Physics* physics);
    bool IsRemoved(const Object3D* object) const;
    void RemoveFrom(QuadTreeNode* node, Object3D* object);

    QuadTreeNode* m_root = nullptr;
    std::list<QuadTreeNode*> m_ancestors;     // the nodes above the one being collided, nearest first
    std::vector<const Object3D*> m_removed;   // taken out of their nodes during this collision pass
};
