/*
 * Checks the projectile physics on bodies built by hand, with no device or world. A step first
 * integrates a body and then tests it against a sphere or the ground plane, and a hit changes its
 * position and heading in place. The sphere and ground tests also write the stages they pass to a
 * stream, which some cases compare word for word to see how far a test went. Each test has its own
 * Physics object, so a changed step scale does not carry over.
 */
#include "scene/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "scene/Object3D.h"

namespace {

// The velocity goes into heading, which the integration uses as a velocity and not as a unit
// direction. Acceleration and orientation keep their defaults, so gravity has to be added by the
// test.
PhysicsBody Body(Vector3 position, Vector3 velocity, float radius, float mass)
{
    PhysicsBody body;
    body.resting = 0;
    body.position = position;
    body.heading = velocity;
    body.radius = radius;
    body.mass = mass;
    return body;
}

Plane Ground()
{
    // The plane y = 0 with its normal pointing up.
    Plane plane;
    plane.Set(0.0f, 1.0f, 0.0f, 0.0f);
    return plane;
}

}

// One projectile type against types 13 to 44 makes 44 - 13 + 1 = 32 pairs. They are not in
// ascending order, as entry 2 holds 36, and each pair is found with its objects given either way
// round.
TEST(Physics, CollisionTableHoldsProjectilesAgainstEveryUnitType)
{
    Physics physics;
    physics.BuildCollisionTable();
    ASSERT_EQ(physics.GetCollisionPairs().size(), 32u);
    EXPECT_EQ(physics.GetCollisionPairs()[2], std::make_pair(3, 36));
    Object3D projectile, other;
    projectile.SetType(3);
    const struct { int type; bool collides; } cases[] = {
        { 13, true }, { 20, true }, { 28, true }, { 32, true }, { 33, true }, { 44, true },
        { 3, false }, { 4, false }, { 12, false }, { 45, false },
    };
    for (const auto& c : cases) {
        other.SetType(c.type);
        EXPECT_EQ(physics.CanCollide(&projectile, &other), c.collides) << c.type;
        EXPECT_EQ(physics.CanCollide(&other, &projectile), c.collides) << c.type;
    }
}

TEST(Physics, IntegrationIsSemiImplicitAndScaledByTheStep)
{
    Physics physics;
    EXPECT_EQ(physics.GetStepScale(), 1.0f);
    PhysicsBody body = Body(Vector3(1, 2, 3), Vector3(0.1f, 0, 0), 0.1f, 0.05f);
    body.acceleration = Vector3(0, -0.01f, 0);
    physics.SetStepScale(2.0f);
    physics.Integrate(body);
    // The velocity changes first, by -0.01 * 2 = -0.02, and then moves the body by -0.02 * 2 =
    // -0.04. Moving with the old velocity would leave y at 2.
    EXPECT_FLOAT_EQ(body.heading.y, -0.02f);
    EXPECT_FLOAT_EQ(body.position.x, 1.2f);
    EXPECT_FLOAT_EQ(body.position.y, 2.0f - 0.04f) << "moved with the new velocity";
    EXPECT_NE(body.orientation.w, 1.0f) << "a flying projectile tumbles";

    const PhysicsBody before = body;
    physics.SetStepScale(0.0f);
    physics.Integrate(body);
    EXPECT_EQ(body.position.y, before.position.y);
    EXPECT_EQ(body.heading.y, before.heading.y);
    EXPECT_EQ(body.orientation.w, before.orientation.w) << "no time, no spin";

    physics.SetStepScale(1.0f);
    // A resting body is skipped as a whole, although its velocity and acceleration are not zero.
    body.resting = 1;
    physics.Integrate(body);
    EXPECT_EQ(body.position.y, before.position.y);
    EXPECT_EQ(body.orientation.x, before.orientation.x);
}

TEST(Physics, ProjectileBouncesOffAHeavyTowerAlongTheLineOfCentres)
{
    Physics physics;
    // Fast enough for the coarse test, which compares squared radii.
    PhysicsBody shot = Body(Vector3(0, 0, 0), Vector3(2.0f, 0, 0.3f), 0.5f, 0.05f);
    PhysicsBody tower = Body(Vector3(1.5f, 0, 0), Vector3(), 0.5f, 500.0f);
    std::ostringstream out;
    ASSERT_TRUE(physics.SphereSphere(shot, tower, out));
    EXPECT_EQ(out.str(), "passed initial spherical check\npassed trivial rejection\ncollision resolve\n");
    // The normal is taken after the call, from the place of contact to which the shot was moved,
    // not from the start positions.
    const Vector3 n = (shot.position - tower.position).Normalized();
    const float before = Vector3(2.0f, 0, 0.3f).Dot(n);
    // An elastic hit between masses 0.05 and 500 turns the normal speed into (0.05 - 500) / 500.05
    // = -0.9998 of itself.
    EXPECT_NEAR(shot.heading.Dot(n), -before * 0.9998f, 1e-4f);
    // The part of the velocity across the normal must survive unchanged, as the contact has no
    // friction.
    const Vector3 tangent = Vector3(2.0f, 0, 0.3f) - before * n;
    const Vector3 tangentAfter = shot.heading - shot.heading.Dot(n) * n;
    EXPECT_NEAR(tangentAfter.x, tangent.x, 1e-5f);
    EXPECT_NEAR(tangentAfter.z, tangent.z, 1e-5f);
    EXPECT_LE((shot.position - tower.position).LengthSq(), 1.0f + 1e-4f);
}

TEST(Physics, SphereTestsRejectMissesAndFarTargets)
{
    Physics physics;
    std::ostringstream out;
    // The radii add up to 1 and the shot travels 2. A target 1.5 ahead is met after 0.5; one 3.5
    // ahead would need 2.5; the others lie off to the side or behind.
    const struct { Vector3 target; bool hit; } cases[] = {
        { Vector3(1.5f, 0, 0), true }, { Vector3(1.5f, 3.0f, 0), false }, { Vector3(3.5f, 0, 0), false },
        { Vector3(-1.5f, 0, 0), false },
    };
    for (const auto& c : cases) {
        // Both bodies are built anew for each case, because a hit changes them.
        PhysicsBody shot = Body(Vector3(), Vector3(2.0f, 0, 0), 0.5f, 0.05f);
        PhysicsBody target = Body(c.target, Vector3(), 0.5f, 500.0f);
        EXPECT_EQ(physics.SphereSphere(shot, target, out), c.hit) << c.target.x << ", " << c.target.y;
    }
}

// Coincident centres leave no direction between them, so normalising would divide zero by zero.
TEST(Physics, DegenerateContactsGiveNoNaN)
{
    Physics physics;
    std::ostringstream out;
    PhysicsBody a = Body(Vector3(1, 1, 1), Vector3(0.5f, 0, 0), 0.5f, 0.05f);
    PhysicsBody b = Body(Vector3(1, 1, 1), Vector3(), 0.5f, 500.0f);
    physics.ResolveImpulse(a, b, 1.0f, Vector3(), Vector3(0.5f, 0, 0));
    EXPECT_EQ(a.heading.x, 0.5f) << "no impulse without a normal";
    physics.SphereSphere(a, b, out);
    for (float f : { a.position.x, a.position.y, a.position.z, a.heading.x, a.heading.y, a.heading.z })
        EXPECT_FALSE(std::isnan(f));
}

TEST(Physics, FallingProjectileBouncesAndComesToRestOnTheGround)
{
    Physics physics;
    PhysicsBody shot = Body(Vector3(5, 3, 5), Vector3(0.002f, 0, 0), 0.25f, 0.05f);
    shot.acceleration = Vector3(0, -0.01f, 0);
    std::ostringstream out;
    int bounces = 0, steps = 0;
    // The ground test must follow each integration, or the sphere would sink below its radius of
    // 0.25. The step limit ends the loop if the shot does not come to rest.
    for (; steps < 100000 && !shot.resting; ++steps) {
        physics.Integrate(shot);
        bounces += physics.SphereGround(shot, Ground(), out) ? 1 : 0;
        ASSERT_GE(shot.position.y, 0.25f - 1e-3f) << "never sinks into the ground, step " << steps;
    }
    EXPECT_TRUE(shot.resting);
    EXPECT_GT(bounces, 1);
    EXPECT_NEAR(shot.position.y, 0.25f, 0.05f);
}

TEST(Physics, GroundTestRunsForLevelFlightAndSkipsRisingSpheres)
{
    Physics physics;
    std::ostringstream level, rising;
    PhysicsBody flat = Body(Vector3(0, 2, 0), Vector3(0.1f, 0, 0), 0.25f, 0.05f);
    EXPECT_FALSE(physics.SphereGround(flat, Ground(), level));
    EXPECT_EQ(level.str(), "Sphere is falling\n...\n");
    // This sphere already overlaps the ground, with its centre at 0.1 and a radius of 0.25, but
    // rising it is turned away before anything is logged.
    PhysicsBody up = Body(Vector3(0, 0.1f, 0), Vector3(0, 0.5f, 0), 0.25f, 0.05f);
    EXPECT_FALSE(physics.SphereGround(up, Ground(), rising));
    EXPECT_EQ(rising.str(), "");
}
