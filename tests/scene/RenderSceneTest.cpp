/*
 * Renders small scenes on a device and judges them by counting pixels in a frame or between two
 * frames, and checks what a frame does to animation, collisions and particles. Objects are placed
 * relative to a middle cell of the view, and a frame of bare ground often serves as the baseline.
 * A second fixture swaps in shader files that fail to compile before the renderer starts, and
 * checks the traces, the log and the drawing that remains.
 */
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/PositionEventData.h"
#include "scene/MeshAllocator.h"
#include "scene/ParticleSystem.h"
#include "scene/Physics.h"
#include "tests/scene/GraphicsFixture.h"

namespace {

// Keeps the position of every "Collision" event dispatched.
class CollisionRecorder : public IEventHandler
{
public:
    // The positions go into the caller's vector, which must outlive any tick that can still
    // dispatch a collision.
    explicit CollisionRecorder(std::vector<Vector3>* positions) : m_positions(positions) {}

    bool HandleEvent(Event* event) override
    {
        // The cast is unchecked, so this handler may be registered only for events that carry a
        // PositionEventData.
        m_positions->push_back(static_cast<PositionEventData*>(event->GetData())->m_position);
        return false;
    }

private:
    std::vector<Vector3>* m_positions;
};

class RenderSceneTest : public GraphicsFixture
{
protected:
    void TearDown() override
    {
        // Not every test needs the event manager, so its existence is checked first. It is deleted
        // before the base class takes down the rest.
        if (EventManager::Exists())
            delete EventManager::Instance();
        GraphicsFixture::TearDown();
    }
};

TEST_F(RenderSceneTest, ShowsTheSkyTheTerrainAndTheOutlinedCastle)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    // This frame without objects is the baseline. As it holds no black pixel, black in the later
    // frame can be put down to the outlines, and its sky count must come out the same again.
    const std::vector<D3DCOLOR> ground = RenderFrame(0.0f);
    EXPECT_EQ(Count(ground, kWholeFrame, IsBlack), 0) << "nothing black without objects";
    const int sky = Count(ground, kWholeFrame, [](D3DCOLOR c) { return c == Graphics::kSkyColour; });
    EXPECT_GT(sky, 0) << "the start view looks past the map's corner";
    EXPECT_LT(sky, int(kRenderWidth * kRenderHeight) / 2) << "most of the view is terrain";
    const Box middle = Around(int(kRenderWidth) / 2, int(kRenderHeight) / 2, 4);
    EXPECT_EQ(Count(ground, middle, [](D3DCOLOR c) { return c == Graphics::kSkyColour; }), 0);

    Object3D* castle = MakeOnCell(column, row, kObjectCastle);
    MakeOnCell(column + 4, row, kObjectTree);
    MakeOnCell(column - 3, row + 2, kObjectAttackTower);
    MakeOnCell(column + 2, row - 3, kObjectSlowTower + 1);
    MakeOnCell(column - 2, row - 2, kObjectSecondGrader);
    graphics->FillQuadTrees();
    const std::vector<D3DCOLOR> scene = RenderFrame(0.05f);
    const Box onCastle = ScreenBox(castle, 1.0f, 6);
    EXPECT_GT(CountChanged(ground, scene, onCastle), 100) << "the castle covers the ground under it";
    // The box above keeps close to the castle to see its body; this one reaches 80 pixels out,
    // where the outline round it and nearby models falls.
    const Box aroundCastle = ScreenBox(castle, 1.0f, 80);
    EXPECT_GT(Count(scene, aroundCastle, IsBlack), 50) << "the outline shell shows round the models";
    const int changed = CountChanged(ground, scene, kWholeFrame);
    EXPECT_LT(changed, int(kRenderWidth * kRenderHeight) / 3) << "the models cover only part of the view";
    EXPECT_EQ(Count(scene, kWholeFrame, [](D3DCOLOR c) { return c == Graphics::kSkyColour; }), sky)
        << "the sky stays where nothing is drawn";
}

// An object over a frame tree the test builds: A with child C, and A's sibling B with child D.
class FrameTreeObject : public Object3D
{
public:
    FrameTreeObject()
    {
        MeshFrame* frames[] = { &a, &b, &c, &d };
        for (int i = 0; i < 4; ++i) {
            // Each frame gets its own x translation as a marker: A 1, B 2, C 3 and D 4.
            D3DXMatrixTranslation(&frames[i]->m_combined, float(i + 1), 0.0f, 0.0f);
            frames[i]->TransformationMatrix = frames[i]->m_combined;
        }
        a.pFrameSibling = &b;
        a.pFrameFirstChild = &c;
        b.pFrameFirstChild = &d;
        m_frameRoot = &a;
    }
    // The frames are members of this object and not heap allocations. Clearing the root here,
    // before the base destructor runs, keeps that destructor from reaching frames that are already
    // gone.
    ~FrameTreeObject() override { m_frameRoot = nullptr; }

    MeshFrame a = {}, b = {}, c = {}, d = {};
};

// Each frame is drawn, then its sibling's tree, then its children: A, B, D, C. The last world matrix set
// tells the order apart from children first (A, C, B, D).
TEST_F(RenderSceneTest, FramesAreDrawnSiblingFirstThenChild)
{
    FrameTreeObject object;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    object.Draw(identity, identity, identity, Object3D::Paint::kMaterials);
    D3DMATRIX last = {};
    ASSERT_EQ(device->GetTransform(D3DTS_WORLD, &last), D3D_OK);
    // Element _41 is the x translation of the last frame drawn. Sibling first ends at C with 3,
    // while children first would end at D with 4.
    EXPECT_FLOAT_EQ(last._41, 3.0f) << "C, the root's child, comes last";
}

TEST_F(RenderSceneTest, AGraderWalkingInPlaceMovesBetweenFrames)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    Object3D* grader = MakeOnCell(column, row, kObjectSecondGrader);
    ASSERT_NE(grader->GetController(), nullptr);
    // The counts compare two frames drawn one after the other, so a change can only come from the
    // 0.1 that passes in between. The corner box shows that the camera and the ground held still.
    const Box body = ScreenBox(grader, 0.5f, 60);
    const std::vector<D3DCOLOR> first = RenderFrame(0.1f);
    const std::vector<D3DCOLOR> second = RenderFrame(0.1f);
    EXPECT_GT(CountChanged(first, second, body), 20) << "its limbs moved";
    const Box farCorner = { 0, 0, 60, 60 };
    EXPECT_EQ(CountChanged(first, second, farCorner), 0) << "the rest of the scene stands still";
}

// A troop that exists at load is filed in one tree only, so it animates by the frame time once per pass, like
// one made later; a still object that dies leaves the static tree with the render set.
TEST_F(RenderSceneTest, FillingTheTreesFilesEachObjectOnce)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    Object3D* early = MakeOnCell(column, row, kObjectFirstGrader);
    Object3D* tree = MakeOnCell(column + 3, row, kObjectTree);
    graphics->FillQuadTrees();
    Object3D* late = MakeOnCell(column - 3, row, kObjectFirstGrader);
    RenderFrame(0.1f);
    // Without this check the comparison below would also pass if neither troop were animated. If
    // the early one were filed in two trees, it would advance twice in the pass and read 0.2
    // against 0.1.
    EXPECT_GT(late->GetAnimationTime(), 0.0f);
    EXPECT_FLOAT_EQ(early->GetAnimationTime(), late->GetAnimationTime());

    float x = 0, z = 0, half = 0;
    EXPECT_TRUE(graphics->GetStaticTree().FindNode(tree, &x, &z, &half));
    EXPECT_FALSE(graphics->GetStaticTree().FindNode(early, &x, &z, &half)) << "the rebuild files it every pass";
    tree->Kill();
    // Kill only marks the object; this call takes it out of the render set and the static tree.
    // The troops were never in that tree, so nothing is left in it.
    graphics->RemoveDeadObjects();
    EXPECT_EQ(graphics->GetStaticTree().ObjectCount(), 0);
}

// A projectile one and a half units short of a tower, flying at it, meets it in the scene pass's collision
// pass; flying away it meets nothing.
TEST_F(RenderSceneTest, AProjectileFlyingIntoATowerPostsCollision)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    Physics::Instance()->BuildCollisionTable();
    std::vector<Vector3> collisions;
    EventManager::Instance()->RegisterHandler(Events::Collision, new CollisionRecorder(&collisions));
    Object3D* tower = MakeOnCell(column, row, kObjectAttackTower);
    const Vector3 towerAt = tower->GetBody().position;
    // The order of the cases matters: the first shot is killed and removed at the end of its turn,
    // while the one flying away is left in the scene, so it has to come last.
    struct Case { const char* what; float speed; size_t collisions; } cases[] = {
        { "towards the tower", 2.0f, 1 }, { "away from it", -2.0f, 0 },
    };
    for (const Case& c : cases) {
        collisions.clear();
        Object3D* shot = nullptr;
        graphics->CreateObject(towerAt.x - 1.5f, towerAt.y, towerAt.z, kObjectProjectile, false, &shot, 0);
        ASSERT_NE(shot, nullptr);
        shot->GetBody().heading = Vector3(c.speed, 0.0f, 0.0f);
        shot->SetTarget(tower);
        RenderFrame(0.0f);
        // The pass in RenderFrame queues the event, and the recorder sees it only once the event
        // manager ticks.
        EventManager::Instance()->Tick(1e9f);
        ASSERT_EQ(collisions.size(), c.collisions) << c.what;
        if (c.collisions == 0) {
            EXPECT_EQ(shot->GetTarget(), tower) << c.what;
            continue;
        }
        EXPECT_LT(shot->GetBody().heading.x, 0.0f) << "bounced back";
        EXPECT_EQ(shot->GetTarget(), nullptr);
        EXPECT_NEAR(collisions[0].x, shot->GetBody().position.x, 1e-5f) << "the sound plays where they met";
        EXPECT_LT(collisions[0].x, towerAt.x);
        shot->Kill();
        graphics->RemoveDeadObjects();
    }
}

TEST_F(RenderSceneTest, DeadEmittersGoInOnePassAndTheOneAfterThemStillAdvances)
{
    // This is a reference to the renderer's live list, so its size and elements change with every
    // spawn and frame below.
    const std::vector<ParticleSystem*>& emitters = graphics->GetEmitters();
    graphics->SpawnDust(120.0f, 0.0f, 8.0f);
    graphics->SpawnDust(121.0f, 0.0f, 8.0f);
    ASSERT_EQ(emitters.size(), 2u);
    // The limit of 500 frames turns an emitter that never dies into a failed assertion instead of
    // an endless loop. The loop ends in the frame where both are dead, while they are still in the
    // list.
    for (int frame = 0; frame < 500 && !(emitters[0]->IsDead() && emitters[1]->IsDead()); ++frame) {
        device->BeginScene();
        graphics->Render(0.0f);
        device->EndScene();
    }
    ASSERT_TRUE(emitters[0]->IsDead() && emitters[1]->IsDead());
    graphics->SpawnSparkle(120.0f, 1.0f, 8.0f);
    ParticleSystem* sparkle = emitters.back();
    // The list now holds two dead emitters followed by the sparkle. One frame must drop both and
    // still advance the sparkle; a loop that skipped the element after a removal would leave its
    // age behind. The frame time is 0, so the age can come only from the fixed step.
    RenderFrame(0.0f);
    ASSERT_EQ(emitters, std::vector<ParticleSystem*>{ sparkle });
    ASSERT_FALSE(sparkle->GetParticles().empty());
    EXPECT_FLOAT_EQ(sparkle->GetParticles().front().age, kParticleStep) << "advanced by the fixed step";

    graphics->OnLostDevice();
    EXPECT_TRUE(emitters.empty());
}

class ShaderFailureTest : public GraphicsFixture
{
protected:
    // Assets with shader files that do not compile, beside the real height map.
    void PrepareAssets() override
    {
        namespace fs = std::filesystem;
        // If Assets is a symbolic link, remove deletes the link and leaves its target alone, so
        // the new folder can take its name.
        fs::remove(fs::path("Assets"));
        fs::create_directories("Assets/Effects");
        fs::create_symlink(fs::path(VNH_RUN_DIR) / "Assets" / "xmap128.tga", "Assets/xmap128.tga");
        std::ofstream("Assets/Effects/toon.fx") << "#version 120\nvoid Main() { this is not glsl }\n";
        // This file is well formed as far as it goes but has no main function, so it fails for a
        // different reason than the first.
        std::ofstream("Assets/Effects/newOutline.fx") << "#version 120\nuniform mat4 WorldViewProjMatrix;\n";
        // Only one capture of the error stream can be active at a time, so each test of this
        // fixture has to collect it, even when it ignores the text.
        testing::internal::CaptureStderr();   // the traces, which the renderer's start writes
    }
};

TEST_F(ShaderFailureTest, EachShaderThatFailsIsTracedFromTheProjectFolderAndLogged)
{
    const std::string traces = testing::internal::GetCapturedStderr();
    EXPECT_NE(traces.find("scene/Graphics.cpp("), std::string::npos) << traces;
    EXPECT_EQ(traces.find(VNH_SOURCE_DIR), std::string::npos) << "no path of the building machine: " << traces;
    const std::string log = ReadText("LOG.html");
    // The log is searched for the names with backslashes, although the files were written with
    // forward slashes.
    for (const char* shader : { "Assets\\Effects\\toon.fx", "Assets\\Effects\\newOutline.fx" })
        EXPECT_NE(log.find(shader), std::string::npos) << shader << " in " << log;
    EXPECT_NE(log.find("could not be made"), std::string::npos) << log;
}

TEST_F(ShaderFailureTest, ObjectsAreDrawnByTheFixedPipelineWithoutOutlines)
{
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(graphics->HasToonShader());
    EXPECT_FALSE(graphics->HasOutlineShader());
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    // The castle has no texture, so unlit it is white: paint the ground under it dark to see it.
    Terrain* terrain = graphics->GetTerrain();
    // The painted block is 17 by 17 cells centred on the castle's cell. The row is offset first
    // and flipped afterwards, as the terrain counts its rows the other way. The baseline frame has
    // to come after the painting, or the new colours would count as changes.
    for (int y = -8; y <= 8; ++y)
        for (int x = -8; x <= 8; ++x)
            terrain->SetCellColour(int(column) + x, terrain->FlipIndex(int(row) + y), 0xFF203060);
    const std::vector<D3DCOLOR> ground = RenderFrame(0.0f);
    Object3D* castle = MakeOnCell(column, row, kObjectCastle);
    graphics->FillQuadTrees();
    const std::vector<D3DCOLOR> scene = RenderFrame(0.05f);
    EXPECT_GT(CountChanged(ground, scene, ScreenBox(castle, 1.0f, 6)), 100) << "the castle is still drawn";
    EXPECT_EQ(Count(scene, kWholeFrame, IsBlack), 0) << "no outline pass without its shader";
}

}
