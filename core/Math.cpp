// The geometry routines; rotations and normalisation are D3DX's, everything else is plain arithmetic.

#include "core/Math.h"

#include <cmath>
#include <utility>

float Vector3::Dot(const Vector3& v) const
{
    return x * v.x + y * v.y + z * v.z;
}

Vector3 Vector3::Cross(const Vector3& v) const
{
    return Vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

float Vector3::LengthSq() const
{
    return Dot(*this);
}

Vector3 Vector3::Normalized() const
{
    D3DXVECTOR3 in = ToD3DX(), out;
    D3DXVec3Normalize(&out, &in);
    return Vector3(out);
}

Vector3 Vector3::Get() const
{
    return *this;
}

Vector3 operator-(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vector3 operator+(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vector3 operator*(const float& s, const Vector3& v)
{
    return Vector3(s * v.x, s * v.y, s * v.z);
}

Vector3 operator*(const Vector3& v, const float& s)
{
    return s * v;
}

void SwapVectors(Vector3& a, Vector3& b)
{
    std::swap(a, b);
}

void Quaternion::SetIdentity()
{
    *this = Quaternion();
}

void Quaternion::ToMatrix(D3DXMATRIX* out) const
{
    D3DXQUATERNION q(x, y, z, w);
    D3DXMatrixRotationQuaternion(out, &q);
}

void Quaternion::Rotate(float yaw, float pitch, float roll, float scale)
{
    D3DXQUATERNION turn, current(x, y, z, w);
    D3DXQuaternionRotationYawPitchRoll(&turn, yaw * scale, pitch * scale, roll * scale);
    D3DXQuaternionMultiply(&current, &current, &turn);
    *this = Quaternion(current.x, current.y, current.z, current.w);
}

void Matrix4::SetIdentity()
{
    D3DXMatrixIdentity(this);
}

void Transform::Reset()
{
    position = Vector3();
    matrix.SetIdentity();
}

void ClearFloat4(float* values)
{
    for (int i = 0; i < 4; ++i)
        values[i] = 0.0f;
}

void Plane::Set(float pa, float pb, float pc, float pd)
{
    a = pa;
    b = pb;
    c = pc;
    d = pd;
}

void Plane::Set(const Vector3& normal, float distance)
{
    Set(normal.x, normal.y, normal.z, distance);
}

void Plane::FromNormalPoint(const Vector3& n, const Vector3& p)
{
    Set(n, -n.Dot(p));
}

// The divisor is the squared distance of the direction, taken as a point, from the origin: it is constant
// along one ray, so comparisons hold, but it vanishes for a ray whose direction equals its origin. Such a
// ray gives no usable parameter, and this answers false (nothing ahead) rather than divide by zero, whether
// or not t is asked for, so the answer never depends on the caller's wish for the value.
bool Ray::ParamOfPoint(const Vector3& p, float* t) const
{
    Vector3 offset = p - origin;
    if (offset.Dot(direction) <= 0.0f)
        return false;
    float divisor = (direction - origin).LengthSq();
    if (_isZero(divisor))
        return false;
    if (t)
        *t = offset.LengthSq() / divisor;
    return true;
}

namespace {

bool Between(float value, float bound1, float bound2)
{
    return bound1 <= bound2 ? bound1 <= value && value <= bound2 : bound2 <= value && value <= bound1;
}

}

bool AABB::Contains(const Vector3& p) const
{
    return Between(p.x, corner1.x, corner2.x) && Between(p.y, corner1.y, corner2.y) &&
           Between(p.z, corner1.z, corner2.z);
}

bool RayPlaneIntersect(const Ray& ray, const Plane& plane, Vector3* hit)
{
    Vector3 normal = plane.Normal();
    float along = normal.Dot(ray.direction);
    if (_isZero(along))
        return false;
    if (hit) {
        float t = -(normal.Dot(ray.origin) + plane.d) / along;
        *hit = ray.origin + t * ray.direction;
    }
    return true;
}

bool SegmentPlaneIntersect(const AABB& segment, const Plane& plane, Vector3* hit)
{
    Ray line(segment.corner1, segment.corner2 - segment.corner1);
    Vector3 crossing;
    if (!RayPlaneIntersect(line, plane, &crossing) || !segment.Contains(crossing))
        return false;
    if (hit)
        *hit = crossing;
    return true;
}

bool SpheresOverlap(const Sphere& a, const Sphere& b)
{
    float reach = a.radius + b.radius;
    return reach * reach >= (b.centre - a.centre).LengthSq();
}

// Solves |o + t·d − c|² = r² for t: A t² + B t + C = 0, t = (−B ± √disc) ÷ 2A.
int RaySphereIntersect(const Ray& ray, const Sphere& sphere, Vector3 hits[2])
{
    float a = ray.direction.LengthSq();
    if (a == 0.0f)
        return 0;
    Vector3 m = ray.origin - sphere.centre;
    float b = 2.0f * m.Dot(ray.direction);
    float c = m.LengthSq() - sphere.radius * sphere.radius;
    float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return 0;
    if (_isZero(disc)) {
        if (hits)
            hits[0] = ray.origin + (-b / (2.0f * a)) * ray.direction;
        return 1;
    }
    float root = std::sqrt(disc);
    if (hits) {
        hits[0] = ray.origin + ((-b - root) / (2.0f * a)) * ray.direction;
        hits[1] = ray.origin + ((-b + root) / (2.0f * a)) * ray.direction;
    }
    return 2;
}
