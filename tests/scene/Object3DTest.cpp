/*
 * Checks a scene object's matrices, lifetime, cell moves and animation through its public results.
 * Matrices are tested by sending points and directions through them, and animations by reading the
 * position that the controller wrote into the first frame of a small model built from text. The
 * matrix and cell tests need no device; the animation tests load their models on one. Tests that
 * create the renderer, world or archive singletons delete them again, because later tests count on
 * a fresh start.
 */
#include "scene/Object3D.h"

#include <cmath>
#include <string>

#include "game/ObjectType.h"
#include "scene/Graphics.h"
#include "scene/Mesh3D.h"
#include "tests/game/GameTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

const float kPi = 3.14159265f;

// Where the row vector v lands under m (with w = 1 for points, 0 for directions).
D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& v, float w)
{
    // Row vectors keep the translation in the fourth row, so w = 0 drops it and leaves rotation
    // and scale. There is no perspective divide, which is enough for world matrices.
    const D3DXVECTOR4 r(v.x * m._11 + v.y * m._21 + v.z * m._31 + w * m._41,
                        v.x * m._12 + v.y * m._22 + v.z * m._32 + w * m._42,
                        v.x * m._13 + v.y * m._23 + v.z * m._33 + w * m._43, 1.0f);
    return D3DXVECTOR3(r.x, r.y, r.z);
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(Object3D, StartsWithTheBodyValuesAndATranslationToItsPosition)
{
    Object3D object(1.0f, 2.0f, 3.0f);
    const PhysicsBody& body = object.GetBody();
    EXPECT_EQ(body.resting, 1);
    EXPECT_EQ(body.immovable, 0);
    EXPECT_FLOAT_EQ(body.radius, 1.0f);
    EXPECT_FLOAT_EQ(body.mass, 0.05f);
    EXPECT_FLOAT_EQ(body.heading.x, 1.0f);
    EXPECT_FLOAT_EQ(body.orientation.w, 1.0f);
    EXPECT_TRUE(object.IsAlive());
    EXPECT_EQ(object.GetOwner(), 0u);
    EXPECT_EQ(object.GetFrameRoot(), nullptr);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&object.GetRotationMatrix()));
    EXPECT_TRUE(D3DXMatrixIsIdentity(&object.GetScaleMatrix()));
    ExpectNear(Apply(object.GetTranslationMatrix(), D3DXVECTOR3(0, 0, 0), 1), D3DXVECTOR3(1, 2, 3), "position");
    EXPECT_EQ(object.HandleCallback(0, nullptr), S_OK);
}

// Rotation first, then scale, then translation: a unit heading +x turns its x axis onto +z, which the x-only
// scale then leaves alone; the other order would stretch it to length 2.
TEST(Object3D, TheWorldMatrixRotatesThenScalesThenMoves)
{
    Object3D grader(10.0f, 0.0f, 20.0f);
    grader.SetType(kObjectFirstGrader);
    grader.SetScale(2.0f, 1.0f, 1.0f);
    grader.UpdateWorldMatrix();
    // Moved after the update on purpose: BuildWorldMatrix has to take the position from the body
    // at the time of the call, not the (10, 0, 20) of the start.
    grader.GetBody().position = Vector3(4.0f, 5.0f, 6.0f);
    const D3DXMATRIX world = grader.BuildWorldMatrix();
    // (1, 0, 0) turns to (0, 0, 1), the scale of 2 in x does not touch it, and adding (4, 5, 6)
    // gives (4, 5, 7).
    ExpectNear(Apply(world, D3DXVECTOR3(1, 0, 0), 1), D3DXVECTOR3(4, 5, 7), "x axis");
    // The model's front (0, 0, -1) turns to (1, 0, 0), is stretched to (2, 0, 0) and ends at (6,
    // 5, 6).
    ExpectNear(Apply(world, D3DXVECTOR3(0, 0, -1), 1), D3DXVECTOR3(6, 5, 6), "model front");
    ExpectNear(Apply(grader.GetTranslationMatrix(), D3DXVECTOR3(0, 0, 0), 1), D3DXVECTOR3(4, 5, 6),
               "the translation follows the body");
}

TEST(Object3D, UnitsTurnTheirFrontAlongTheHeading)
{
    // Heading x and z, then the direction the front must take. The first six headings have length
    // 1, such as 0.6 and -0.8; the last two are longer, and a z of 1.5 must turn the unit just as
    // 1 does.
    struct Case { float hx, hz; float fx, fz; } cases[] = {
        { 1, 0, 1, 0 }, { 0, 1, 0, 1 }, { -1, 0, -1, 0 }, { 0, -1, 0, -1 },
        { 0.6f, -0.8f, 0.6f, -0.8f }, { -0.6f, 0.8f, -0.6f, 0.8f },
        { 0, 1.5f, 0, 1 }, { 0, -3, 0, -1 },   // clamped for the angle
    };
    // Samples from the unit types, among them the variants three above a base type, which must
    // turn like the base.
    for (int type : { int(kObjectBully), kObjectFirstGrader + 3, kObjectThirdGrader + 3 }) {
        for (const Case& c : cases) {
            Object3D unit;
            unit.SetType(type);
            unit.GetBody().heading = Vector3(c.hx, 0.0f, c.hz);
            unit.UpdateWorldMatrix();
            // A unit model looks along -z, so that direction has to come out as the heading.
            ExpectNear(Apply(unit.GetRotationMatrix(), D3DXVECTOR3(0, 0, -1), 0), D3DXVECTOR3(c.fx, 0, c.fz),
                       std::to_string(type) + " heading " + std::to_string(c.hx) + "," + std::to_string(c.hz));
        }
    }
    Object3D tower;
    tower.SetType(kObjectAttackTower);
    tower.GetBody().heading = Vector3(0.0f, 0.0f, 1.0f);
    tower.UpdateWorldMatrix();
    EXPECT_TRUE(D3DXMatrixIsIdentity(&tower.GetRotationMatrix())) << "other types keep their rotation";
}

TEST(Object3D, AProjectileTurnsWithItsOrientationAndFlagsSpinAndWrap)
{
    Object3D projectile;
    projectile.SetType(kObjectProjectile);
    D3DXQUATERNION q;
    const D3DXVECTOR3 axis(0, 1, 0);
    // A quarter turn about y takes +x to -z in Direct3D's convention.
    D3DXQuaternionRotationAxis(&q, &axis, kPi / 2);
    projectile.GetBody().orientation = Quaternion(q.x, q.y, q.z, q.w);
    projectile.UpdateWorldMatrix();
    ExpectNear(Apply(projectile.GetRotationMatrix(), D3DXVECTOR3(1, 0, 0), 0), D3DXVECTOR3(0, 0, -1), "turned");

    Object3D flag;
    flag.SetType(kObjectWaypointFlag + 2);
    flag.UpdateWorldMatrix();
    EXPECT_NEAR(flag.GetSpin(), 0.1f * kPi / 180.0f, 1e-7f);
    int wraps = 0;
    float previous = flag.GetSpin();
    // With the update above this makes 4001 steps of 0.1 degrees. A full turn takes 3600, so the
    // spin falls back once and does not reach a second turn.
    for (int call = 0; call < 4000; ++call) {
        flag.UpdateWorldMatrix();
        EXPECT_GE(flag.GetSpin(), 0.0f);
        EXPECT_LT(flag.GetSpin(), 2.0f * kPi);
        // The spin grows with each call, so a value below the previous one marks a wrap.
        wraps += flag.GetSpin() < previous;
        previous = flag.GetSpin();
    }
    EXPECT_EQ(wraps, 1) << "3600 steps make a turn";
}

TEST(Object3D, AProjectileLivesTwoAndAHalfSecondsThenDiesInDust)
{
    // The renderer is made without a device; it is here to collect the dust emitters.
    Graphics* graphics = Graphics::Instance();
    Object3D projectile;
    projectile.UpdateLifetime(2.0f);
    // 2.0 and 0.5 add up to exactly 2.5 in floating point, so this tests the limit itself and not
    // a rounding error.
    projectile.UpdateLifetime(0.5f);
    EXPECT_TRUE(projectile.IsAlive()) << "exactly 2.5 s is still alive";
    EXPECT_EQ(graphics->GetEmitters().size(), 0u);
    projectile.UpdateLifetime(0.001f);
    EXPECT_FALSE(projectile.IsAlive());
    EXPECT_EQ(graphics->GetEmitters().size(), 1u);
    for (int frame = 0; frame < 3; ++frame)
        projectile.UpdateLifetime(1.0f / 60.0f);
    EXPECT_EQ(graphics->GetEmitters().size(), 1u) << "the frames until a turn deletes it raise no more dust";
    // The renderer must not outlive this test: a later one sets a mesh by number and expects that
    // no renderer is there.
    delete graphics;
}

// A grid of 64 cells per side, without a terrain: trees move between cells by the inside rule 0 <= i < 64.
class PlaceOnCellTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(LoadTestMap(64, {})); }
    void TearDown() override
    {
        delete World::Instance();
        delete ResourceArchive::Instance();
    }

    // Row first in the index, as in the world's own grid.
    Cell& CellAt(u32 x, u32 y) { return World::Instance()->GetCells()[y][x]; }

    // Built with the fixture, so it is in place before SetUp loads the map and still there when
    // TearDown deletes the world.
    FakeScene m_scene{ 64 };
};

TEST_F(PlaceOnCellTest, ATreeLeavesItsCellAndBlocksTheNewOneRowAndColumnZeroIncluded)
{
    Object3D tree;
    tree.SetType(kObjectTree);
    // The link between object and cell has two sides: the object remembers its coordinates and the
    // cell lists the object. Both are set by hand here, as are the map code 9 and the blocked flag
    // that the moves must carry along.
    tree.SetCell(20, 20);
    World::Instance()->AddObjectToCell(20, 20, &tree);
    CellAt(20, 20).mapCode = 9;
    CellAt(20, 20).blocked = 1;
    // Row 0, column 0, the last cell and the first cell: the edges where a test for greater than
    // 0, or one against 63, would refuse a valid move.
    struct Move { u32 x, y; } moves[] = { { 30, 0 }, { 0, 30 }, { 63, 63 }, { 0, 0 } };
    u32 fromX = 20, fromY = 20;
    for (const Move& move : moves) {
        tree.PlaceOnCell(move.x, move.y);
        const std::string where = std::to_string(move.x) + "," + std::to_string(move.y);
        // The cell left behind must be wholly free: no object, not blocked and map code 0.
        EXPECT_TRUE(CellAt(fromX, fromY).objects.empty()) << where;
        EXPECT_EQ(CellAt(fromX, fromY).blocked, 0) << where;
        EXPECT_EQ(CellAt(fromX, fromY).mapCode, 0u) << where;
        ASSERT_EQ(CellAt(move.x, move.y).objects.size(), 1u) << where;
        EXPECT_EQ(CellAt(move.x, move.y).objects[0], &tree);
        EXPECT_EQ(CellAt(move.x, move.y).blocked, 1) << where;
        EXPECT_EQ(CellAt(move.x, move.y).mapCode, 9u) << where;
        EXPECT_EQ(tree.GetCellX(), move.x);
        EXPECT_EQ(tree.GetCellZ(), move.y);
        fromX = move.x;
        fromY = move.y;
    }
    // A cell outside the grid is refused whole: the tree stays where it is listed.
    for (const Move& outside : { Move{ 64, 3 }, Move{ 3, 64 }, Move{ 0xFFFFFFFF, 0 } }) {
        // 64 is the first index past the grid and 0xFFFFFFFF is -1 as an unsigned number. The tree
        // stays on (0, 0), the target of its last valid move.
        tree.PlaceOnCell(outside.x, outside.y);
        EXPECT_EQ(tree.GetCellX(), 0u);
        EXPECT_EQ(CellAt(0, 0).objects.size(), 1u);
    }
}

TEST_F(PlaceOnCellTest, AnythingButATreeIgnoresTheMoveAndAnObjectLeavesItsCellWhenDeleted)
{
    Object3D* cone = new Object3D(1.0f, 0.0f, 1.0f);
    cone->SetType(kObjectCone);
    cone->SetCell(10, 11);
    World::Instance()->AddObjectToCell(10, 11, cone);
    cone->PlaceOnCell(12, 12);
    EXPECT_EQ(cone->GetCellX(), 10u);
    EXPECT_FLOAT_EQ(cone->GetBody().position.x, 1.0f);
    EXPECT_TRUE(CellAt(12, 12).objects.empty());
    // The destructor takes the object out of its cell's list; otherwise the grid would keep a
    // dangling pointer.
    delete cone;
    EXPECT_TRUE(CellAt(10, 11).objects.empty());

    Object3D* stray = new Object3D;
    stray->SetCell(64, 64);
    delete stray;   // a cell outside the grid is not touched
}

// Models on a real device: an animated body with a walk of 1 s and a wave of 0.5 s, and a still one.
class Object3DAnimationTest : public SceneDeviceFixture
{
protected:
    void SetUp() override
    {
        SceneDeviceFixture::SetUp();
        const std::string triangle = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;";
        // At 100 ticks a second the walk carries Body 10 units along x in 1 s, and the wave
        // carries it 10 units along y in 0.5 s. The axis therefore tells which set plays and the
        // distance tells how far it has got.
        const std::string animated = "xof 0303txt 0032\nAnimTicksPerSecond { 100; }\n"
            "Frame Body { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; } Mesh { " + triangle + " } }\n"
            "AnimationSet Walk { Animation { {Body} AnimationKey { 2; 2; 0;3;0,0,0;;, 100;3;10,0,0;;; } } }\n"
            "AnimationSet Wave { Animation { {Body} AnimationKey { 2; 2; 0;3;0,0,0;;, 50;3;0,10,0;;; } } }\n";
        // Root is moved to (4, 5, 6) and Leg has no matrix of its own, so a parent's transform
        // reaching Leg would show in its position.
        const std::string still = "xof 0303txt 0032\nFrame Root { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, "
                                  "0,0,1,0, 4,5,6,1;; } Frame Leg { Mesh { " + triangle + " } } }\n";
        // Drops any archive opened before, so that both models come from the one made here.
        delete ResourceArchive::Instance();
        ASSERT_TRUE(OpenSceneArchive({ { "walker.x", animated }, { "still.x", still } }));
        ASSERT_EQ(m_walker.Load(device, "walker.x"), S_OK);
        ASSERT_EQ(m_still.Load(device, "still.x"), S_OK);
    }

    // The translation of the object's first frame, as its controller last wrote it.
    static D3DXVECTOR3 FramePosition(const Object3D& object)
    {
        // Needs an object with a model; the fourth row of the matrix holds the translation.
        const D3DXMATRIX& m = object.GetFrameRoot()->m_combined;
        return D3DXVECTOR3(m._41, m._42, m._43);
    }

    // The track that is enabled with full weight; -1 when none is.
    static int FullTrack(const Object3D& object)
    {
        // Two tracks take turns, one fading out while the other fades in. During a fade neither
        // has weight 1, so the result is -1. The object must have a controller.
        for (UINT track = 0; track < 2; ++track) {
            D3DXTRACK_DESC desc = {};
            object.GetController()->GetTrackDesc(track, &desc);
            if (desc.Enable && desc.Weight == 1.0f)
                return int(track);
        }
        return -1;
    }

    // Shared by the objects of a test, which are locals of the test body and so are gone before
    // the models.
    Mesh3D m_walker;
    Mesh3D m_still;
};

// A unit that has started its dying animation.
class DyingUnit : public Object3D
{
public:
    void FlagToDie() { m_dieAtAnimationEnd = true; }
};

TEST_F(Object3DAnimationTest, AnimatesAtTheSpeedOfItsType)
{
    // The factor multiplies the time passed to Animate: a castle given 0.1 s plays 0.3 s, which
    // puts the walk at x = 3.
    struct Case { int type; float factor; } cases[] = {
        { kObjectBully, 1 }, { kObjectBully + 3, 1 }, { kObjectFirstGrader, 2 }, { kObjectFirstGrader + 3, 2 },
        { kObjectSecondGrader, 3 }, { kObjectBall, 3 }, { kObjectCastle, 3 },
    };
    for (const Case& c : cases) {
        Object3D object;
        object.SetType(c.type);
        object.SetModel(&m_walker, 0);
        ASSERT_NE(object.GetController(), nullptr);
        // Two steps instead of one also show that the time adds up between calls.
        object.Animate(0.05f);
        object.Animate(0.05f);
        EXPECT_FLOAT_EQ(object.GetAnimationTime(), 0.1f * c.factor) << c.type;
        EXPECT_NEAR(FramePosition(object).x, 1.0f * c.factor, 1e-4f) << c.type;
    }
}

TEST_F(Object3DAnimationTest, ASetPlayedOnceReturnsToTheFirstSetOrHoldsAUnitFlaggedToDie)
{
    Object3D ball;
    ball.SetType(kObjectBall);
    ball.SetModel(&m_walker, 0);
    ball.PlayAnimation(1, 0.3f, false);
    EXPECT_FALSE(ball.IsLooping());
    const int onceTrack = FullTrack(ball);
    EXPECT_GE(onceTrack, 0) << "played once: switched at once, whatever the transition";
    ball.Animate(0.1f);
    // 0.1 s at the ball's factor of 3 is 0.3 s of the wave, and 0.3 / 0.5 * 10 = 6.
    EXPECT_NEAR(FramePosition(ball).y, 6.0f, 1e-4f) << "0.3 s of the wave";
    ball.Animate(0.1f);
    // The second step brings the wave to 0.6 s, past its end, so the ball is back in its looping
    // first set.
    EXPECT_TRUE(ball.IsLooping()) << "the wave ended at 0.5 s";
    EXPECT_TRUE(ball.IsAlive());

    DyingUnit troop;
    troop.SetType(kObjectSecondGrader);
    troop.SetModel(&m_walker, 0);
    troop.PlayAnimation(1, 0.0f, false);
    troop.FlagToDie();
    troop.Animate(0.1f);
    EXPECT_TRUE(troop.IsAlive());
    // At factor 3 this step passes the end of the wave and the next one goes on beyond it; the
    // troop must neither restart nor die in either.
    troop.Animate(0.1f);
    troop.Animate(0.1f);
    EXPECT_TRUE(troop.IsAlive()) << "the game removes a dying unit, not its drawing";
    EXPECT_FALSE(troop.IsLooping()) << "it holds the end of its last set";
}

TEST_F(Object3DAnimationTest, ATransitionOfZeroOrLessStillFades)
{
    for (float transition : { 0.0f, -1.0f }) {
        Object3D ball;
        ball.SetType(kObjectBall);
        ball.SetModel(&m_walker, 0);
        ball.Animate(2.0f);   // the start-up fade of a second is over
        const int before = FullTrack(ball);
        ball.PlayAnimation(1, transition, true);
        ball.Animate(0.001f);
        // The new set goes to the other track, 1 - before, and has full weight after a single
        // millisecond; the old track must be switched off, not just faded to 0.
        EXPECT_EQ(FullTrack(ball), 1 - before) << transition;
        D3DXTRACK_DESC old = {};
        ball.GetController()->GetTrackDesc(UINT(before), &old);
        EXPECT_FALSE(old.Enable) << transition;
    }
}

TEST_F(Object3DAnimationTest, AModelWithoutAnimationStaysStillAndAMissingSetChangesNothing)
{
    Object3D box;
    box.SetType(kObjectBox);
    box.SetModel(&m_still, 0);
    ASSERT_NE(box.GetFrameRoot(), nullptr);
    EXPECT_EQ(box.GetController(), nullptr);
    // Without a controller these three calls must do nothing, and the request to play once must
    // not clear the looping flag.
    box.PlayAnimation(1, 0.5f, false);
    box.Animate(0.5f);
    box.Update(0.5f);
    EXPECT_EQ(box.GetAnimationTime(), 0.0f);
    EXPECT_TRUE(box.IsLooping());
    const MeshFrame* leg = static_cast<const MeshFrame*>(box.GetFrameRoot()->pFrameFirstChild);
    ASSERT_NE(leg, nullptr);
    // Root stands at x = 4, so a 0 here shows that its transform has not been multiplied into
    // Leg's matrix, not even by the update above.
    EXPECT_FLOAT_EQ(leg->m_combined._41, 0.0f) << "the load-time combined matrix: the frame's own";

    Object3D walker;
    walker.SetType(kObjectBall);
    walker.SetModel(&m_walker, 0);
    // The walker has sets 0 and 1. A number beyond them must leave the current set and its looping
    // as they are.
    walker.PlayAnimation(7, 0.5f, false);
    EXPECT_TRUE(walker.IsLooping()) << "no set 7: the walk goes on";

    Object3D empty;
    empty.SetMesh(3, 0);   // no renderer, so no model list
    EXPECT_EQ(empty.GetFrameRoot(), nullptr);
}

}
