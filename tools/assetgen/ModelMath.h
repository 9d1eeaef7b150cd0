/*
 * Supplies 3D vector and transform arithmetic. Transforms come from the static builders, are
 * chained with Then, and are applied to positions with Point or to directions with Direction.
 * Operations return new values and leave their operands unchanged.
 */
#pragma once
// Vectors and row-vector matrices as Direct3D uses them: v' = v × M, translation in the last row,
// left-handed (x right, y up, z forward).

#include <cmath>

struct Vec3
{
    float x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& o) const { return { x + o.x, y + o.y, z + o.z }; }
    Vec3 operator-(const Vec3& o) const { return { x - o.x, y - o.y, z - o.z }; }
    Vec3 operator*(float k) const { return { x * k, y * k, z * k }; }
    float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 Cross(const Vec3& o) const { return { y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x }; }
    Vec3 Normalised() const
    {
        float length = std::sqrt(Dot(*this));
        // A zero vector has no direction, so it gives straight up instead of dividing by zero.
        return length > 0 ? *this * (1 / length) : Vec3{ 0, 1, 0 };
    }
};

struct Mat4
{
    float m[4][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };

    // This transform followed by other.
    Mat4 Then(const Mat4& other) const
    {
        // Row vectors meet the left matrix first, so the product is this × other. Translation({1,
        // 0, 0}).Then(RotationY(90)) takes the origin to (1, 0, 0), then to (0, 0, -1).
        Mat4 out;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out.m[r][c] = m[r][0] * other.m[0][c] + m[r][1] * other.m[1][c] + m[r][2] * other.m[2][c] + m[r][3] * other.m[3][c];
        return out;
    }
    Vec3 Point(const Vec3& v) const
    {
        // Takes v with w = 1, which adds the translation row. The fourth column is ignored, so
        // there is no perspective divide.
        return { v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1],
                 v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2] };
    }
    // Leaves out the translation row, as moving an object does not turn it. A scale in the matrix
    // still changes the length.
    Vec3 Direction(const Vec3& v) const
    {
        return { v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                 v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] };
    }

    static Mat4 Translation(Vec3 t)
    {
        Mat4 out;
        out.m[3][0] = t.x, out.m[3][1] = t.y, out.m[3][2] = t.z;
        return out;
    }
    // Rotations in degrees, as D3DXMatrixRotationX/Y/Z: a positive x turn carries +y towards +z.
    static Mat4 RotationX(float degrees)
    {
        float a = degrees * float(M_PI) / 180, c = std::cos(a), s = std::sin(a);
        Mat4 out;
        out.m[1][1] = c, out.m[1][2] = s, out.m[2][1] = -s, out.m[2][2] = c;
        return out;
    }
    static Mat4 RotationY(float degrees)
    {
        float a = degrees * float(M_PI) / 180, c = std::cos(a), s = std::sin(a);
        Mat4 out;
        // A positive turn carries +z towards +x.
        out.m[0][0] = c, out.m[0][2] = -s, out.m[2][0] = s, out.m[2][2] = c;
        return out;
    }
    static Mat4 RotationZ(float degrees)
    {
        float a = degrees * float(M_PI) / 180, c = std::cos(a), s = std::sin(a);
        Mat4 out;
        // A positive turn carries +x towards +y.
        out.m[0][0] = c, out.m[0][1] = s, out.m[1][0] = -s, out.m[1][1] = c;
        return out;
    }
};
