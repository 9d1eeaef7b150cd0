#pragma once
// The game's small geometry library: vectors, quaternions, planes, rays, spheres and boxes, with the
// intersection tests of physics and picking. Rotations and normalisation go through D3DX.

#include "d3dx9/D3DXMath.h"

// The library's tolerance: values strictly inside ±kMathTolerance count as zero.
constexpr float kMathTolerance = 2e-5f;

// True when −2e-5 < f < 2e-5 (both bounds excluded); false for a NaN.
inline bool _isZero(float f)
{
    return f > -kMathTolerance && f < kMathTolerance;
}

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    // (0, 0, 0).
    Vector3() = default;
    // The given components.
    Vector3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}
    // The components of a D3DX vector.
    explicit Vector3(const D3DXVECTOR3& v) : x(v.x), y(v.y), z(v.z) {}

    // The same components as a D3DX vector.
    D3DXVECTOR3 ToD3DX() const { return D3DXVECTOR3(x, y, z); }

    // x·v.x + y·v.y + z·v.z.
    float Dot(const Vector3& v) const;
    // (y·v.z − z·v.y, z·v.x − x·v.z, x·v.y − y·v.x).
    Vector3 Cross(const Vector3& v) const;
    // x² + y² + z².
    float LengthSq() const;
    // A copy of unit length; the zero vector stays zero.
    Vector3 Normalized() const;
    // A copy.
    Vector3 Get() const;
};

// Component-wise difference.
Vector3 operator-(const Vector3& a, const Vector3& b);
// Component-wise sum.
Vector3 operator+(const Vector3& a, const Vector3& b);
// Each component times the scalar.
Vector3 operator*(const float& s, const Vector3& v);
// Each component times the scalar.
Vector3 operator*(const Vector3& v, const float& s);

// Exchanges the two vectors.
void SwapVectors(Vector3& a, Vector3& b);

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    // The identity (0, 0, 0, 1).
    Quaternion() = default;
    // The given components.
    Quaternion(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}

    // Back to the identity (0, 0, 0, 1).
    void SetIdentity();
    // Writes this rotation as a matrix to out.
    void ToMatrix(D3DXMATRIX* out) const;
    // Turns this orientation further by the yaw-pitch-roll rotation of the three angles times scale
    // (this rotation first, then the new one).
    void Rotate(float yaw, float pitch, float roll, float scale);
};

// A 4 × 4 D3DX matrix that starts as the identity.
struct Matrix4 : public D3DXMATRIX {
    Matrix4() { SetIdentity(); }

    // The 4 × 4 identity.
    void SetIdentity();
};

struct Transform {
    Vector3 position;
    Matrix4 matrix;

    // Position (0, 0, 0) and the identity matrix.
    void Reset();
};

// Sets four floats to 0.
void ClearFloat4(float* values);

// The points p with a·p.x + b·p.y + c·p.z + d = 0: the normal (a, b, c) and the distance d.
struct Plane {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;

    // Stores the four values.
    void Set(float pa, float pb, float pc, float pd);
    // Stores the normal and the distance.
    void Set(const Vector3& normal, float distance);
    // The plane (n, −(n · p)) through p.
    void FromNormalPoint(const Vector3& n, const Vector3& p);
    // (a, b, c).
    Vector3 Normal() const { return Vector3(a, b, c); }
};

// A ray; its direction need not be of unit length.
struct Ray {
    Vector3 origin;
    Vector3 direction;

    // Origin and direction (0, 0, 0).
    Ray() = default;
    // Stores both.
    Ray(const Vector3& rayOrigin, const Vector3& rayDirection) : origin(rayOrigin), direction(rayDirection) {}

    // False when p is not ahead of the origin (behind it, level with it or at it). Otherwise true, and
    // *t (when t is not null) = |p − origin|² ÷ |direction − origin|², a value that grows with p's distance
    // and serves only to compare points of one ray. False too when that divisor is near zero (see Math.cpp).
    bool ParamOfPoint(const Vector3& p, float* t) const;
};

struct Sphere {
    Vector3 centre;
    float radius = 0.0f;
};

// A box given by two opposite corners in either order; a segment (corner1 the start, corner2 the end)
// uses the same layout, and its box is the box of its two end points.
struct AABB {
    Vector3 corner1;
    Vector3 corner2;

    // True when on each axis p lies between the corners, bounds included, whichever corner is smaller.
    bool Contains(const Vector3& p) const;
};

// Physics reads a body's position followed by its radius as a Sphere, and its orientation as a Quaternion.
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Sphere) == 4 * sizeof(float) &&
              sizeof(Quaternion) == 4 * sizeof(float) && sizeof(Plane) == 4 * sizeof(float));

// False when the ray runs parallel to the plane; otherwise true, with *hit (when not null) the point where
// the ray's line meets the plane, behind the origin too.
bool RayPlaneIntersect(const Ray& ray, const Plane& plane, Vector3* hit);

// True, with *hit (when not null) the crossing point, when the segment from corner1 to corner2 crosses the plane.
bool SegmentPlaneIntersect(const AABB& segment, const Plane& plane, Vector3* hit);

// True when the spheres overlap or touch: (a.radius + b.radius)² ≥ |b.centre − a.centre|².
bool SpheresOverlap(const Sphere& a, const Sphere& b);

// The number of points (0, 1 or 2) where the ray's line meets the sphere, points behind the origin included;
// hits (when not null) receives them, the one of smaller parameter first. A ray without direction meets nothing.
int RaySphereIntersect(const Ray& ray, const Sphere& sphere, Vector3 hits[2]);
