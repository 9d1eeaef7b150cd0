/*
 * Moves projectiles and bounces them off objects and the ground. Init registers the mouse handlers
 * and fills the table CanCollide searches; Update integrates and ages the projectiles.
 * SphereSphere and SphereGround find a contact, place the sphere there and leave the exchange of
 * momentum to ResolveImpulse. They share the resting flag with Integrate, which skips a body that
 * a bounce has left nearly still.
 */
#include "scene/Physics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "core/Callback.h"
#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/ObjectType.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"

namespace {

// A projectile tumbles at least this fast, and no faster than the upper bound, whatever its speed.
const float kSpinPerSpeedSq = 100.0f;
const float kMinSpin = 0.1f;
const float kMaxSpin = 0.5f;
const float kSpinYaw = 0.1f, kSpinPitch = 0.2f, kSpinRoll = 0.1f;

bool IsStill(const Vector3& velocity)
{
    return velocity.LengthSq() < Physics::kRestSpeedSq;
}

// The setting that sends the collision progress lines to the standard output.
const char* const kCollisionLogSetting = "VNH_COLLISION_LOG";

Sphere SphereOf(const PhysicsBody& body)
{
    Sphere sphere;
    sphere.centre = body.position;
    sphere.radius = body.radius;
    return sphere;
}

}

void Physics::Init()
{
    EventManager* events = EventManager::Instance();
    // One handler serves both events; OnPicker tells them apart by type.
    IEventHandler* picker = new EventHandler<Physics>(this, &Physics::OnPicker);
    events->RegisterHandler(Events::Picker, picker);
    events->RegisterHandler(Events::Move, picker);
    events->RegisterHandler(Events::OverCell, new EventHandler<Physics>(this, &Physics::OnOverCell));
    BuildCollisionTable();
    m_stepScale = 1.0f;
}

Physics::Physics()
{
    const char* setting = std::getenv(kCollisionLogSetting);
    if (setting && std::strcmp(setting, "1") == 0)
        m_progress = &std::cout;
}

void Physics::Update(float dt)
{
    UpdateBodies(kObjectProjectile, dt);
}

// UpdateLifetime may kill the object but never deletes it, so the iteration stays valid.
void Physics::UpdateBodies(int type, float dt)
{
    Graphics::ObjectSet::iterator first, last;
    Graphics::Instance()->FindObjectsOfType(type, &first, &last);
    for (; first != last; ++first) {
        Object3D* object = *first;
        // Motion uses m_stepScale and only ageing uses dt, so the step scale must be set before
        // this runs.
        Integrate(object->GetBody());
        object->UpdateLifetime(dt);
    }
}

void Physics::Integrate(PhysicsBody& body)
{
    if (body.resting)
        return;
    const float s = m_stepScale;
    body.heading = body.heading + body.acceleration * s;
    body.position = body.position + body.heading * s;
    const float speedSq = body.heading.x * body.heading.x + body.heading.z * body.heading.z;
    // Only horizontal speed counts, and the clamp comes before the step scale: a heading of x 0.05
    // and z 0 gives 100 × 0.0025 = 0.25, while x 0.1 gives 1, held to 0.5.
    const float spin = std::clamp(kSpinPerSpeedSq * speedSq, kMinSpin, kMaxSpin) * s;
    body.orientation.Rotate(kSpinYaw, kSpinPitch, kSpinRoll, spin);
}

bool Physics::CanCollide(const Object3D* a, const Object3D* b) const
{
    const int ta = a->GetType(), tb = b->GetType();
    for (const std::pair<int, int>& pair : m_collisionPairs)
        if ((pair.first == ta && pair.second == tb) || (pair.first == tb && pair.second == ta))
            return true;
    return false;
}

void Physics::ResolveImpulse(PhysicsBody& a, PhysicsBody& b, float e, const Vector3& n, const Vector3& v)
{
    const float lengthSq = n.LengthSq();
    if (_isZero(lengthSq))
        return;
    // Dividing by the squared length cancels the length of n. With e 1, masses 1, n (0, 1, 0) and
    // v (0, -2, 0), j is 4 / 2 = 2, so a gains 2 upward and b 2 downward. Both masses must be
    // nonzero, even for an immovable body.
    const float j = -(1.0f + e) * v.Dot(n) / (lengthSq * (1.0f / a.mass + 1.0f / b.mass));
    if (!a.immovable)
        a.heading = a.heading + (j / a.mass) * n;
    if (!b.immovable)
        b.heading = b.heading - (j / b.mass) * n;
    b.resting = 0;
}

// Progress lines end with a plain newline: a flush per pair test would cost whole frames.
bool Physics::SphereSphere(PhysicsBody& a, PhysicsBody& b, std::ostream& out)
{
    out << "passed initial spherical check\n";
    // Taking the velocity relative to b lets b count as standing still in the test.
    const Vector3 d = a.heading - b.heading;
    const Vector3 halfStep = d * 0.5f;
    Sphere swept;
    swept.centre = a.position + halfStep;
    swept.radius = halfStep.LengthSq() + a.radius * a.radius;
    Sphere obstacle;
    obstacle.centre = b.position;
    obstacle.radius = b.radius * b.radius;
    if (!SpheresOverlap(swept, obstacle))
        return false;
    out << "passed trivial rejection\n";

    Sphere contact;
    contact.centre = b.position;
    // Growing b by a's radius reduces a to a point: radii 1 and 2 touch when the centres are 3
    // apart.
    contact.radius = a.radius + b.radius;
    Vector3 hits[2];
    const int hitCount = RaySphereIntersect(Ray(a.position, d), contact, hits);
    if (hitCount == 0)
        return false;
    AABB step;
    step.corner1 = a.position;
    step.corner2 = a.position + d * m_stepScale;
    if (!step.Contains(hits[0]) && !(hitCount == 2 && step.Contains(hits[1])))
        return false;

    a.position = hits[0];
    // The centre is already at the contact, so the normal runs from b to a there. ResolveImpulse
    // clears b's resting flag, so the rest checks must follow it.
    ResolveImpulse(a, b, 1.0f, a.position - b.position, d);
    if (IsStill(b.heading) && !b.immovable)
        b.resting = 1;
    if (IsStill(a.heading) && !a.immovable) {
        a.resting = 1;
        return false;
    }
    // Coinciding centres give no direction to push along; the bounce already parts them.
    const Vector3 away = a.position - b.position;
    if (SpheresOverlap(SphereOf(a), SphereOf(b)) && !_isZero(away.LengthSq()))
        a.position = b.position + away.Normalized() * (a.radius + b.radius);
    out << "collision resolve\n";
    return true;
}

bool Physics::SphereGround(PhysicsBody& a, const Plane& plane, std::ostream& out)
{
    const Vector3 n = plane.Normal();
    if (n.Dot(a.heading) > 0.0f)
        return false;
    out << "Sphere is falling\n";
    const Vector3 unit = n.Normalized();
    AABB segment;
    segment.corner1 = a.position;
    // The segment ends one radius below the moved centre, so the sphere's surface is tested
    // against the plane, not just its centre.
    segment.corner2 = a.position + a.heading - a.radius * unit;
    Vector3 crossing;
    if (!SegmentPlaneIntersect(segment, plane, &crossing)) {
        out << "...\n";
        return false;
    }
    out << "Hit the ground\n";
    a.position = crossing + a.radius * unit;
    PhysicsBody ground;
    ground.mass = kGroundMass;
    ground.immovable = 0;
    // The ground is a temporary body, so its own change is dropped. A projectile of mass 0.05
    // falling straight at speed 1 gets j = 2 / 20.001, about 0.1, and leaves at about 1, which the
    // damping makes 0.99.
    ResolveImpulse(a, ground, 1.0f, n, a.heading);
    a.heading = a.heading * kGroundDamping;
    if (IsStill(a.heading))
        a.resting = 1;
    return true;
}

void Physics::BuildCollisionTable()
{
    // These four and the 28 types in the inclusive runs below cover 13 to 44 once each; their
    // order does not affect CanCollide.
    static const int kFirstTargets[] = { 33, 34, 36, 35 };
    // Attack towers, 2nd graders, slow towers, 3rd graders, then splash towers, walls and bullies.
    static const std::pair<int, int> kTargetRuns[] = { { 13, 16 }, { 37, 40 }, { 17, 20 }, { 41, 44 }, { 21, 32 } };
    for (int type : kFirstTargets)
        m_collisionPairs.emplace_back(kObjectProjectile, type);
    for (const std::pair<int, int>& run : kTargetRuns)
        for (int type = run.first; type <= run.second; ++type)
            m_collisionPairs.emplace_back(kObjectProjectile, type);
}
