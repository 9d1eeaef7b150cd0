// The geometry library: tolerance, vector and quaternion basics, and the intersection tests of physics and picking.

#include "core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const float kHalfPi = D3DX_PI / 2;

// Compares each component with an inclusive tolerance. A NaN fails the comparison, so it never
// passes as near. Returning an AssertionResult lets EXPECT_TRUE print both vectors on failure.
testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Rotates v by way of the matrix made from q, so ToMatrix is tested along with the quaternion.
// D3DXVec3TransformCoord treats v as a point with w = 1.
Vector3 Turned(const Quaternion& q, const Vector3& v)
{
    D3DXMATRIX m;
    q.ToMatrix(&m);
    D3DXVECTOR3 in = v.ToD3DX(), out;
    D3DXVec3TransformCoord(&out, &in, &m);
    return Vector3(out);
}

}

TEST(Math, IsZeroExcludesItsBounds)
{
    // The tolerance is 2e-5 and the bound itself is out: 1.9e-5 counts as zero and 2e-5 does not.
    // A NaN must not count as zero either.
    struct Case { float value; bool zero; } cases[] = {
        { 2e-5f, false }, { -2e-5f, false }, { 1.9e-5f, true }, { -1.9e-5f, true }, { 0.0f, true },
        { 1.0f, false }, { std::numeric_limits<float>::quiet_NaN(), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(_isZero(c.value), c.zero) << c.value;
}

TEST(Math, VectorArithmetic)
{
    Vector3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_TRUE(Near(Vector3(), Vector3(0, 0, 0)));
    EXPECT_FLOAT_EQ(a.Dot(b), 12.0f);
    EXPECT_TRUE(Near(Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)), Vector3(0, 0, 1)));
    // x is 2·6 − 3·(−5) = 27, y is 3·4 − 1·6 = 6 and z is 1·(−5) − 2·4 = −13.
    EXPECT_TRUE(Near(a.Cross(b), Vector3(27, 6, -13)));
    EXPECT_FLOAT_EQ(a.LengthSq(), 14.0f);
    EXPECT_TRUE(Near(a - b, Vector3(-3, 7, -3)));
    EXPECT_TRUE(Near(a + b, Vector3(5, -3, 9)));
    EXPECT_TRUE(Near(2.0f * a, Vector3(2, 4, 6)));
    EXPECT_TRUE(Near(a * -1.0f, Vector3(-1, -2, -3)));
    EXPECT_TRUE(Near(Vector3(3, 0, 4).Normalized(), Vector3(0.6f, 0, 0.8f)));
    // A zero vector has no direction; it must come back as zero and not as the NaN of a division
    // by its length.
    EXPECT_TRUE(Near(Vector3().Normalized(), Vector3()));
    EXPECT_TRUE(Near(a.Get(), a));

    SwapVectors(a, b);
    EXPECT_TRUE(Near(a, Vector3(4, -5, 6)));
    EXPECT_TRUE(Near(b, Vector3(1, 2, 3)));
}

TEST(Math, QuaternionRotateAppendsTheScaledTurn)
{
    Quaternion q;
    EXPECT_TRUE(Near(Turned(q, Vector3(1, 2, 3)), Vector3(1, 2, 3)));

    // A pitch of a quarter turn, then a yaw of a quarter turn given as 2 × one eighth: y goes to z, then to x.
    q.Rotate(0, kHalfPi, 0, 1);
    q.Rotate(kHalfPi / 2, 0, 0, 2);
    // The order matters: a yaw first would leave the y axis in place, and the pitch would then end
    // at (0, 0, 1).
    EXPECT_TRUE(Near(Turned(q, Vector3(0, 1, 0)), Vector3(1, 0, 0)));

    q.SetIdentity();
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
}

TEST(Math, TransformAndFloatHelpersReset)
{
    Transform transform;
    transform.position = Vector3(1, 2, 3);
    D3DXMatrixScaling(&transform.matrix, 2, 2, 2);
    transform.Reset();
    EXPECT_TRUE(Near(transform.position, Vector3()));
    EXPECT_TRUE(D3DXMatrixIsIdentity(&transform.matrix));

    Matrix4 matrix;
    EXPECT_TRUE(D3DXMatrixIsIdentity(&matrix));

    // The fifth element is a guard: ClearFloat4 must stop after four.
    float four[5] = { 1, 2, 3, 4, 5 };
    ClearFloat4(four);
    EXPECT_EQ(four[0] + four[1] + four[2] + four[3], 0.0f);
    EXPECT_EQ(four[4], 5.0f);
}

TEST(Math, PlaneFromNormalAndPoint)
{
    Plane plane;
    // The normal is kept at its length of 2, and d = −(normal · point) = −(0·1 + 2·3 + 0·5) = −6.
    plane.FromNormalPoint(Vector3(0, 2, 0), Vector3(1, 3, 5));
    EXPECT_EQ(plane.a, 0.0f);
    EXPECT_EQ(plane.b, 2.0f);
    EXPECT_EQ(plane.d, -6.0f);
    plane.Set(Vector3(1, 0, 0), 4);
    EXPECT_EQ(plane.a, 1.0f);
    EXPECT_EQ(plane.d, 4.0f);
}

TEST(Math, BoxContainsWhicheverCornerComesFirst)
{
    const Vector3 low(-1, 0, 2), high(3, 4, 5);
    struct Case { Vector3 point; bool inside; } cases[] = {
        { Vector3(0, 1, 3), true }, { Vector3(-1, 2, 4), true }, { Vector3(3, 4, 5), true },
        { Vector3(-1.01f, 2, 3), false }, { Vector3(1, 4.01f, 3), false }, { Vector3(1, 2, 1.99f), false },
        { Vector3(4, 5, 6), false },
    };
    // The same box three times: low corner first, high corner first, and with only y swapped.
    // Contains must order each axis by itself, and points on a face count as inside.
    AABB boxes[] = { { low, high }, { high, low }, { Vector3(-1, 4, 2), Vector3(3, 0, 5) } };
    for (const AABB& box : boxes)
        for (const Case& c : cases)
            EXPECT_EQ(box.Contains(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST(Math, RayMeetsPlaneUnlessParallel)
{
    Plane ground;
    ground.Set(0, 1, 0, 0);
    // The direction needs no unit length. In the third case y falls by 0.5 per step from 5, so t =
    // 10 and x = 2 + 10·1 = 12.
    struct Case { Vector3 origin, direction; bool meets; Vector3 hit; } cases[] = {
        { Vector3(0, 5, 0), Vector3(0, -1, 0), true, Vector3(0, 0, 0) },
        { Vector3(0, 5, 0), Vector3(1, 0, 0), false, Vector3() },
        { Vector3(2, 5, 1), Vector3(1, -0.5f, 0), true, Vector3(12, 0, 1) },
        { Vector3(0, 5, 0), Vector3(0, 1, 0), true, Vector3(0, 0, 0) },        // behind the origin counts
        { Vector3(0, 5, 0), Vector3(1, 1.9e-5f, 0), false, Vector3() },        // within the tolerance of parallel
    };
    for (const Case& c : cases) {
        Vector3 hit(9, 9, 9);
        EXPECT_EQ(RayPlaneIntersect(Ray(c.origin, c.direction), ground, &hit), c.meets) << c.direction.x;
        if (c.meets) {
            EXPECT_TRUE(Near(hit, c.hit));
        }
        EXPECT_EQ(RayPlaneIntersect(Ray(c.origin, c.direction), ground, nullptr), c.meets);
    }
}

TEST(Math, SegmentMeetsPlaneOnlyBetweenItsEnds)
{
    Plane ground;
    ground.Set(0, 1, 0, 0);
    // The AABB only carries the two ends here. In the third case y runs from 2 to −2, so the plane
    // is met halfway, at x = 2.
    struct Case { Vector3 start, end; bool crosses; Vector3 hit; } cases[] = {
        { Vector3(0, 5, 0), Vector3(0, 1, 0), false, Vector3() },      // its ray would meet the plane
        { Vector3(0, 5, 0), Vector3(0, -1, 0), true, Vector3(0, 0, 0) },
        { Vector3(1, 2, 3), Vector3(3, -2, 3), true, Vector3(2, 0, 3) },
        { Vector3(0, 5, 0), Vector3(0, 0, 0), true, Vector3(0, 0, 0) },  // ending on the plane
        { Vector3(0, 5, 0), Vector3(4, 5, 0), false, Vector3() },      // parallel
    };
    for (const Case& c : cases) {
        Vector3 hit(9, 9, 9);
        EXPECT_EQ(SegmentPlaneIntersect(AABB{ c.start, c.end }, ground, &hit), c.crosses) << c.end.y;
        // On a miss the output must stay as it was, which the starting value of nines shows.
        EXPECT_TRUE(Near(hit, c.crosses ? c.hit : Vector3(9, 9, 9)));
        EXPECT_EQ(SegmentPlaneIntersect(AABB{ c.start, c.end }, ground, nullptr), c.crosses);
    }
}

TEST(Math, SpheresOverlapWhenTouching)
{
    Sphere unit{ Vector3(0, 0, 0), 1 };
    // Touching counts: at distance 3 the radii 1 + 2 just reach. At 2.5 the radii 1 + 1 fall
    // short, and the last sphere lies wholly inside the unit sphere.
    struct Case { Sphere other; bool overlap; } cases[] = {
        { { Vector3(3, 0, 0), 2 }, true }, { { Vector3(0, 2.5f, 0), 1 }, false }, { { Vector3(0, 0, 0.5f), 0.1f }, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpheresOverlap(unit, c.other), c.overlap) << c.other.centre.x << " " << c.other.centre.y;
        EXPECT_EQ(SpheresOverlap(c.other, unit), c.overlap);
    }
}

TEST(Math, RayMeetsSphereAtPointsOnItsSurface)
{
    const Sphere unit{ Vector3(0, 0, 0), 1 };
    // Hits are ordered along the direction, and those behind the origin count. The length of the
    // direction does not move them, but a zero direction gives none. For the moved sphere, centre
    // 10 and radius 2 give x = 8 and x = 12.
    struct Case { const char* name; Sphere sphere; Vector3 origin, direction; int count; Vector3 first, second; } cases[] = {
        { "through", unit, Vector3(-5, 0, 0), Vector3(2, 0, 0), 2, Vector3(-1, 0, 0), Vector3(1, 0, 0) },
        { "long direction", unit, Vector3(0, -5, 0), Vector3(0, 10, 0), 2, Vector3(0, -1, 0), Vector3(0, 1, 0) },
        { "from inside, one behind", unit, Vector3(0, 0, 0), Vector3(0, 0, 0.5f), 2, Vector3(0, 0, -1), Vector3(0, 0, 1) },
        { "moved sphere", { Vector3(10, 0, 0), 2 }, Vector3(0, 0, 0), Vector3(1, 0, 0), 2, Vector3(8, 0, 0),
          Vector3(12, 0, 0) },
        { "grazing", unit, Vector3(-5, 1, 0), Vector3(1, 0, 0), 1, Vector3(0, 1, 0), Vector3() },
        { "missing", unit, Vector3(-5, 1.5f, 0), Vector3(1, 0, 0), 0, Vector3(), Vector3() },
        { "no direction", unit, Vector3(0, 0, 0), Vector3(0, 0, 0), 0, Vector3(), Vector3() },
    };
    for (const Case& c : cases) {
        Vector3 hits[2];
        Ray ray(c.origin, c.direction);
        ASSERT_EQ(RaySphereIntersect(ray, c.sphere, hits), c.count) << c.name;
        EXPECT_EQ(RaySphereIntersect(ray, c.sphere, nullptr), c.count) << c.name;
        if (c.count >= 1) {
            EXPECT_TRUE(Near(hits[0], c.first, 1e-4f)) << c.name;
        }
        if (c.count == 2) {
            EXPECT_TRUE(Near(hits[1], c.second, 1e-4f)) << c.name;
        }
    }
}

TEST(Math, ParamOfPointOrdersPointsAheadOfTheOrigin)
{
    // The expected t is the squared distance from origin to point over |direction − origin|²: 16 /
    // 4 = 4 in the first case, 9 / 5 = 1.8 in the second. It orders points by distance and is not
    // the multiple of direction, which would be 2 in the first case.
    struct Case { Vector3 origin, direction, point; bool ahead; float t; } cases[] = {
        { Vector3(0, 0, 0), Vector3(0, 0, 2), Vector3(0, 0, 4), true, 4.0f },
        // The divisor is |direction − origin|² = 5 here, not |direction|² = 4.
        { Vector3(1, 0, 0), Vector3(0, 0, 2), Vector3(1, 0, 3), true, 1.8f },
        { Vector3(1, 2, 3), Vector3(0, 0, 2), Vector3(1, 2, 3), false, 0 },     // the origin itself
        { Vector3(0, 0, 0), Vector3(0, 0, 2), Vector3(0, 0, -1), false, 0 },    // behind
        { Vector3(0, 0, 0), Vector3(0, 0, 2), Vector3(3, 0, 0), false, 0 },     // level with the origin
        { Vector3(1, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0), false, 0 },     // direction equals origin: no scale
    };
    for (const Case& c : cases) {
        Ray ray(c.origin, c.direction);
        // The squared ratio cannot be negative, so −1 still standing shows that t was left alone.
        float t = -1;
        EXPECT_EQ(ray.ParamOfPoint(c.point, &t), c.ahead) << c.point.x << " " << c.point.z;
        EXPECT_EQ(ray.ParamOfPoint(c.point, nullptr), c.ahead);
        EXPECT_FLOAT_EQ(t, c.ahead ? c.t : -1.0f);
    }

    // Neither point below lies on this ray. Their squared distances 5 and 19 over a divisor of 2
    // give 2.5 and 9.5.
    Ray ray(Vector3(0, 0, 0), Vector3(1, 1, 0));
    float nearer = 0, farther = 0;
    ASSERT_TRUE(ray.ParamOfPoint(Vector3(1, 2, 0), &nearer));
    ASSERT_TRUE(ray.ParamOfPoint(Vector3(3, 3, 1), &farther));
    EXPECT_LT(nearer, farther);
}
