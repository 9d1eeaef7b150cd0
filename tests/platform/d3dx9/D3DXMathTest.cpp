// D3DX math against answers worked out by hand: handedness, v × M, projection entries, quaternion and
// yaw-pitch-roll order, colour packing.

#include "d3dx9/D3DXMath.h"

#include "d3d9/D3D9Structs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Compares the D3DX vector, matrix, quaternion, plane and colour functions with expected values,
// mostly through tables of cases. The functions write through an out pointer, so small helpers
// turn them into values that fit in a table, and the Near overloads compare within a tolerance and
// print what differed. Rotations are mostly compared as matrices or by their effect on a vector,
// because a quaternion and its negative mean the same turn. Exact comparison is kept for results
// that should come out without rounding differences. The tests share constants and helpers but no
// changing state, so they can run in any order.
const float kHalfPi = D3DX_PI / 2;
// An absolute limit on each component, suited to values around one. Checks that gather more
// rounding pass a wider one.
const float kTolerance = 1e-5f;

testing::AssertionResult Near(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = kTolerance)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Stops at the first entry that is off and names it in the one-based style of the matrix fields: i
// = 7 is row 1, column 3, printed as _24.
testing::AssertionResult Near(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = kTolerance)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(actual.m[i / 4][i % 4] - expected.m[i / 4][i % 4]) > tolerance)
            return testing::AssertionFailure() << "entry _" << i / 4 + 1 << i % 4 + 1 << " is "
                                               << actual.m[i / 4][i % 4] << " instead of " << expected.m[i / 4][i % 4];
    return testing::AssertionSuccess();
}

// Treats the vector as a point with w = 1 and divides by the resulting w, so it serves for
// projections as well as for affine matrices.
D3DXVECTOR3 TransformCoord(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

D3DXMATRIX MatrixOf(const D3DXQUATERNION& q)
{
    D3DXMATRIX out;
    D3DXMatrixRotationQuaternion(&out, &q);
    return out;
}

// Turns a function that fills a matrix into an expression, so it can stand inside a case table.
D3DXMATRIX Build(const std::function<void(D3DXMATRIX*)>& maker)
{
    D3DXMATRIX out;
    maker(&out);
    return out;
}

}

TEST(D3DXMath, MatrixLayoutIsRowMajorWithTranslationInTheFourthRow)
{
    // The float pointer below walks the matrix as 16 consecutive values, which works only if the
    // type has no padding or extra members.
    static_assert(sizeof(D3DXMATRIX) == 16 * sizeof(float) && sizeof(D3DXVECTOR3) == 3 * sizeof(float));
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, 1, 2, 3);
    const float* values = translation;
    // Row 3, column 0 is element 3 * 4 + 0 = 12, so the translation fills elements 12 to 14.
    EXPECT_EQ(values[12], 1.0f);
    EXPECT_EQ(values[13], 2.0f);
    EXPECT_EQ(values[14], 3.0f);
    EXPECT_EQ(translation.m[3][1], 2.0f);
    EXPECT_EQ(translation(3, 2), 3.0f);
    EXPECT_EQ(translation._44, 1.0f);
}

TEST(D3DXMath, TransformsTurnRowVectorsLeftHanded)
{
    // tiltedY has length 2 on purpose: the axis rotation must normalise it, or the matrix would
    // not be a pure turn.
    const D3DXVECTOR3 xAxis(1, 0, 0), yAxis(0, 1, 0), zAxis(0, 0, 1), tiltedY(0, 2, 0);
    struct Case { const char* name; D3DXMATRIX m; D3DXVECTOR3 in, out; } cases[] = {
        { "x turns y to z", Build([](D3DXMATRIX* m) { D3DXMatrixRotationX(m, kHalfPi); }), yAxis, zAxis },
        { "y turns z to x", Build([](D3DXMATRIX* m) { D3DXMatrixRotationY(m, kHalfPi); }), zAxis, xAxis },
        { "z turns x to y", Build([](D3DXMATRIX* m) { D3DXMatrixRotationZ(m, kHalfPi); }), xAxis, yAxis },
        { "axis is normalised", Build([&](D3DXMATRIX* m) { D3DXMatrixRotationAxis(m, &tiltedY, kHalfPi); }),
          zAxis, xAxis },
        { "translation", Build([](D3DXMATRIX* m) { D3DXMatrixTranslation(m, 1, 2, 3); }), D3DXVECTOR3(1, 1, 1),
          D3DXVECTOR3(2, 3, 4) },
        { "scaling", Build([](D3DXMATRIX* m) { D3DXMatrixScaling(m, 2, 3, 4); }), D3DXVECTOR3(1, 1, 1),
          D3DXVECTOR3(2, 3, 4) },
        { "translate, then turn about z",
          Build([](D3DXMATRIX* m) {
              D3DXMATRIX t, r;
              // The calls nest because each returns its out pointer; t and r only hold the
              // factors. The left factor acts first: the origin moves to (1, 0, 0), and the
              // quarter turn takes it to (0, 1, 0).
              D3DXMatrixMultiply(m, D3DXMatrixTranslation(&t, 1, 0, 0), D3DXMatrixRotationZ(&r, kHalfPi));
          }),
          D3DXVECTOR3(0, 0, 0), yAxis },
        { "turn about z, then translate",
          Build([](D3DXMATRIX* m) {
              // In the opposite order the turn leaves the origin where it is, and the move then
              // puts it at (1, 0, 0). The two cases together pin down the multiplication order.
              D3DXMATRIX t, r;
              *m = *D3DXMatrixRotationZ(&r, kHalfPi) * *D3DXMatrixTranslation(&t, 1, 0, 0);
          }),
          D3DXVECTOR3(0, 0, 0), xAxis },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(TransformCoord(c.in, c.m), c.out)) << c.name;

    D3DXVECTOR3 cross;
    EXPECT_TRUE(Near(*D3DXVec3Cross(&cross, &xAxis, &yAxis), zAxis));
}

TEST(D3DXMath, NormalsAndFourVectorsTransform)
{
    D3DXMATRIX m, t, s;
    m = *D3DXMatrixScaling(&s, 2, 2, 2) * *D3DXMatrixTranslation(&t, 5, 6, 7);
    D3DXVECTOR3 v(1, 0, 0), normal;
    // A normal takes the scale but not the translation: (1, 0, 0) becomes (2, 0, 0), with no trace
    // of 5, 6, 7.
    EXPECT_TRUE(Near(*D3DXVec3TransformNormal(&normal, &v, &m), D3DXVECTOR3(2, 0, 0)));
    D3DXVECTOR4 homogeneous;
    D3DXVec3Transform(&homogeneous, &v, &m);
    // With w = 1 the move counts: 1 * 2 + 5 = 7 in x, while y and z are the bare offsets. No
    // division takes place, so w is returned too.
    EXPECT_EQ(homogeneous, D3DXVECTOR4(7, 6, 7, 1));

    // w = 2 after the transform: the coordinate is divided by it.
    D3DXMATRIX halving(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
    EXPECT_TRUE(Near(TransformCoord(D3DXVECTOR3(4, 6, 8), halving), D3DXVECTOR3(2, 3, 4)));
}

TEST(D3DXMath, PerspectiveFovHasTheDocumentedEntries)
{
    const float zn = 0.1f, zf = 400.0f, aspect = 4.0f / 3.0f;
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, D3DX_PI / 4, aspect, zn, zf);
    // The cotangent of half the 45 degree field of view, 1 + √2. The angle is the vertical one, so
    // only the x entry is divided by the aspect ratio.
    const float cotHalfFov = 2.41421356f;
    D3DXMATRIX expected(cotHalfFov / aspect, 0, 0, 0, 0, cotHalfFov, 0, 0, 0, 0, zf / (zf - zn), 1,
                        0, 0, -zn * zf / (zf - zn), 0);
    EXPECT_TRUE(Near(p, expected));
    // This 1 copies the view depth into w, and the zero in _44 keeps anything else out of it. The
    // later division by w is what makes distant things smaller.
    EXPECT_EQ(p._34, 1.0f);
    EXPECT_EQ(p._44, 0.0f);

    // Depth runs 0..1 from the near to the far plane; the frustum's top and right edges land on 1.
    const float tanHalfFov = 1.0f / cotHalfFov;
    // Depth is not linear in distance: at 10 out of 400 it is already 3960 / 3999, about 0.99.
    const float depthAt10 = zf * (10 - zn) / ((zf - zn) * 10);
    struct Case { D3DXVECTOR3 in, out; } cases[] = {
        { D3DXVECTOR3(0, 0, zn), D3DXVECTOR3(0, 0, 0) },
        { D3DXVECTOR3(0, 0, zf), D3DXVECTOR3(0, 0, 1) },
        { D3DXVECTOR3(0, 10 * tanHalfFov, 10), D3DXVECTOR3(0, 1, depthAt10) },
        { D3DXVECTOR3(-10 * tanHalfFov * aspect, 0, 10), D3DXVECTOR3(-1, 0, depthAt10) },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(TransformCoord(c.in, p), c.out, 1e-4f)) << c.in.x << " " << c.in.y << " " << c.in.z;
}

TEST(D3DXMath, OtherProjectionsMapTheirBoxCornersOntoTheUnitBox)
{
    // The perspective box is 4 by 2 at the near plane, z = 1. At z = 3 it is three times as large,
    // so its far corner lies at (-6, -3) and not at (-2, -1).
    struct Case { const char* name; D3DXMATRIX m; D3DXVECTOR3 nearCorner, farCorner; } cases[] = {
        { "ortho", Build([](D3DXMATRIX* m) { D3DXMatrixOrthoLH(m, 4, 2, 1, 3); }), D3DXVECTOR3(2, 1, 1),
          D3DXVECTOR3(-2, -1, 3) },
        { "ortho off centre", Build([](D3DXMATRIX* m) { D3DXMatrixOrthoOffCenterLH(m, 10, 20, 5, 6, 0, 2); }),
          D3DXVECTOR3(20, 6, 0), D3DXVECTOR3(10, 5, 2) },
        { "perspective", Build([](D3DXMATRIX* m) { D3DXMatrixPerspectiveLH(m, 4, 2, 1, 3); }),
          D3DXVECTOR3(2, 1, 1), D3DXVECTOR3(-6, -3, 3) },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(TransformCoord(c.nearCorner, c.m), D3DXVECTOR3(1, 1, 0))) << c.name;
        EXPECT_TRUE(Near(TransformCoord(c.farCorner, c.m), D3DXVECTOR3(-1, -1, 1))) << c.name;
    }
}

TEST(D3DXMath, LookAtPutsTheEyeAtTheOriginLookingAlongZ)
{
    // The up vector of length 3 shows that the view axes are normalised; otherwise the last two
    // results would come out scaled.
    struct Case { D3DXVECTOR3 eye, at, up, point, inView; } cases[] = {
        { D3DXVECTOR3(0, 0, -5), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 5) },
        { D3DXVECTOR3(0, 0, -5), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 2, -5), D3DXVECTOR3(1, 2, 0) },
        // Looking down −x, world +z is on the right.
        { D3DXVECTOR3(5, 0, 0), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 3, 0), D3DXVECTOR3(5, 0, 1), D3DXVECTOR3(1, 0, 0) },
        { D3DXVECTOR3(5, 0, 0), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 3, 0), D3DXVECTOR3(5, 1, 0), D3DXVECTOR3(0, 1, 0) },
    };
    for (const Case& c : cases) {
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &c.eye, &c.at, &c.up);
        EXPECT_TRUE(Near(TransformCoord(c.point, view), c.inView));
    }
}

TEST(D3DXMath, InverseUndoesTheMatrixAndRefusesSingularOnes)
{
    D3DXMATRIX s, r, t, view;
    D3DXVECTOR3 eye(3, 4, -5), at(1, 0, 2), up(0, 1, 0);
    // The three differ in kind: scale with turn and move, a rigid view matrix, and one with a 3 in
    // its fourth column and determinant -119. The last defeats a shortcut that assumes an affine
    // matrix.
    D3DXMATRIX matrices[] = {
        *D3DXMatrixScaling(&s, 2, 3, 4) * *D3DXMatrixRotationYawPitchRoll(&r, 0.3f, -1.1f, 2.0f) *
            *D3DXMatrixTranslation(&t, 1, -2, 3),
        *D3DXMatrixLookAtLH(&view, &eye, &at, &up),
        D3DXMATRIX(1, 2, 0, 0, 0, 1, 0, 3, 4, 0, 1, 0, 0, 0, 5, 1),
    };
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const D3DXMATRIX& m : matrices) {
        D3DXMATRIX inverse;
        // Success returns the out pointer, and a null determinant pointer is accepted.
        ASSERT_EQ(D3DXMatrixInverse(&inverse, nullptr, &m), &inverse);
        EXPECT_TRUE(Near(m * inverse, identity, 1e-4f));
        EXPECT_TRUE(Near(inverse * m, identity, 1e-4f));
    }

    float determinant = 0;
    D3DXMATRIX inverse;
    D3DXMatrixScaling(&s, 2, 3, 4);
    // The determinant of a scaling is the product of its diagonal, 2 * 3 * 4 * 1 = 24.
    D3DXMatrixInverse(&inverse, &determinant, &s);
    EXPECT_FLOAT_EQ(determinant, 24.0f);
    EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&s), 24.0f);
    EXPECT_TRUE(Near(inverse, Build([](D3DXMATRIX* m) { D3DXMatrixScaling(m, 0.5f, 1 / 3.0f, 0.25f); })));

    // Each has determinant zero for a different reason: a zero scale, a second row twice the
    // first, and no non-zero entry at all.
    D3DXMATRIX singulars[] = {
        Build([](D3DXMATRIX* m) { D3DXMatrixScaling(m, 1, 0, 1); }),
        D3DXMATRIX(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1),
        D3DXMATRIX(),
    };
    for (const D3DXMATRIX& m : singulars) {
        // Starts as the identity so that the exact comparison below shows a refused inverse leaves
        // the output alone. The determinant, which still holds 24 from above, is written all the
        // same.
        D3DXMATRIX untouched(identity);
        EXPECT_EQ(D3DXMatrixInverse(&untouched, &determinant, &m), nullptr);
        EXPECT_EQ(determinant, 0.0f);
        EXPECT_EQ(untouched, identity);
    }
}

TEST(D3DXMath, TransposeAndMultiplyTranspose)
{
    D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), transposed, product;
    D3DXMatrixTranspose(&transposed, &a);
    EXPECT_EQ(transposed._12, 5.0f);
    EXPECT_EQ(transposed._41, 4.0f);
    D3DXMATRIX square = a * a;
    D3DXMatrixMultiplyTranspose(&product, &a, &a);
    // Multiplying and transposing in one call must equal doing it in two steps. The entries are
    // small whole numbers, so exact equality is fair.
    EXPECT_EQ(product, *D3DXMatrixTranspose(&transposed, &square));
    EXPECT_TRUE(D3DXMatrixIsIdentity(D3DXMatrixIdentity(&product)));
    EXPECT_FALSE(D3DXMatrixIsIdentity(&a));
}

TEST(D3DXMath, QuaternionMultiplyAppliesTheFirstRotationFirst)
{
    const D3DXVECTOR3 xAxis(1, 0, 0), yAxis(0, 1, 0);
    D3DXQUATERNION aboutX, aboutY, product;
    D3DXQuaternionRotationAxis(&aboutX, &xAxis, kHalfPi);
    D3DXQuaternionRotationAxis(&aboutY, &yAxis, kHalfPi);
    // The first operand turns first, the same order as for row-vector matrices, so the product's
    // matrix equals the matrix of X times that of Y.
    D3DXQuaternionMultiply(&product, &aboutX, &aboutY);

    // y turns to z about x, then z turns to x about y.
    EXPECT_TRUE(Near(TransformCoord(yAxis, MatrixOf(product)), xAxis));
    EXPECT_TRUE(Near(MatrixOf(product), MatrixOf(aboutX) * MatrixOf(aboutY)));
    EXPECT_EQ(aboutX * aboutY, product);
    D3DXQUATERNION accumulated = aboutX;
    // The compound form has to put the new rotation on the right, after what has been gathered so
    // far.
    accumulated *= aboutY;
    EXPECT_EQ(accumulated, product);
}

TEST(D3DXMath, QuaternionAndMatrixRotationsAgree)
{
    // Covers axes that are not unit length, a zero angle and a half turn. At the half turn w is
    // about 0 and the matrix trace is -1, so converting back cannot rely on dividing by w.
    struct Case { D3DXVECTOR3 axis; float angle; } cases[] = {
        { D3DXVECTOR3(1, 0, 0), 0.7f }, { D3DXVECTOR3(0, 5, 0), -2.0f }, { D3DXVECTOR3(0, 0, 1), D3DX_PI },
        { D3DXVECTOR3(1, 1, 1), 2.5f }, { D3DXVECTOR3(-1, 2, 0.5f), 3.1f }, { D3DXVECTOR3(0, 1, 0), 0.0f },
    };
    for (const Case& c : cases) {
        D3DXQUATERNION q, back;
        D3DXMATRIX fromAxis;
        D3DXQuaternionRotationAxis(&q, &c.axis, c.angle);
        D3DXMatrixRotationAxis(&fromAxis, &c.axis, c.angle);
        EXPECT_TRUE(Near(MatrixOf(q), fromAxis)) << c.angle;
        // Back from the matrix: q or −q, both the same rotation.
        D3DXQuaternionRotationMatrix(&back, &fromAxis);
        // Two unit quaternions have a dot product of 1 if equal and -1 if opposite, so the
        // absolute value accepts either sign.
        EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&q, &back)), 1.0f, 1e-5f) << c.angle;
    }
}

TEST(D3DXMath, YawPitchRollTurnsRollThenPitchThenYaw)
{
    struct Case { float yaw, pitch, roll; D3DXVECTOR3 in, out; } cases[] = {
        { kHalfPi, 0, 0, D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(1, 0, 0) },
        { 0, kHalfPi, 0, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1) },
        { 0, 0, kHalfPi, D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0) },
        // Pitch before yaw: y goes to z, then to x (yaw first would leave y at z).
        { kHalfPi, kHalfPi, 0, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0) },
        // Roll before pitch: x goes to y, then to z (pitch first would leave x at y).
        { 0, kHalfPi, kHalfPi, D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 0, 1) },
    };
    for (const Case& c : cases) {
        D3DXMATRIX m;
        D3DXQUATERNION q;
        D3DXMatrixRotationYawPitchRoll(&m, c.yaw, c.pitch, c.roll);
        // The quaternion version takes its angles in the same order, and its result must equal the
        // matrix above for each case.
        D3DXQuaternionRotationYawPitchRoll(&q, c.yaw, c.pitch, c.roll);
        EXPECT_TRUE(Near(TransformCoord(c.in, m), c.out)) << c.yaw << " " << c.pitch << " " << c.roll;
        EXPECT_TRUE(Near(MatrixOf(q), m)) << c.yaw << " " << c.pitch << " " << c.roll;
    }
}

TEST(D3DXMath, SlerpTakesTheShorterArc)
{
    const D3DXVECTOR3 yAxis(0, 1, 0);
    D3DXQUATERNION identity, quarter, eighth, negatedQuarter, out;
    D3DXQuaternionIdentity(&identity);
    D3DXQuaternionRotationAxis(&quarter, &yAxis, kHalfPi);
    D3DXQuaternionRotationAxis(&eighth, &yAxis, kHalfPi / 2);
    negatedQuarter = -quarter;
    // The negated quarter has a negative dot product with the identity. Without a sign flip the
    // halfway point would lie on the long way round, not at 45 degrees. Identical ends are
    // included because the angle between them is zero, where dividing by its sine would fail.
    struct Case { const D3DXQUATERNION* to; float t; const D3DXQUATERNION* expected; } cases[] = {
        { &quarter, 0.0f, &identity }, { &quarter, 1.0f, &quarter }, { &quarter, 0.5f, &eighth },
        { &negatedQuarter, 0.5f, &eighth }, { &identity, 0.5f, &identity },
    };
    for (const Case& c : cases) {
        D3DXQuaternionSlerp(&out, &identity, c.to, c.t);
        EXPECT_TRUE(Near(MatrixOf(out), MatrixOf(*c.expected))) << c.t;
        EXPECT_NEAR(D3DXQuaternionLength(&out), 1.0f, 1e-5f);
    }
}

TEST(D3DXMath, QuaternionHelpers)
{
    D3DXQUATERNION q(1, 2, 3, 4), out;
    EXPECT_EQ(*D3DXQuaternionConjugate(&out, &q), D3DXQUATERNION(-1, -2, -3, 4));
    // The length is not 1: the squares add up to 30. The inverse is therefore the conjugate
    // divided by 30, and the conjugate alone would not give the identity.
    D3DXQuaternionInverse(&out, &q);
    D3DXQUATERNION product = q * out;
    EXPECT_TRUE(Near(MatrixOf(product), Build([](D3DXMATRIX* m) { D3DXMatrixIdentity(m); })));
    EXPECT_NEAR(D3DXQuaternionLength(D3DXQuaternionNormalize(&out, &q)), 1.0f, 1e-6f);
    D3DXQUATERNION zero;
    // A zero-length quaternion must stay zero and not turn into NaN by division. The check relies
    // on default construction giving zeros.
    EXPECT_EQ(*D3DXQuaternionNormalize(&out, &zero), zero);
    EXPECT_TRUE(D3DXQuaternionIsIdentity(D3DXQuaternionIdentity(&out)));

    D3DXVECTOR3 axis(0, 0, 2), unitAxis;
    float angle = 0;
    D3DXQuaternionRotationAxis(&q, &axis, 1.25f);
    // The quaternion stores the half angle, so w is cos(0.625) and has to be doubled back to 1.25.
    // The axis returns with unit length, not with the length 2 it was given.
    D3DXQuaternionToAxisAngle(&q, &unitAxis, &angle);
    EXPECT_TRUE(Near(unitAxis, D3DXVECTOR3(0, 0, 1)));
    EXPECT_NEAR(angle, 1.25f, 1e-5f);
}

TEST(D3DXMath, DecomposeSplitsScaleRotationTranslation)
{
    D3DXMATRIX s, r, t;
    // Scale, then turn, then move is the order that decomposition takes apart; with another order
    // the parts would not come back as they went in.
    D3DXMATRIX m = *D3DXMatrixScaling(&s, 2, 3, 4) * *D3DXMatrixRotationY(&r, 0.5f) * *D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    ASSERT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &m), S_OK);
    EXPECT_TRUE(Near(scale, D3DXVECTOR3(2, 3, 4)));
    EXPECT_TRUE(Near(translation, D3DXVECTOR3(1, 2, 3)));
    EXPECT_TRUE(Near(MatrixOf(rotation), r));

    D3DXMatrixScaling(&s, 1, 0, 1);
    // A zero scale leaves one row without a direction, so no rotation can be recovered and the
    // call reports failure.
    EXPECT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &s), E_FAIL);
}

TEST(D3DXMath, VectorHelpers)
{
    D3DXVECTOR3 a(3, 4, 0), b(1, 5, -2), out;
    EXPECT_FLOAT_EQ(D3DXVec3Length(&a), 5.0f);
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&a), 25.0f);
    // 3 * 1 + 4 * 5 + 0 * -2 = 23.
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), 23.0f);
    EXPECT_EQ(*D3DXVec3Minimize(&out, &a, &b), D3DXVECTOR3(1, 4, -2));
    EXPECT_EQ(*D3DXVec3Maximize(&out, &a, &b), D3DXVECTOR3(3, 5, 0));
    EXPECT_EQ(*D3DXVec3Lerp(&out, &a, &b, 0.5f), D3DXVECTOR3(2, 4.5f, -1));
    EXPECT_TRUE(Near(*D3DXVec3Normalize(&out, &a), D3DXVECTOR3(0.6f, 0.8f, 0)));
    D3DXVECTOR3 zero;
    // The same rule as for quaternions: normalising a zero vector gives zero.
    EXPECT_EQ(*D3DXVec3Normalize(&out, &zero), zero);
    EXPECT_EQ(2.0f * a - b, D3DXVECTOR3(5, 3, 2));
    // The result may overwrite an input.
    D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    // Writing the components straight into x would set x.x to 0 before z is computed from it,
    // giving 0 in place of 1. The function has to finish reading its inputs first.
    EXPECT_EQ(*D3DXVec3Cross(&x, &x, &y), D3DXVECTOR3(0, 0, 1));
    D3DXMATRIX turn, move, expected;
    D3DXMatrixRotationZ(&turn, 0.5f);
    D3DXMatrixTranslation(&move, 1, 2, 3);
    // Computed before the next call, which overwrites turn.
    expected = turn * move;
    EXPECT_EQ(*D3DXMatrixMultiply(&turn, &turn, &move), expected);

    D3DXVECTOR2 flat(0, 2), flatOut;
    EXPECT_EQ(*D3DXVec2Normalize(&flatOut, &flat), D3DXVECTOR2(0, 1));
    D3DXVECTOR4 four(1, 1, 1, 1), fourOut;
    // (1, 1, 1, 1) has length 2, so each component, w included, is halved.
    EXPECT_FLOAT_EQ(D3DXVec4Length(D3DXVec4Normalize(&fourOut, &four)), 1.0f);
}

TEST(D3DXMath, ProjectAndUnprojectMapIntoTheViewport)
{
    D3DVIEWPORT9 viewport = { 10, 20, 640, 480, 0.0f, 1.0f };
    D3DXMATRIX projection, view, world;
    D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixPerspectiveFovLH(&projection, kHalfPi, 640.0f / 480.0f, 1.0f, 100.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The eye is at z = -10, so moving the world by -9 puts its origin one unit in front of it,
    // exactly on the near plane. With a 90 degree field of view the half height there is 1 and the
    // half width 4 / 3.
    D3DXMatrixTranslation(&world, 0, 0, -9);

    // The centre is the viewport offset plus half its size: 10 + 320 = 330 and 20 + 240 = 260.
    // Pixel rows grow downwards, so y = 1 lands on row 20.
    struct Case { D3DXVECTOR3 point, pixel; } cases[] = {
        { D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(330, 260, 0) },          // on the near plane, in the centre
        { D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(330, 20, 0) },           // the frustum's top edge: the viewport's top row
        { D3DXVECTOR3(-4.0f / 3, 0, 0), D3DXVECTOR3(10, 260, 0) },   // its left edge
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 pixel, back;
        D3DXVec3Project(&pixel, &c.point, &viewport, &projection, &view, &world);
        EXPECT_TRUE(Near(pixel, c.pixel, 1e-3f));
        ASSERT_NE(D3DXVec3Unproject(&back, &pixel, &viewport, &projection, &view, &world), nullptr);
        EXPECT_TRUE(Near(back, c.point, 1e-4f));
    }

    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 1, 0);
    D3DXVECTOR3 back;
    // Flattening z leaves no inverse, so a pixel cannot be traced back and the result is null. The
    // null view and world matrices are left out of the product.
    EXPECT_EQ(D3DXVec3Unproject(&back, &cases[0].pixel, &viewport, &flat, nullptr, nullptr), nullptr);
}

TEST(D3DXMath, PlanesFromPointsNormalsAndLines)
{
    D3DXVECTOR3 p1(0, 2, 0), p2(0, 2, 1), p3(1, 2, 0), normal(0, 3, 0), point(5, 7, 1);
    D3DXPLANE fromPoints, fromNormal, normalised;
    D3DXPlaneFromPoints(&fromPoints, &p1, &p2, &p3);
    // The order of the points decides the side: (p2 - p1) × (p3 - p1) is (0, 0, 1) × (1, 0, 0) =
    // (0, 1, 0). The last term is minus the height, -2.
    EXPECT_EQ(fromPoints, D3DXPLANE(0, 1, 0, -2));
    D3DXPlaneFromPointNormal(&fromNormal, &p1, &normal);
    // The normal is used at its given length: 3 in y and -(3 * 2) = -6. Normalising then divides
    // all four terms by 3.
    EXPECT_EQ(fromNormal, D3DXPLANE(0, 3, 0, -6));
    EXPECT_EQ(*D3DXPlaneNormalize(&normalised, &fromNormal), D3DXPLANE(0, 1, 0, -2));
    // With a point the constant counts, 7 - 2 = 5, which is its distance from the plane. With a
    // direction it does not, giving 7, and so does a four-vector with w = 0.
    EXPECT_FLOAT_EQ(D3DXPlaneDotCoord(&normalised, &point), 5.0f);
    EXPECT_FLOAT_EQ(D3DXPlaneDotNormal(&normalised, &point), 7.0f);
    D3DXVECTOR4 homogeneous(5, 7, 1, 0);
    EXPECT_FLOAT_EQ(D3DXPlaneDot(&normalised, &homogeneous), 7.0f);

    // The line meets the plane beyond its second point; a parallel line never does.
    D3DXVECTOR3 origin(0, 0, 0), up(0, 1, 0), along(1, 0, 0), hit;
    EXPECT_TRUE(Near(*D3DXPlaneIntersectLine(&hit, &normalised, &origin, &up), D3DXVECTOR3(0, 2, 0)));
    EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &normalised, &origin, &along), nullptr);

    // Moving the plane y = 0 up by 2 takes the inverse transpose of the move.
    D3DXMATRIX move, inverse, inverseTranspose;
    D3DXMatrixTranslation(&move, 0, 2, 0);
    // The inverse holds -2 in _42, and transposing moves it to _24. The plane's normal then
    // carries it into the constant term: 1 * -2 = -2.
    D3DXMatrixTranspose(&inverseTranspose, D3DXMatrixInverse(&inverse, nullptr, &move));
    D3DXPLANE ground(0, 1, 0, 0), moved;
    EXPECT_EQ(*D3DXPlaneTransform(&moved, &ground, &inverseTranspose), D3DXPLANE(0, 1, 0, -2));
}

TEST(D3DXMath, ColourPackingClampsEveryChannel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Half intensity gives 127.5 and rounds up to 0x80; 0.002 gives 0.51 and rounds to 1. NaN
    // packs as 0, which needs care because each comparison with NaN is false.
    struct Case { D3DXCOLOR colour; DWORD packed; } cases[] = {
        { D3DXCOLOR(1, 0.5f, 0, 1), 0xFFFF8000u },
        { D3DXCOLOR(1, 1, 1, -3), 0x00FFFFFFu },      // a fade far past its end stays invisible
        { D3DXCOLOR(2, -1, 0, 1.5f), 0xFFFF0000u },
        { D3DXCOLOR(0.999f, 0.001f, 0.002f, 0), 0x00FF0001u },    // rounded to the nearest step
        { D3DXCOLOR(nan, 0, 0, 1), 0xFF000000u },
    };
    for (const Case& c : cases)
        EXPECT_EQ((DWORD)c.colour, c.packed) << std::hex << c.packed;

    // The top byte is alpha, followed by red, green and blue. Dividing by 255 and rounding on the
    // way back restores each byte.
    D3DXCOLOR unpacked(0x12345678u);
    EXPECT_FLOAT_EQ(unpacked.a, 0x12 / 255.0f);
    EXPECT_FLOAT_EQ(unpacked.r, 0x34 / 255.0f);
    EXPECT_EQ((DWORD)unpacked, 0x12345678u);
    D3DCOLORVALUE value = unpacked;
    EXPECT_EQ(value.b, unpacked.b);
}

TEST(D3DXMath, ColourMacrosPackArgb)
{
    // The macros keep the low byte of each argument, so 0x112 counts as 0x12 and does not spill
    // into its neighbour. XRGB fills alpha with 0xFF, and RGBA takes alpha last but still stores
    // it on top.
    struct Case { D3DCOLOR packed, expected; } cases[] = {
        { D3DCOLOR_ARGB(0x12, 0x34, 0x56, 0x78), 0x12345678u },
        { D3DCOLOR_ARGB(0x112, 0x34, 0x156, 0x78), 0x12345678u },
        { D3DCOLOR_XRGB(1, 2, 3), 0xFF010203u },
        { D3DCOLOR_RGBA(1, 2, 3, 4), 0x04010203u },
        { D3DCOLOR_COLORVALUE(1.0f, 0.5f, 0.0f, 1.0f), 0xFFFF7F00u },   // truncated, unlike D3DXCOLOR
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packed, c.expected) << std::hex << c.expected;
}

TEST(D3DXMath, ColourFunctions)
{
    D3DXCOLOR colour(0.2f, 0.4f, 0.6f, 0.5f), white(1, 1, 1, 1), out;
    // Inverts the three colours and leaves alpha alone. Blue is written as 1.0f - 0.6f because the
    // literal 0.4f is a slightly different float and the comparison is exact.
    EXPECT_EQ(*D3DXColorNegative(&out, &colour), D3DXCOLOR(0.8f, 0.6f, 1.0f - 0.6f, 0.5f));
    EXPECT_EQ(*D3DXColorModulate(&out, &colour, &white), colour);
    // Scaling includes alpha and does not clamp: blue rises to 1.2. Limiting is left to the
    // packing.
    EXPECT_EQ(*D3DXColorScale(&out, &colour, 2), D3DXCOLOR(0.4f, 0.8f, 1.2f, 1.0f));
    EXPECT_EQ(*D3DXColorLerp(&out, &colour, &colour, 0.7f), colour);
    D3DXColorAdjustContrast(&out, &colour, 0);
    // With contrast 0 each colour falls back to middle grey, 0.5, whatever it was before.
    EXPECT_EQ(out, D3DXCOLOR(0.5f, 0.5f, 0.5f, 0.5f));
    D3DXColorAdjustSaturation(&out, &colour, 0);
    // Saturation 0 leaves a grey, so the three channels must agree; the grey level itself is not
    // checked. Alpha passes through unchanged.
    EXPECT_FLOAT_EQ(out.r, out.g);
    EXPECT_FLOAT_EQ(out.g, out.b);
    EXPECT_EQ(out.a, 0.5f);
}
