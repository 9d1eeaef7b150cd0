#include "scene/Camera.h"

#include <cmath>
#include <memory>

#include "app/Callback.h"
#include "scene/CameraLink.h"
#include "scene/Object3D.h"
#include "scene/Terrain.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

// A settable local player, mouse and screen, counting the edge-scroll stops.
class FakeCameraLink : public CameraLink
{
public:
    // Registers itself for as long as it lives, so constructing the fixture is enough for the
    // camera to find it.
    FakeCameraLink() { CameraLink::Set(this); }
    ~FakeCameraLink() override { CameraLink::Set(nullptr); }

    int LocalPlayerId() override { return playerId; }
    POINT MousePosition() override { return mouse; }
    // The mouse cases of the edge-scroll tests are counted from this fixed size: x = 1015 is 9
    // pixels from the right edge.
    SIZE BackBufferSize() override { return { 1024, 768 }; }
    void StopEdgeScroll() override { ++stops; }

    int playerId = 5000;
    // The middle of the screen, where no edge rule holds until a test moves the mouse.
    POINT mouse = { 512, 384 };
    int stops = 0;
};

D3DXVECTOR3 Normalised(D3DXVECTOR3 v)
{
    D3DXVec3Normalize(&v, &v);
    return v;
}

// The viewing direction: the third column of the view matrix.
D3DXVECTOR3 LookOf(const Camera& camera)
{
    const D3DXMATRIX& v = camera.GetViewMatrix();
    return D3DXVECTOR3(v._13, v._23, v._33);
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

}

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildProjection();
        ASSERT_TRUE(OpenSceneArchive());
        Terrain::Instance()->nCellsPerSide = 128;
        Terrain::Instance()->fCellSize = 1.0f;
        camera = std::make_unique<Camera>();
    }
    void TearDown() override
    {
        // The camera goes before the terrain and the archive it was made with.
        camera.reset();
        delete Terrain::Instance();
        delete ResourceArchive::Instance();
        // The frustum tests overwrite g_projection with the identity; without this it would stay
        // so after them.
        BuildProjection();
    }

    // The start view of player id, with the move step of the map.
    void StartAs(int id)
    {
        // The player is set first because the start view and the limits depend on whose side it
        // is.
        link.playerId = id;
        camera->Reset();
        camera->SetStartView();
        camera->Clamp();
    }

    // Declared before the camera, so that it is destroyed after it.
    FakeCameraLink link;
    std::unique_ptr<Camera> camera;
};

TEST_F(CameraTest, ViewMatrixPutsTheEyeAtTheOriginLookingAlongZ)
{
    StartAs(5000);
    const D3DXMATRIX& view = camera->GetViewMatrix();
    // The point ahead is worked out from the eye while that is still in world space; the next line
    // transforms the eye in place.
    D3DXVECTOR3 eye = camera->GetPosition(), ahead = eye + Normalised(D3DXVECTOR3(-0.3f, -0.9f, 0.3f)) * 5.0f;
    D3DXVec3TransformCoord(&eye, &eye, &view);
    D3DXVec3TransformCoord(&ahead, &ahead, &view);
    ExpectNear(eye, D3DXVECTOR3(0.0f, 0.0f, 0.0f), "eye");
    ExpectNear(ahead, D3DXVECTOR3(0.0f, 0.0f, 5.0f), "a point straight ahead");
}

TEST_F(CameraTest, StartViewsOfTheTwoSides)
{
    // Even ids start at x = map size, z = 0 and look towards -x and +z; odd ids have the mirrored
    // corner and look.
    struct Case { int id; u32 cells; D3DXVECTOR3 eye; D3DXVECTOR3 look; bool side; } cases[] = {
        { 5000, 128, { 128, 20, 0 }, { -0.3f, -0.9f, 0.3f }, false },
        { 5002, 64, { 64, 20, 0 }, { -0.3f, -0.9f, 0.3f }, false },
        { 5001, 256, { 0, 20, 256 }, { 0.3f, -0.9f, -0.3f }, true },
        { 5003, 128, { 0, 20, 128 }, { 0.3f, -0.9f, -0.3f }, true },
        { 5001, 100, { 0, 0, 0 }, { 0.3f, -0.9f, -0.3f }, true },   // unknown map size: only turns
        { 5004, 128, { 0, 0, 0 }, { -0.5f, -0.5f, 0.5f }, false },  // no such slot: the reset view stays
    };
    for (const Case& c : cases) {
        Terrain::Instance()->nCellsPerSide = c.cells;
        link.playerId = c.id;
        // The last row expects the reset view, and without this would start from the view turned
        // for 5001.
        camera->Reset();
        camera->SetStartView();
        ExpectNear(camera->GetPosition(), c.eye, "eye");
        ExpectNear(LookOf(*camera), Normalised(c.look), "look");
        EXPECT_EQ(camera->m_sideFlag, c.side) << c.id;
    }
}

TEST_F(CameraTest, MovesOneStepPerCallAlongTheSidesDiagonals)
{
    // dx and dz are signs per axis: a move changes x and z by a full step each, so two steps of
    // 0.125 give 0.25 on both.
    struct Case { int id; void (Camera::*move)(); float dx, dz; } cases[] = {
        { 5000, &Camera::MoveUp, -1, 1 },   { 5000, &Camera::MoveDown, 1, -1 },
        { 5000, &Camera::MoveLeft, -1, -1 }, { 5000, &Camera::MoveRight, 1, 1 },
        { 5001, &Camera::MoveUp, 1, -1 },   { 5001, &Camera::MoveDown, -1, 1 },
        { 5001, &Camera::MoveLeft, 1, 1 },  { 5001, &Camera::MoveRight, -1, -1 },
    };
    for (const Case& c : cases) {
        StartAs(c.id);
        EXPECT_EQ(camera->m_moveStep, 0.125f);
        const D3DXVECTOR3 before = camera->GetPosition();
        (camera.get()->*c.move)();
        (camera.get()->*c.move)();
        ExpectNear(camera->GetPosition(), before + D3DXVECTOR3(c.dx, 0.0f, c.dz) * 0.25f, "two moves");
    }
}

TEST_F(CameraTest, ClampPullsBackAStepBeyondTheLimitAndStopsEdgeScrolling)
{
    StartAs(5000);
    EXPECT_FALSE(camera->Clamp());
    // This covers the Clamp inside StartAs too: the start view itself needs no correction.
    EXPECT_EQ(link.stops, 0);

    for (int i = 0; i < 17; ++i)   // x from 128 to one step past the limit of 130
        camera->MoveRight();
    // Exact comparison works because 0.125 is a binary fraction: 17 steps make 2.125, and 128 +
    // 2.125 = 130.125.
    EXPECT_EQ(camera->GetPosition().x, 130.125f);
    EXPECT_TRUE(camera->Clamp());
    EXPECT_EQ(camera->GetPosition().x, 130.0f);
    EXPECT_EQ(camera->GetPosition().z, 2.125f) << "the other values within their limits stay";
    EXPECT_EQ(link.stops, 1);
    EXPECT_FALSE(camera->Clamp()) << "corrected values are within the limits";
}

TEST_F(CameraTest, ClampCorrectsEveryValueToItsSidesLimitsBeforeTheNextUpdate)
{
    // A column of -1 means no jump. The jumps keep the reset height of 0, which is raised to 10.
    // On a 128 map 5000 is held to x >= 5 and z <= 120, so cell (127, 127) at 127.5 loses only z;
    // 5001 has the two axes swapped.
    struct Case { int id; int column, row; D3DXVECTOR3 eye; } cases[] = {
        { 5000, -1, -1, { 5.0f, 10.0f, 0.0f } },          // the reset eye at the origin, too low and too far left
        { 5000, 127, 127, { 127.5f, 10.0f, 120.0f } },
        { 5001, 127, 0, { 120.0f, 10.0f, 5.0f } },
        { 5003, 0, 127, { 0.5f, 10.0f, 127.5f } },
    };
    for (const Case& c : cases) {
        link.playerId = c.id;
        camera->Reset();
        if (c.column >= 0)
            camera->JumpToCell(u32(c.column), u32(c.row));
        // A copy, so that it still holds the old view when Clamp has run.
        const D3DXMATRIX viewBefore = camera->GetViewMatrix();
        const int stopsBefore = link.stops;
        EXPECT_TRUE(camera->Clamp()) << c.id;
        ExpectNear(camera->GetPosition(), c.eye, "clamped eye");
        EXPECT_EQ(camera->GetViewMatrix(), viewBefore) << "the view waits for the next update";
        EXPECT_EQ(link.stops, stopsBefore + 1);
    }

    // The reset look (-1, -1, 1) lies outside the Blue side's look limits in x and z.
    camera->Update();
    // The camera is still that of the last row, 5003. Its reset look is about (-0.577, -0.577,
    // 0.577): x and z are pulled to 0.25 and -0.25, y stays, and the result is normalised.
    ExpectNear(LookOf(*camera), Normalised(D3DXVECTOR3(0.25f, -0.57735f, -0.25f)), "clamped look");
}

TEST_F(CameraTest, EdgeScrollFollowsTheFirstEdgeRuleThatHolds)
{
    // A corner reaches 30 pixels in and wins over the single edges, which reach only ten. Its move
    // is the sum of both: up (-1, 1) and left (-1, -1) make (-2, 0), or -0.25 in x.
    struct Case { POINT mouse; float dx, dz; } cases[] = {
        { { 5, 5 }, -2, 0 },      // up and left
        { { 1020, 29 }, 0, 2 },   // up and right
        { { 29, 760 }, 0, -2 },   // down and left
        { { 1000, 740 }, 2, 0 },  // down and right
        { { 500, 9 }, -1, 1 },    // up
        { { 500, 759 }, 1, -1 },  // down
        { { 9, 300 }, -1, -1 },   // left
        { { 1015, 300 }, 1, 1 },  // right
        { { 25, 300 }, 0, 0 },    // near one edge only, but not within ten pixels
        { { 512, 10 }, 0, 0 },
    };
    for (const Case& c : cases) {
        StartAs(5000);
        // At 64.5 the eye is far from every limit, so the clamp cannot alter the measured step.
        camera->JumpToCell(64, 64);
        link.mouse = c.mouse;
        const D3DXVECTOR3 before = camera->GetPosition();
        camera->EdgeScroll();
        ExpectNear(camera->GetPosition(), before + D3DXVECTOR3(c.dx, 0.0f, c.dz) * 0.125f, "edge scroll");
    }
}

TEST_F(CameraTest, EdgeScrollStopsWhenClampCorrects)
{
    StartAs(5000);
    camera->JumpToCell(0, 64);   // x = 0.5, left of the Red side's limit
    link.mouse = { 5, 5 };
    camera->EdgeScroll();
    EXPECT_EQ(camera->GetPosition().x, 5.0f);
    // Up and left together leave z alone, so it is still the centre of cell 64.
    EXPECT_EQ(camera->GetPosition().z, 64.5f);
    EXPECT_EQ(link.stops, 1);
}

TEST_F(CameraTest, JumpKeepsHeightAndPitchTurnsByTheRotateStep)
{
    StartAs(5000);
    camera->JumpToCell(10, 20);
    // The eye lands on the cell's centre, 10 + 0.5 with cells of size 1, and keeps the start
    // height of 20.
    ExpectNear(camera->GetPosition(), D3DXVECTOR3(10.5f, 20.0f, 20.5f), "jump");

    const D3DXVECTOR3 lookBefore = LookOf(*camera);
    camera->m_rotateStep = 10.0f;
    camera->Pitch(false);
    const D3DXVECTOR3 lookAfter = LookOf(*camera);
    // The dot product of two unit looks is the cosine of the angle between them; the step is in
    // degrees, so 10 becomes 0.174533 radians.
    EXPECT_NEAR(D3DXVec3Dot(&lookBefore, &lookAfter), std::cos(10.0f * 0.0174533f), 1e-5f);
    EXPECT_LT(lookAfter.y, lookBefore.y) << "a positive pitch turns the view further down";
    camera->Pitch(true);
    ExpectNear(LookOf(*camera), lookBefore, "pitched back");
}

// With an identity projection and view the planes are the unit box: x and y within -1..1, z within 0..1.
TEST_F(CameraTest, SphereTestsAgainstEachPlane)
{
    // Must precede BuildFrustum, which takes only the view as its argument.
    D3DXMatrixIdentity(&g_projection);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    camera->BuildFrustum(identity);
    // Two rows put the sphere's edge exactly on the left plane, and the centre decides: at -1.5
    // with radius 0.5 it lies outside and the sphere is out, at -1.0 with radius 0 it lies on the
    // plane and is in.
    struct Case { float x, y, z, r; bool inside; } cases[] = {
        { 0.0f, 0.0f, 0.5f, 0.1f, true },
        { -1.5f, 0.0f, 0.5f, 0.5f, false },   // touches the left plane from outside
        { -1.5f, 0.0f, 0.5f, 0.5001f, true }, // reaches across it
        { -1.0f, 0.0f, 0.5f, 0.0f, true },    // centre on the plane
        { 1.75f, 0.0f, 0.5f, 0.5f, false },  { 0.0f, 1.75f, 0.5f, 0.5f, false },
        { 0.0f, -1.75f, 0.5f, 0.5f, false }, { 0.0f, 0.0f, -0.75f, 0.5f, false },
        { 0.0f, 0.0f, 1.75f, 0.5f, false },  { 0.0f, 0.0f, 1.25f, 0.5f, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera->SphereInFrustum(c.x, c.y, c.z, c.r), c.inside) << c.x << ", " << c.y << ", " << c.z;
}

// The unit box again: an object is culled by its body's sphere, and a missing or freed one always is.
TEST_F(CameraTest, CullsObjectsByTheirBodySphereAndMissingOnes)
{
    D3DXMatrixIdentity(&g_projection);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    camera->BuildFrustum(identity);
    // At x = 1.75 a radius of 0.5 reaches only to 1.25, short of the plane at 1; a radius of 1.0
    // reaches 0.75 and is seen.
    struct Case { float x, radius; bool culled; } cases[] = {
        { 0.0f, 0.1f, false }, { 1.75f, 0.5f, true }, { 1.75f, 1.0f, false },
    };
    for (const Case& c : cases) {
        Object3D object(c.x, 0.0f, 0.5f);
        object.GetBody().radius = c.radius;
        EXPECT_EQ(camera->IsCulled(&object), c.culled) << c.x << " radius " << c.radius;
    }
    EXPECT_TRUE(camera->IsCulled(nullptr));
    // No object lies at this address, so IsCulled has to answer from the pointer's value before
    // reading a body.
    EXPECT_TRUE(camera->IsCulled(reinterpret_cast<const Object3D*>(uintptr_t(0xDDDDDDDD))));
}

TEST_F(CameraTest, StartViewSeesTheMapAheadButNotBehindOrBeyondTheFarPlane)
{
    StartAs(5000);
    const D3DXVECTOR3 eye = camera->GetPosition(), look = Normalised(D3DXVECTOR3(-0.3f, -0.9f, 0.3f));
    // Distances run along the look. A centre 0.5 behind the eye still counts, as its radius of 1
    // reaches in front; at the far end 399 - 2 = 397 is within the far plane and 410 - 2 = 408 is
    // beyond it.
    struct Case { float distance; float radius; bool inside; } cases[] = {
        { 15.0f, 1.0f, true }, { -5.0f, 1.0f, false }, { -0.5f, 1.0f, true }, { 399.0f, 2.0f, true },
        { 410.0f, 2.0f, false },
    };
    for (const Case& c : cases) {
        const D3DXVECTOR3 centre = eye + look * c.distance;
        EXPECT_EQ(camera->SphereInFrustum(centre.x, centre.y, centre.z, c.radius), c.inside) << c.distance;
    }
    // World x is not square to the look: the 40 units leave the point about 3 ahead of the eye and
    // 38 off its axis, so a side plane rejects it, not the near or far one.
    const D3DXVECTOR3 aside = eye + look * 15.0f + D3DXVECTOR3(1.0f, 0.0f, 0.0f) * 40.0f;
    EXPECT_FALSE(camera->SphereInFrustum(aside.x, aside.y, aside.z, 1.0f));
}
