// D3DX 9 math over plain float arithmetic; only the determinant and inverse work in double, for stability.

#include "d3dx9/D3DXMath.h"

#include "d3d9/D3D9Structs.h"

#include <cmath>

namespace {

// Packs one channel: clamped to 0..1 so that fades running past their end stay invisible, never wrap round.
DWORD PackChannel(float value)
{
    // Written as a negated comparison so that a NaN also takes this exit; NaN fails every
    // comparison and would otherwise reach the cast below, which has no defined result for it.
    if (!(value > 0.0f))
        return 0;
    // Stopping here keeps the product below within one byte, so a channel cannot spill into its
    // neighbour when the four are packed together.
    if (value >= 1.0f)
        return 255;
    // Adding a half before the cast truncates rounds to the nearest step: 0.5 becomes 127.5, then
    // 128.0, and is stored as 128.
    return (DWORD)(value * 255.0f + 0.5f);
}

// Below this squared length a vector has no direction to normalise to.
bool HasLength(float lengthSq)
{
    // False for NaN as well as for zero. A vector so short that its squares underflow to zero in
    // float also counts as having no direction, so callers can divide by the root without a
    // further check.
    return lengthSq > 0.0f;
}

// The 2 × 2 minors of the top row pair (s) and the bottom row pair (c), in double: the determinant and the
// inverse are built from them by cofactor expansion.
struct Minors {
    // Double copy of the source matrix. Adjugate multiplies these entries by the minors, so both
    // must come from the same Expand call.
    double a[4][4];
    // Minors of rows 0 and 1, numbered by column pair: 0 is columns 0 and 1, 1 is 0 and 2, 2 is 0
    // and 3, 3 is 1 and 2, 4 is 1 and 3, 5 is 2 and 3.
    double s0, s1, s2, s3, s4, s5;
    // Minors of rows 2 and 3, numbered by the same column pairs.
    double c0, c1, c2, c3, c4, c5;

    // Fills every field, so it has to run before Adjugate.
    double Expand(const D3DXMATRIX* m);
    void Adjugate(double adjugate[4][4]) const;
};

// Joins the three stages into one matrix for row vectors, where the leftmost factor acts first:
// world, then view, then projection. A null matrix is skipped and so acts as the identity; three
// nulls give the identity itself.
D3DXMATRIX CombinedTransform(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX combined;
    D3DXMatrixIdentity(&combined);
    if (world)
        combined *= *world;
    if (view)
        combined *= *view;
    if (projection)
        combined *= *projection;
    return combined;
}

}

// Reads sixteen floats in row order: values[6] lands in m[1][2], and the translation row comes
// from values[12] to values[14].
D3DXMATRIX::D3DXMATRIX(const float* values)
{
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = values[i];
}

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
    : D3DMATRIX{}
{
    _11 = f11; _12 = f12; _13 = f13; _14 = f14;
    _21 = f21; _22 = f22; _23 = f23; _24 = f24;
    _31 = f31; _32 = f32; _33 = f33; _34 = f34;
    _41 = f41; _42 = f42; _43 = f43; _44 = f44;
}

// this stands on the left, so its transformation acts before that of mat. Passing the same object
// on both sides works, because D3DXMatrixMultiply builds the product in a local first.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat)
{
    D3DXMatrixMultiply(this, this, &mat);
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& mat)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] += mat.m[row][column];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& mat)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] -= mat.m[row][column];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator*=(float f)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] *= f;
    return *this;
}

// Divides each entry separately without testing f, so a zero divisor gives infinities or NaNs
// under IEEE arithmetic.
D3DXMATRIX& D3DXMATRIX::operator/=(float f)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] /= f;
    return *this;
}

// Exact comparison with no tolerance: matrices that differ by one rounding step are unequal, and
// one holding a NaN does not even equal itself. Zero and negative zero compare equal.
bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (m[row][column] != mat.m[row][column])
                return false;
    return true;
}

// Chains like the matrix operator: the rotation already held acts first and q acts after it,
// because D3DXQuaternionMultiply swaps its operands in the Hamilton product.
D3DXQUATERNION& D3DXQUATERNION::operator*=(const D3DXQUATERNION& q)
{
    D3DXQuaternionMultiply(this, this, &q);
    return *this;
}

// Alpha is the top byte, then red, green and blue. For example 0x80FF0000 gives a = 128/255, about
// 0.502, r = 1 and g = b = 0.
D3DXCOLOR::D3DXCOLOR(DWORD argb)
    : r(((argb >> 16) & 0xFFu) / 255.0f), g(((argb >> 8) & 0xFFu) / 255.0f), b((argb & 0xFFu) / 255.0f),
      a(((argb >> 24) & 0xFFu) / 255.0f)
{
}

// Channels may lie outside 0..1 while colours are being calculated; they are clamped only here, on
// packing, so the round trip through a DWORD loses any excess.
D3DXCOLOR::operator DWORD() const
{
    return D3DCOLOR_ARGB(PackChannel(a), PackChannel(r), PackChannel(g), PackChannel(b));
}

float D3DXVec2Length(const D3DXVECTOR2* v)
{
    return std::sqrt(D3DXVec2LengthSq(v));
}

float D3DXVec2LengthSq(const D3DXVECTOR2* v)
{
    return v->x * v->x + v->y * v->y;
}

float D3DXVec2Dot(const D3DXVECTOR2* v1, const D3DXVECTOR2* v2)
{
    return v1->x * v2->x + v1->y * v2->y;
}

// A vector without length yields a default-constructed one instead of a division by zero. The
// length is taken before out is written, so out may be v.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v)
{
    float lengthSq = D3DXVec2LengthSq(v);
    *out = HasLength(lengthSq) ? *v / std::sqrt(lengthSq) : D3DXVECTOR2();
    return out;
}

// s is not clamped: 0 gives v1, 1 gives v2 up to rounding, and values outside that range continue
// along the same line.
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* v1, const D3DXVECTOR2* v2, float s)
{
    *out = *v1 + s * (*v2 - *v1);
    return out;
}

// Treats v as a point at z = 0 and reuses the 3D version, so it also takes on the translation and
// the division by w.
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    D3DXVECTOR3 point(v->x, v->y, 0.0f);
    D3DXVec3TransformCoord(&point, &point, m);
    *out = D3DXVECTOR2(point.x, point.y);
    return out;
}

float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(D3DXVec3LengthSq(v));
}

// Saves the square root where only lengths are compared or tested against zero.
float D3DXVec3LengthSq(const D3DXVECTOR3* v)
{
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

float D3DXVec3Dot(const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    return v1->x * v2->x + v1->y * v2->y + v1->z * v2->z;
}

// Swapping v1 and v2 flips the sign; (1,0,0) with (0,1,0) gives (0,0,1). All three components are
// computed before the assignment, so out may be either input.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    *out = D3DXVECTOR3(v1->y * v2->z - v1->z * v2->y, v1->z * v2->x - v1->x * v2->z, v1->x * v2->y - v1->y * v2->x);
    return out;
}

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    *out = *v1 + *v2;
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    *out = *v1 - *v2;
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s)
{
    *out = *v * s;
    return out;
}

// Works on each component alone, so the result may equal neither input: (1,5,0) and (2,3,4) give
// (1,3,0). Folded over a set of points this yields the low corner of their bounding box. Where one
// operand is NaN, fmin takes the other.
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    *out = D3DXVECTOR3(std::fmin(v1->x, v2->x), std::fmin(v1->y, v2->y), std::fmin(v1->z, v2->z));
    return out;
}

// The counterpart for the high corner of a box, with the same treatment of NaN through fmax.
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    *out = D3DXVECTOR3(std::fmax(v1->x, v2->x), std::fmax(v1->y, v2->y), std::fmax(v1->z, v2->z));
    return out;
}

D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, float s)
{
    *out = *v1 + s * (*v2 - *v1);
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    float lengthSq = D3DXVec3LengthSq(v);
    *out = HasLength(lengthSq) ? *v / std::sqrt(lengthSq) : D3DXVECTOR3();
    return out;
}

// Sets w to 1 so that the translation row takes part. The result stays homogeneous: nothing is
// divided by w here.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 point(*v, 1.0f);
    return D3DXVec4Transform(out, &point, m);
}

// Divides by the transformed w, which makes it fit for projection matrices. With an affine matrix,
// whose last column is 0, 0, 0, 1, w stays 1 and the division changes nothing. A point whose w
// comes out as 0 has no finite result.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, v, m);
    *out = D3DXVECTOR3(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
    return out;
}

// Sets w to 0 so that the translation row drops out. The result is not normalised, so a scaling
// matrix changes its length; surface normals under uneven scaling need the inverse transpose as m.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 direction(*v, 0.0f);
    D3DXVec4Transform(&direction, &direction, m);
    *out = D3DXVECTOR3(direction.x, direction.y, direction.z);
    return out;
}

// Goes from object space through the combined matrix to -1..1 coordinates, then to pixels. Y is
// flipped because screen rows count downwards. In a 640 × 480 viewport at the origin, (0.5, 0.5)
// becomes x = 640 * 1.5 * 0.5 = 480 and y = 480 * 0.5 * 0.5 = 120.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX combined = CombinedTransform(projection, view, world);
    D3DXVECTOR3 ndc;
    D3DXVec3TransformCoord(&ndc, v, &combined);
    *out = D3DXVECTOR3(viewport->X + viewport->Width * (1.0f + ndc.x) * 0.5f,
                       viewport->Y + viewport->Height * (1.0f - ndc.y) * 0.5f,
                       viewport->MinZ + ndc.z * (viewport->MaxZ - viewport->MinZ));
    return out;
}

// Runs D3DXVec3Project backwards and needs the same viewport and matrices. The viewport must have
// a nonzero width, height and depth range, since each is a divisor.
D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX combined = CombinedTransform(projection, view, world);
    D3DXMATRIX inverse;
    // A combined matrix without an inverse ends the call with null and leaves out as it was.
    if (!D3DXMatrixInverse(&inverse, nullptr, &combined))
        return nullptr;
    // Undoes the viewport step: with a width of 640 and X = 0, pixel 480 becomes 2 * 480 / 640 - 1
    // = 0.5 again.
    D3DXVECTOR3 ndc(2.0f * (v->x - viewport->X) / viewport->Width - 1.0f,
                    1.0f - 2.0f * (v->y - viewport->Y) / viewport->Height,
                    (v->z - viewport->MinZ) / (viewport->MaxZ - viewport->MinZ));
    // The division by w inside this call also undoes the perspective division, so the original w
    // need not be known.
    return D3DXVec3TransformCoord(out, &ndc, &inverse);
}

float D3DXVec4Length(const D3DXVECTOR4* v)
{
    return std::sqrt(D3DXVec4LengthSq(v));
}

float D3DXVec4LengthSq(const D3DXVECTOR4* v)
{
    return D3DXVec4Dot(v, v);
}

float D3DXVec4Dot(const D3DXVECTOR4* v1, const D3DXVECTOR4* v2)
{
    return v1->x * v2->x + v1->y * v2->y + v1->z * v2->z + v1->w * v2->w;
}

// The length covers w too, so this is not the division that turns a homogeneous point into a 3D
// one.
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v)
{
    float lengthSq = D3DXVec4LengthSq(v);
    *out = HasLength(lengthSq) ? *v / std::sqrt(lengthSq) : D3DXVECTOR4();
    return out;
}

D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* out, const D3DXVECTOR4* v1, const D3DXVECTOR4* v2, float s)
{
    *out = *v1 + s * (*v2 - *v1);
    return out;
}

// Multiplies v as a row vector: each result component is the dot product of v with one column of
// m. The sums gather in a local array, so out may be v, which D3DXVec3TransformNormal and
// D3DXPlaneTransform rely on.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    const float in[4] = { v->x, v->y, v->z, v->w };
    float result[4];
    for (int column = 0; column < 4; ++column)
        result[column] = in[0] * m->m[0][column] + in[1] * m->m[1][column] + in[2] * m->m[2][column] +
                         in[3] * m->m[3][column];
    *out = D3DXVECTOR4(result);
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Exact, so a matrix that is the identity only up to rounding, such as a rotation multiplied by
// its inverse, may be reported as not being one.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    D3DXMATRIX identity;
    return *m == *D3DXMatrixIdentity(&identity);
}

float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    Minors minors;
    return (float)minors.Expand(m);
}

// For row vectors the product applies m1 first and m2 second. It is built in a local because out
// may be m1 or m2, and writing directly would overwrite entries that later sums still read.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    D3DXMATRIX product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            product.m[row][column] = m1->m[row][0] * m2->m[0][column] + m1->m[row][1] * m2->m[1][column] +
                                     m1->m[row][2] * m2->m[2][column] + m1->m[row][3] * m2->m[3][column];
    *out = product;
    return out;
}

// Gives the transpose of m1 times m2, not m1 times the transpose of m2. It suits consumers that
// multiply by column vectors.
D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, m1, m2);
    return D3DXMatrixTranspose(out, &product);
}

// The local copy lets a matrix be transposed in place; otherwise the upper half would overwrite
// the lower half before it was read.
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    D3DXMATRIX transposed;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            transposed.m[row][column] = m->m[column][row];
    *out = transposed;
    return out;
}

// Copies m into doubles; returns its determinant.
double Minors::Expand(const D3DXMATRIX* m)
{
    // Widening before any product is formed keeps the minors from overflowing or vanishing in
    // float.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            a[row][column] = m->m[row][column];
    s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    // Each top minor is paired with the bottom minor of the two remaining columns, so s0 (columns
    // 0 and 1) meets c5 (columns 2 and 3). For the identity only s0 and c5 are nonzero, and the
    // determinant is 1.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

// The transposed cofactors: the inverse times the determinant.
void Minors::Adjugate(double adjugate[4][4]) const
{
    // Row i leaves out source column i. The first two result columns combine rows 1 and 0 with the
    // bottom minors, the last two combine rows 3 and 2 with the top minors. For a diagonal of 2,
    // 1, 1, 1 the first entry is 1 and the second diagonal entry 2; divided by the determinant 2
    // they give 0.5 and 1.
    const double entries[4][4] = {
        { a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3, -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3,
          a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3, -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3 },
        { -a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1, a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1,
          -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1, a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1 },
        { a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0, -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0,
          a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0, -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0 },
        { -a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0, a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0,
          -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0, a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0 },
    };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            adjugate[row][column] = entries[row][column];
}

// Returns null for a matrix it cannot invert and leaves out untouched then, while determinant,
// when wanted, is written in either case. out may be m.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    Minors minors;
    double det = minors.Expand(m);
    if (determinant)
        *determinant = (float)det;
    // Only an exact zero is refused, not a merely small determinant. Scaling by 1e-20 on three
    // axes has determinant 1e-60, which float would lose but double keeps, and its inverse entries
    // of 1e20 still fit.
    if (det == 0.0 || !std::isfinite(det))
        return nullptr;

    double adjugate[4][4];
    minors.Adjugate(adjugate);
    D3DXMATRIX inverse;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float value = (float)(adjugate[row][column] / det);
            // The quotient may be finite in double yet too large for float; such an inverse is
            // given up as a whole.
            if (!std::isfinite(value))
                return nullptr;
            inverse.m[row][column] = value;
        }
    *out = inverse;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

// The offset sits in the last row, where a row vector with w = 1 picks it up.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

// Angles are in radians. A positive quarter turn takes +y to +z, as the second row (0, c, s)
// shows.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive quarter turn takes +z to +x and +x to -z, which is why the signs of s are placed the
// other way from the X and Z versions.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive quarter turn takes +x to +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// The axis may have any nonzero length because it is normalised first. For the axis (0, 0, 2), n
// is (0, 0, 1) and the entries reduce to those of D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *out = D3DXMATRIX(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0,
                      t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0,
                      t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0,
                      0, 0, 0, 1);
    return out;
}

// Expects a unit quaternion and does not normalise it; another length would distort the matrix.
// For a quarter turn about z, zz and wz are both 0.5, so the first row is (0, 1, 0), as
// D3DXMatrixRotationZ gives.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    float xx = q->x * q->x, yy = q->y * q->y, zz = q->z * q->z;
    float xy = q->x * q->y, xz = q->x * q->z, yz = q->y * q->z;
    float wx = q->w * q->x, wy = q->w * q->y, wz = q->w * q->z;
    *out = D3DXMATRIX(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0,
                      2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0,
                      2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0,
                      0, 0, 0, 1);
    return out;
}

// Roll about z acts first, then pitch about x, then yaw about y. Rotations do not commute, so this
// order has to stay the same as in D3DXQuaternionRotationYawPitchRoll.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX rollMatrix, pitchMatrix, yawMatrix;
    D3DXMatrixRotationZ(&rollMatrix, roll);
    D3DXMatrixRotationX(&pitchMatrix, pitch);
    D3DXMatrixRotationY(&yawMatrix, yaw);
    *out = rollMatrix * pitchMatrix * yawMatrix;
    return out;
}

// Builds the camera axes and stores them as columns, which is the inverse of the camera's own
// rotation; the last row then moves eye to the origin. eye and at must differ, and up must not be
// parallel to the line between them, or there is no axis to derive.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    D3DXVECTOR3 zAxis = *at - *eye, xAxis, yAxis;
    D3DXVec3Normalize(&zAxis, &zAxis);
    D3DXVec3Cross(&xAxis, up, &zAxis);
    D3DXVec3Normalize(&xAxis, &xAxis);
    // Needs no normalising: both operands are unit length and perpendicular.
    D3DXVec3Cross(&yAxis, &zAxis, &xAxis);
    *out = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0,
                      xAxis.y, yAxis.y, zAxis.y, 0,
                      xAxis.z, yAxis.z, zAxis.z, 0,
                      -D3DXVec3Dot(&xAxis, eye), -D3DXVec3Dot(&yAxis, eye), -D3DXVec3Dot(&zAxis, eye), 1);
    return out;
}

// w and h measure the view volume at the near plane. The 1 in the last column copies view z into
// w, and depth maps zn to 0 and zf to 1: with zn = 1 and zf = 101, depth is 1.01, and z = 101
// gives (102.01 - 1.01) / 101 = 1.
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf)
{
    float depth = zf / (zf - zn);
    *out = D3DXMATRIX(2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, depth, 1, 0, 0, -zn * depth, 0);
    return out;
}

// fovy is the full vertical angle in radians, hence the half. At a quarter turn yScale is 1;
// aspect is width over height and narrows x.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
{
    float yScale = 1.0f / std::tan(fovy * 0.5f);
    float depth = zf / (zf - zn);
    *out = D3DXMATRIX(yScale / aspect, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -zn * depth, 0);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf)
{
    return D3DXMatrixOrthoOffCenterLH(out, -w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, zn, zf);
}

// Maps left..right and bottom..top to -1..1 and zn..zf to 0..1, leaving w at 1. With left = 0 and
// right = 640, x = 480 becomes 480 / 320 - 1 = 0.5. Opposite bounds must differ, as their
// differences are divisors.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float zn, float zf)
{
    *out = D3DXMATRIX(2 / (right - left), 0, 0, 0,
                      0, 2 / (top - bottom), 0, 0,
                      0, 0, 1 / (zf - zn), 0,
                      (left + right) / (left - right), (top + bottom) / (bottom - top), zn / (zn - zf), 1);
    return out;
}

// Splits a matrix made as scale, then rotation, then translation. Each output may be null. Shear
// is not detected, so a sheared matrix returns S_OK with parts that do not rebuild it.
HRESULT D3DXMatrixDecompose(D3DXVECTOR3* outScale, D3DXQUATERNION* outRotation, D3DXVECTOR3* outTranslation,
                            const D3DXMATRIX* m)
{
    D3DXVECTOR3 rows[3] = { D3DXVECTOR3(&m->_11), D3DXVECTOR3(&m->_21), D3DXVECTOR3(&m->_31) };
    // With row vectors each of the first three rows is the image of one axis, so its length is the
    // scale along that axis.
    D3DXVECTOR3 scale(D3DXVec3Length(&rows[0]), D3DXVec3Length(&rows[1]), D3DXVec3Length(&rows[2]));
    // A flattened axis leaves no rotation to recover and would be a zero divisor below. Nothing
    // has been written yet at this point.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
        return E_FAIL;
    // A mirroring matrix keeps a proper rotation by giving x a negative scale.
    D3DXVECTOR3 yCrossZ;
    D3DXVec3Cross(&yCrossZ, &rows[1], &rows[2]);
    // The triple product is the determinant of the upper 3 × 3 part, negative when the matrix
    // mirrors. For a diagonal of 1, -1, 1 the scale becomes (-1, 1, 1) and the rotation a half
    // turn about z.
    if (D3DXVec3Dot(&rows[0], &yCrossZ) < 0.0f)
        scale.x = -scale.x;

    if (outScale)
        *outScale = scale;
    if (outTranslation)
        *outTranslation = D3DXVECTOR3(m->_41, m->_42, m->_43);
    if (outRotation) {
        D3DXMATRIX rotation;
        D3DXMatrixIdentity(&rotation);
        // Uses the signed scale, so that the sign given to x also turns the first row and the
        // rotation multiplies back to the source.
        const float scales[3] = { scale.x, scale.y, scale.z };
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                rotation.m[row][column] = m->m[row][column] / scales[row];
        D3DXQuaternionRotationMatrix(outRotation, &rotation);
    }
    return S_OK;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0, 0, 0, 1);
    return out;
}

// Exact, and true only for w = +1: (0, 0, 0, -1) is the same rotation but is reported as
// different.
BOOL D3DXQuaternionIsIdentity(const D3DXQUATERNION* q)
{
    return *q == D3DXQUATERNION(0, 0, 0, 1);
}

float D3DXQuaternionLength(const D3DXQUATERNION* q)
{
    return std::sqrt(D3DXQuaternionLengthSq(q));
}

float D3DXQuaternionLengthSq(const D3DXQUATERNION* q)
{
    return D3DXQuaternionDot(q, q);
}

float D3DXQuaternionDot(const D3DXQUATERNION* q1, const D3DXQUATERNION* q2)
{
    return q1->x * q2->x + q1->y * q2->y + q1->z * q2->z + q1->w * q2->w;
}

// For a unit quaternion this is the reverse rotation; for other lengths use D3DXQuaternionInverse.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
    return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    float lengthSq = D3DXQuaternionLengthSq(q);
    *out = HasLength(lengthSq) ? *q / std::sqrt(lengthSq) : D3DXQUATERNION();
    return out;
}

// Dividing the conjugate by the squared length also corrects the size: (0, 0, 0, 2) becomes 2 / 4
// = 0.5, and the product of the two is 1.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    float lengthSq = D3DXQuaternionLengthSq(q);
    D3DXQUATERNION conjugate;
    D3DXQuaternionConjugate(&conjugate, q);
    *out = HasLength(lengthSq) ? conjugate / lengthSq : D3DXQUATERNION();
    return out;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2)
{
    // Hamilton product p·q with p = q2 and q = q1.
    const D3DXQUATERNION& p = *q2;
    // These are references into the inputs, not copies. out may still be either of them, because
    // all four components are computed before the assignment.
    const D3DXQUATERNION& q = *q1;
    *out = D3DXQUATERNION(p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
                          p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
                          p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
                          p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
    return out;
}

// A quaternion holds half the angle: a half turn about x gives (1, 0, 0, 0) up to rounding. The
// axis need not be unit length.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    float s = std::sin(angle * 0.5f);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
    return out;
}

// Solves for the largest of w, x, y, z first, so that the division is by a value well away from zero.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    // For a pure rotation the trace equals 4w² - 1, so a positive one means that w is above one
    // half in size. The upper 3 × 3 part must be free of scale, which is why D3DXMatrixDecompose
    // divides it out first.
    float trace = m->_11 + m->_22 + m->_33;
    if (trace > 0.0f) {
        // s is 4w, and differences of mirrored entries are 4wx, 4wy and 4wz, so dividing by s
        // leaves x, y and z. The identity has trace 3, s = 4 and w = 1.
        float s = 2.0f * std::sqrt(trace + 1.0f);
        *out = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
    } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
        // Here s is 4x, and sums of mirrored entries are 4xy and 4xz. A half turn about x has the
        // diagonal 1, -1, -1, so s = 2 * sqrt(4) = 4 and x = 1.
        float s = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33);
        *out = D3DXQUATERNION(0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
    } else if (m->_22 >= m->_33) {
        float s = 2.0f * std::sqrt(1.0f + m->_22 - m->_11 - m->_33);
        *out = D3DXQUATERNION((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
    } else {
        float s = 2.0f * std::sqrt(1.0f + m->_33 - m->_11 - m->_22);
        *out = D3DXQUATERNION((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
    }
    return out;
}

// Each factor is a turn about one fixed axis, and the product applies roll, pitch and yaw in that
// order, matching the matrix version.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll)
{
    const D3DXVECTOR3 xAxis(1, 0, 0), yAxis(0, 1, 0), zAxis(0, 0, 1);
    D3DXQUATERNION rollRotation, pitchRotation, yawRotation;
    D3DXQuaternionRotationAxis(&rollRotation, &zAxis, roll);
    D3DXQuaternionRotationAxis(&pitchRotation, &xAxis, pitch);
    D3DXQuaternionRotationAxis(&yawRotation, &yAxis, yaw);
    *out = rollRotation * pitchRotation * yawRotation;
    return out;
}

// Expects unit quaternions and does not normalise the result. t is not clamped; 0 gives q1, and 1
// gives q2 or its negative.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2, float t)
{
    // q and −q are the same rotation: turn q2 round when that makes the arc shorter.
    float cosAngle = D3DXQuaternionDot(q1, q2);
    float sign = cosAngle < 0.0f ? -1.0f : 1.0f;
    cosAngle *= sign;
    // Straight-line weights, kept when the two are nearly equal and replaced by arc weights
    // otherwise.
    float weight1 = 1.0f - t, weight2 = t;
    // Nearly equal rotations: the sines vanish, and the straight line is as good as the arc.
    if (cosAngle < 1.0f - 1e-6f) {
        // The cosine is now between 0 and just under 1 for unit inputs, so the angle is at most a
        // quarter turn and its sine is not zero. At a quarter turn with t = 0.5 both weights are
        // about 0.707, which keeps the length at 1.
        float angle = std::acos(cosAngle);
        float sinAngle = std::sin(angle);
        weight1 = std::sin((1.0f - t) * angle) / sinAngle;
        weight2 = std::sin(t * angle) / sinAngle;
    }
    *out = *q1 * weight1 + *q2 * (weight2 * sign);
    return out;
}

// Either output may be null. A quaternion with no x, y, z part is no turn about any particular
// axis, so its axis is just what D3DXVec3Normalize returns for a zero vector.
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle)
{
    if (axis) {
        D3DXVECTOR3 vector(q->x, q->y, q->z);
        D3DXVec3Normalize(axis, &vector);
    }
    // Rounding can push w slightly past 1, where acos would return NaN, hence the clamp. The angle
    // lies between 0 and a full turn.
    if (angle)
        *angle = 2.0f * std::acos(std::fmax(-1.0f, std::fmin(1.0f, q->w)));
}

float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}

// Takes v as a point, with w = 1. The sign tells the side of the plane, and with a unit normal the
// value is the distance.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

// Takes v as a direction, with w = 0, so the offset d plays no part.
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

// d is chosen so that D3DXPlaneDotCoord gives 0 at the point itself, up to rounding. The normal is
// stored as passed, so distances are true only if it has unit length.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal)
{
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

// The order of the points sets the side the normal faces: (0,0,0), (1,0,0), (0,1,0) give (0,0,1),
// and swapping the last two reverses it. Points on one line define no plane and leave the normal
// without a direction.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, const D3DXVECTOR3* v3)
{
    D3DXVECTOR3 edge1 = *v2 - *v1, edge2 = *v3 - *v1, normal;
    D3DXVec3Cross(&normal, &edge1, &edge2);
    D3DXVec3Normalize(&normal, &normal);
    return D3DXPlaneFromPointNormal(out, v1, &normal);
}

// Only the normal is measured, but d is divided as well, so the plane stays in place: (0, 0, 2,
// -6) becomes (0, 0, 1, -3), still z = 3. A plane without a normal is returned unchanged.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p)
{
    float lengthSq = p->a * p->a + p->b * p->b + p->c * p->c;
    *out = HasLength(lengthSq) ? *p / std::sqrt(lengthSq) : *p;
    return out;
}

// Meets the endless line through v1 and v2, not just the segment between them. Returns null and
// leaves out alone when the line runs parallel to the plane, even if it lies within it.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    D3DXVECTOR3 direction = *v2 - *v1;
    float along = D3DXPlaneDotNormal(p, &direction);
    if (along == 0.0f)
        return nullptr;
    // The fraction of the way from v1 to v2. For the plane z = 3 and a line from z = 1 to z = 5,
    // along is 4 and the distance at v1 is -2, so t = 0.5.
    float t = -D3DXPlaneDotCoord(p, v1) / along;
    *out = *v1 + t * direction;
    return out;
}

// Multiplies the four coefficients as a plain row vector, so m is not the matrix that moves the
// points: for points moved by M, pass the inverse transpose of M.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m)
{
    D3DXVECTOR4 plane(p->a, p->b, p->c, p->d);
    D3DXVec4Transform(&plane, &plane, m);
    *out = D3DXPLANE(plane.x, plane.y, plane.z, plane.w);
    return out;
}

// Alpha is added along with the colour channels, and sums above 1 are kept until the colour is
// packed.
D3DXCOLOR* D3DXColorAdd(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2)
{
    *out = *c1 + *c2;
    return out;
}

D3DXCOLOR* D3DXColorSubtract(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2)
{
    *out = *c1 - *c2;
    return out;
}

D3DXCOLOR* D3DXColorScale(D3DXCOLOR* out, const D3DXCOLOR* c, float s)
{
    *out = *c * s;
    return out;
}

// Multiplies channel by channel, alpha included, so white with full alpha leaves the other colour
// as it is.
D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2)
{
    *out = D3DXCOLOR(c1->r * c2->r, c1->g * c2->g, c1->b * c2->b, c1->a * c2->a);
    return out;
}

D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2, float s)
{
    *out = *c1 + s * (*c2 - *c1);
    return out;
}

// Inverts the colour channels only; alpha is carried over so that opacity does not change.
D3DXCOLOR* D3DXColorNegative(D3DXCOLOR* out, const D3DXCOLOR* c)
{
    *out = D3DXCOLOR(1.0f - c->r, 1.0f - c->g, 1.0f - c->b, c->a);
    return out;
}

// Moves each channel along the line from its grey value: s = 0 gives grey, 1 the colour itself,
// and more than 1 oversaturates, possibly outside 0..1. The weights sum to 1, so a grey input
// stays the same for any s. Alpha is kept.
D3DXCOLOR* D3DXColorAdjustSaturation(D3DXCOLOR* out, const D3DXCOLOR* c, float s)
{
    // The luminance weights of the video standard (BT.709).
    float grey = c->r * 0.2125f + c->g * 0.7154f + c->b * 0.0721f;
    *out = D3DXCOLOR(grey + s * (c->r - grey), grey + s * (c->g - grey), grey + s * (c->b - grey), c->a);
    return out;
}

// Stretches the channels about the middle value 0.5, which stays fixed: with s = 2, 0.75 becomes
// 1.0 and 0.25 becomes 0. Alpha is kept.
D3DXCOLOR* D3DXColorAdjustContrast(D3DXCOLOR* out, const D3DXCOLOR* c, float s)
{
    *out = D3DXCOLOR(0.5f + s * (c->r - 0.5f), 0.5f + s * (c->g - 0.5f), 0.5f + s * (c->b - 0.5f), c->a);
    return out;
}
