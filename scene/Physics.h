#pragma once
// The physics module: moves the projectiles (the only objects physics moves), says which object types may
// collide, resolves a moving sphere against another sphere and against the ground with impulses, and owns the
// mouse handlers that turn pick, move and hover events into placement commands (scene/Picker.cpp).

#include <ostream>
#include <utility>
#include <vector>

#include "core/Event.h"
#include "core/Math.h"
#include "core/Singleton.h"
#include "scene/PhysicsBody.h"

class Object3D;

// The nearest object a pick ray met so far: the ray parameter and that object's body.
struct PickResult {
    float best = 100.0f;
    PhysicsBody* body = nullptr;
};

class Physics : public Singleton<Physics>
{
public:
    // Velocities whose squared length is under this count as standing still.
    static constexpr float kRestSpeedSq = 0.00002f;
    // The ground's mass in a bounce, against which a projectile barely moves it.
    static constexpr float kGroundMass = 1000.0f;
    // The share of its speed a projectile keeps from a bounce on the ground.
    static constexpr float kGroundDamping = 0.99f;

    // Reads where the collision progress lines go (VNH_COLLISION_LOG).
    Physics();

    // Registers OnPicker for "Picker" and "Move" and OnOverCell for "OverCell", then fills the collision table.
    void Init();

    // The stream the collision pass hands to the sphere tests: the standard output when VNH_COLLISION_LOG is
    // 1, otherwise one that drops them, as a windowed program without a console does (in a busy game they
    // are thousands of lines a frame).
    std::ostream& GetProgressStream() { return *m_progress; }

    // Integrates every projectile of the render set and ages it by dt.
    void Update(float dt);

    // Integrates and ages every render-set object of the type, in set order.
    void UpdateBodies(int type, float dt);

    // One semi-implicit Euler step of m_stepScale, with the tumble of a flying projectile; a resting body stays.
    void Integrate(PhysicsBody& body);

    // True when the two objects' types form a pair of the collision table, in either order.
    bool CanCollide(const Object3D* a, const Object3D* b) const;

    // Moving sphere a against obstacle b within this step: on a hit a is put at the contact, bounced off b and
    // pushed clear of it; false without a hit or when a comes to rest. Progress lines go to out.
    bool SphereSphere(PhysicsBody& a, PhysicsBody& b, std::ostream& out);

    // Sphere a falling onto the plane: on a crossing it rests on the plane and bounces; false otherwise.
    bool SphereGround(PhysicsBody& a, const Plane& plane, std::ostream& out);

    // Applies the impulse of restitution e along n (any length) for the relative velocity v of a to b; nothing
    // when n has no length. b no longer rests.
    void ResolveImpulse(PhysicsBody& a, PhysicsBody& b, float e, const Vector3& n, const Vector3& v);

    // Appends the 32 projectile pairs: the projectile against types 13 to 44.
    void BuildCollisionTable();

    // The collision table, in the order built.
    const std::vector<std::pair<int, int>>& GetCollisionPairs() const { return m_collisionPairs; }

    // The integration step of this frame in hundredths of a second (elapsed seconds x 100).
    void SetStepScale(float scale) { m_stepScale = scale; }
    float GetStepScale() const { return m_stepScale; }

    // The ray from the camera through the screen point of the event's PositionEventData; false without a
    // payload or a viewport to measure the point against.
    bool MouseRay(const Event* e, Ray* ray) const;

    // "OverCell": the terrain cell under the mouse becomes the renderer's hover cell when it changed.
    bool OnOverCell(Event* e);

    // "Picker" and "Move": a click becomes the command of the chosen tool or mode; true when it did.
    bool OnPicker(Event* e);

    // The nearest waypoint flag of the local player's own routes along the ray, improving *result.
    bool PickFlag(const Ray& ray, PickResult* result) const;

    // The nearest tree along the ray, improving *result.
    bool PickTree(const Ray& ray, PickResult* result) const;

private:
    bool OnBuildClick(float x, float z);
    bool OnWallClick(int column, int row);
    bool OnTowerClick(int column, int row);
    bool OnModeClick(const Ray& ray, float x, float z);

    std::vector<std::pair<int, int>> m_collisionPairs;
    float m_stepScale = 1.0f;
    std::ostream m_dropped{ nullptr };   // without a buffer: every write is refused at once
    std::ostream* m_progress = &m_dropped;
};
