#include <filesystem>
#include <fstream>
#include <vector>

#include "scene/ParticleSystem.h"
#include "tests/scene/GraphicsFixture.h"

namespace {

class RenderSceneTest : public GraphicsFixture
{
};

TEST_F(RenderSceneTest, ShowsTheSkyTheTerrainAndTheOutlinedCastle)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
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
    const std::vector<D3DCOLOR> scene = RenderFrame(0.05f);
    const Box onCastle = ScreenBox(castle, 1.0f, 6);
    EXPECT_GT(CountChanged(ground, scene, onCastle), 100) << "the castle covers the ground under it";
    const Box aroundCastle = ScreenBox(castle, 1.0f, 80);
    EXPECT_GT(Count(scene, aroundCastle, IsBlack), 50) << "the outline shell shows round the models";
    const int changed = CountChanged(ground, scene, kWholeFrame);
    EXPECT_LT(changed, int(kRenderWidth * kRenderHeight) / 3) << "the models cover only part of the view";
    EXPECT_EQ(Count(scene, kWholeFrame, [](D3DCOLOR c) { return c == Graphics::kSkyColour; }), sky)
        << "the sky stays where nothing is drawn";
}

TEST_F(RenderSceneTest, AGraderWalkingInPlaceMovesBetweenFrames)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    Object3D* grader = MakeOnCell(column, row, kObjectSecondGrader);
    ASSERT_NE(grader->GetController(), nullptr);
    const Box body = ScreenBox(grader, 0.5f, 60);
    const std::vector<D3DCOLOR> first = RenderFrame(0.1f);
    const std::vector<D3DCOLOR> second = RenderFrame(0.1f);
    EXPECT_GT(CountChanged(first, second, body), 20) << "its limbs moved";
    const Box farCorner = { 0, 0, 60, 60 };
    EXPECT_EQ(CountChanged(first, second, farCorner), 0) << "the rest of the scene stands still";
}

TEST_F(RenderSceneTest, DeadEmittersGoInOnePassAndTheOneAfterThemStillAdvances)
{
    const std::vector<ParticleSystem*>& emitters = graphics->GetEmitters();
    graphics->SpawnDust(120.0f, 0.0f, 8.0f);
    graphics->SpawnDust(121.0f, 0.0f, 8.0f);
    ASSERT_EQ(emitters.size(), 2u);
    for (int frame = 0; frame < 500 && !(emitters[0]->IsDead() && emitters[1]->IsDead()); ++frame) {
        device->BeginScene();
        graphics->Render(0.0f);
        device->EndScene();
    }
    ASSERT_TRUE(emitters[0]->IsDead() && emitters[1]->IsDead());
    graphics->SpawnSparkle(120.0f, 1.0f, 8.0f);
    ParticleSystem* sparkle = emitters.back();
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
        fs::remove(fs::path("Assets"));
        fs::create_directories("Assets/Effects");
        fs::create_symlink(fs::path(VNH_RUN_DIR) / "Assets" / "xmap128.tga", "Assets/xmap128.tga");
        std::ofstream("Assets/Effects/toon.fx") << "#version 120\nvoid Main() { this is not glsl }\n";
        std::ofstream("Assets/Effects/newOutline.fx") << "#version 120\nuniform mat4 WorldViewProjMatrix;\n";
    }
};

TEST_F(ShaderFailureTest, ObjectsAreDrawnByTheFixedPipelineWithoutOutlines)
{
    EXPECT_FALSE(graphics->HasToonShader());
    EXPECT_FALSE(graphics->HasOutlineShader());
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    // The castle has no texture, so unlit it is white: paint the ground under it dark to see it.
    Terrain* terrain = graphics->GetTerrain();
    for (int y = -8; y <= 8; ++y)
        for (int x = -8; x <= 8; ++x)
            terrain->SetCellColour(int(column) + x, terrain->FlipIndex(int(row) + y), 0xFF203060);
    const std::vector<D3DCOLOR> ground = RenderFrame(0.0f);
    Object3D* castle = MakeOnCell(column, row, kObjectCastle);
    const std::vector<D3DCOLOR> scene = RenderFrame(0.05f);
    EXPECT_GT(CountChanged(ground, scene, ScreenBox(castle, 1.0f, 6)), 100) << "the castle is still drawn";
    EXPECT_EQ(Count(scene, kWholeFrame, IsBlack), 0) << "no outline pass without its shader";
}

}
