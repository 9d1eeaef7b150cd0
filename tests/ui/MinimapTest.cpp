/*
 * Pins the minimap's geometry, first by direct calls and then through mouse messages in a loaded
 * game. The map is a diamond on screen, so its bounds and points are held in turned coordinates,
 * screen x + y and x - y, where it becomes an upright square 143 units wide; half the sum and half
 * the difference of the pair give the screen point back. The first fixture sets terrain, scene and
 * map by hand, while the second turns the cell in the bully's move event back into a pixel. Both
 * axes are reversed for players 5001 and 5003, so the local player is set before converting.
 */
#include <cmath>

#include "core/EventNames.h"
#include "core/BullyCommandData.h"
#include "game/World.h"
#include "game/WorldScene.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "scene/Terrain.h"
#include "tests/ui/CommandRecorder.h"
#include "tests/ui/ScreenshotFixture.h"

// A terrain of 64 cells per side that draws and makes nothing.
class SideOnlyScene : public WorldScene
{
public:
    // Must equal kCells and the loaded map's width, because the expected pixels below are worked
    // out for 64 cells.
    u32 CellsPerSide() override { return 64; }
    void PaintCell(u32, u32, u32) override {}
    Object3D* CreateMapObject(u32, u32, int) override { return nullptr; }
    Object3D* CreateFlag(u32, u32, int) override { return nullptr; }
    void DeleteFlag(Object3D*) override {}
};

// The minimap of a 64-cell map on a 1024 x 768 back buffer, for a local player chosen by each test.
class Minimap : public UiFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because later lines use ui, and terrain and scene are in place
        // before LoadMap runs. If an ASSERT fails here, GoogleTest skips the test body but still
        // calls TearDown.
        UiFixture::SetUp();
        Terrain::Instance()->nCellsPerSide = kCells;
        Terrain::Instance()->fCellSize = 1.0f;
        WorldScene::Set(&m_scene);
        ASSERT_TRUE(World::Instance()->LoadMap(2)) << World::Instance()->GetLoadError();
        ASSERT_EQ(World::Instance()->GetWidth(), u32(kCells));
        ui->SetScreen(UIState::kHudScreen);
        ui->LayoutHud();
    }

    void TearDown() override
    {
        // World and terrain go while the scene is still set. The scene pointer is then withdrawn,
        // because m_scene is a member and dies with the fixture.
        delete World::Instance();
        delete Terrain::Instance();
        WorldScene::Set(nullptr);
        UiFixture::TearDown();
    }

    static constexpr int kCells = 64;
    SideOnlyScene m_scene;
};

TEST_F(Minimap, DiamondOfTheImageAtTheLowerRight)
{
    const ScreenSprite* image = ui->m_screenSprites.Get("minimap.png");
    EXPECT_EQ(image->pos.x, 844.0f);
    EXPECT_EQ(image->pos.y, 588.0f);
    Vector3 lo, hi;
    // The left corner (861, 677) becomes 1538 and 184, and the right corner (1004, 677) becomes
    // 1681 and 327, so each axis spans 143.
    ui->GetMinimapBounds(&lo, &hi);
    EXPECT_EQ(lo.x, 861.0f + 677.0f);
    EXPECT_EQ(lo.y, 861.0f - 677.0f);
    EXPECT_EQ(hi.x, 1004.0f + 677.0f);
    EXPECT_EQ(hi.y, 1004.0f - 677.0f);
}

TEST_F(Minimap, CellsUnderTheMouseAreMirroredForBlueAndYellow)
{
    // For player 5000 the column is (x + y - 1538) / 143 * 64 and the row is (x - y - 184) / 143 *
    // 64. The bottom corner gives 1681, hence column 64, which is clamped to 63. Player 5003 sees
    // that corner as 63 - 63 = 0 and 63 - 0 = 63. In the fourth case the bare point would fall in
    // column 61, so the expected 63 depends on the centre flag.
    struct Case { int player; float x, y; bool centre; bool hit; int column, row; } cases[] = {
        { 5000, 861.0f, 677.0f, false, true, 0, 0 },          // left corner
        { 5002, 932.5f, 748.5f, false, true, 63, 0 },         // bottom corner, clamped
        { 5000, 932.5f, 605.5f, false, true, 0, 63 },         // top corner, clamped
        { 5000, 930.0f, 745.0f, true, true, 63, 0 },          // under the frame: clamped inside the grid
        { 5001, 861.0f, 677.0f, false, true, 63, 63 },
        { 5003, 932.5f, 748.5f, false, true, 0, 63 },
        { 5000, 850.0f, 595.0f, false, false, -1, -1 },       // inside the image, outside the diamond
        { 5000, 840.0f, 677.0f, false, false, -1, -1 },       // left of the image
    };
    for (const Case& c : cases) {
        App::Instance()->SetLocalPlayerId(c.player);
        // Starting from -1 lets the miss cases check that no cell is reported.
        int column = -1, row = -1;
        EXPECT_EQ(ui->MinimapHitTest(c.x, c.y, &column, &row, c.centre), c.hit) << c.player << " " << c.x << "," << c.y;
        EXPECT_EQ(column, c.column) << c.player << " " << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.player << " " << c.x << "," << c.y;
    }
    EXPECT_TRUE(ui->MinimapHitTest(900.0f, 677.0f, nullptr, nullptr, true)) << "a hit without cells asked for";
    EXPECT_EQ(std::wstring(ui->m_hintDialog.GetText()), ui->GetHelpText(77)) << "a hit shows the minimap's help";
    // Emptied because the hit above left its help text here, which would hide whether the miss
    // writes anything.
    ui->m_hintDialog.SetText(L"");
    EXPECT_FALSE(ui->MinimapHitTest(850.0f, 595.0f, nullptr, nullptr, false));
    EXPECT_STREQ(ui->m_hintDialog.GetText(), L"") << "a miss shows nothing";
}

TEST_F(Minimap, ObjectsBecomeDotsOutlinesAndSquaresInTheirColours)
{
    App::Instance()->SetLocalPlayerId(5000);
    // With cells one unit wide, 32.5 is the centre of cell 32. The tower is half-way along x and
    // the bully half-way along z, so a mix-up of the axes would show.
    Object3D troop(0.5f, 0.0f, 0.5f), tower(32.5f, 0.0f, 0.5f), bully(0.5f, 0.0f, 32.5f);
    troop.SetType(34);
    tower.SetType(15);
    bully.SetType(32);
    mapVertex dot, outline[4];

    // The result tells which output to read: true for the single dot, false for the four outline
    // corners.
    ASSERT_TRUE(ui->MinimapObjectGeometry(&troop, &dot, outline));
    EXPECT_EQ(dot.colour, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(dot.x, 861.0f) << "cell (0, 0) sits on the left corner";
    EXPECT_FLOAT_EQ(dot.y, 677.0f);

    ASSERT_FALSE(ui->MinimapObjectGeometry(&tower, &dot, outline));
    // Column 32 of 64 lies half-way along the lower left edge.
    const float x = 861.0f + 71.5f * 0.5f, y = 677.0f + 71.5f * 0.5f;
    const float towerCorners[4][2] = { { x, y - 1 }, { x - 1, y }, { x, y + 1 }, { x + 1, y } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(outline[i].x, towerCorners[i][0]) << i;
        EXPECT_FLOAT_EQ(outline[i].y, towerCorners[i][1]) << i;
        EXPECT_EQ(outline[i].colour, 0xFF00FF00u);
    }

    ASSERT_FALSE(ui->MinimapObjectGeometry(&bully, &dot, outline));
    // Moving along z goes up the screen: 71.5 * 0.5 = 35.75 to the right of the left corner and as
    // much above it, at (896.75, 641.25).
    const float bx = 861.0f + 71.5f * 0.5f, by = 677.0f - 71.5f * 0.5f;
    const float bullyCorners[4][2] = { { bx - 2, by - 2 }, { bx - 2, by + 2 }, { bx + 2, by + 2 }, { bx + 2, by - 2 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(outline[i].x, bullyCorners[i][0]) << i;
        EXPECT_FLOAT_EQ(outline[i].y, bullyCorners[i][1]) << i;
        EXPECT_EQ(outline[i].colour, 0xFFFFFF00u);
    }
}

TEST_F(Minimap, WorldPointsAndClicksAgreeOnEverySide)
{
    for (int player : { 5000, 5001, 5002, 5003 }) {
        App::Instance()->SetLocalPlayerId(player);
        for (int cell : { 0, 17, 63 }) {
            // Column and row differ in each pair, for example 17 and 46, so swapped or wrongly
            // mirrored axes cannot pass unnoticed.
            Vector3 p(float(cell) + 0.5f, 0.0f, float(63 - cell) + 0.5f);
            ui->MinimapWorldToMap(p);
            const float x = (p.x + p.y) * 0.5f, y = (p.x - p.y) * 0.5f;
            // A point a little inside its cell's corner picks that cell back.
            int column = -1, row = -1;
            // One pixel to the right adds 1 to both x + y and x - y. That is less than a cell's
            // 143 / 64 = 2.23, so the point leaves the cell's edge without reaching the next cell.
            ASSERT_TRUE(ui->MinimapHitTest(x + 1.0f, y, &column, &row, false)) << player << " " << cell;
            EXPECT_EQ(column, cell) << player;
            EXPECT_EQ(row, 63 - cell) << player;
        }
    }
}

// A loaded single-player game driven through the window's messages as the program receives them: the input
// module asks the real minimap for the cell under the mouse, on every side.
class MinimapClicks : public Screenshot
{
protected:
    void ListenForBullyMoves()
    {
        EventManager::Instance()->RegisterHandler(
            Events::MoveBully, new EventHandler<MinimapClicks>(this, &MinimapClicks::OnMoveBully));
    }

    bool OnMoveBully(Event* e)
    {
        const BullyCommandData* move = static_cast<const BullyCommandData*>(e->GetData());
        m_bullyCells.push_back({ move->x, move->y });
        return true;
    }

    // The screen point of a grid cell's corner on the minimap.
    POINT MapPointOfGridCell(s32 column, s32 row)
    {
        const Terrain* terrain = Terrain::Instance();
        // Grid rows count from the opposite edge to world z, hence the flipped centre for the row
        // only. The result depends on the local player at the time of the call.
        Vector3 p(terrain->CellCenter(column), 0.0f, terrain->FlippedCellCenter(row));
        ui->MinimapWorldToMap(p);
        return { LONG(std::lround((p.x + p.y) * 0.5f)), LONG(std::lround((p.x - p.y) * 0.5f)) };
    }

    std::vector<std::pair<s32, s32>> m_bullyCells;
};

TEST_F(MinimapClicks, LeftClickPutsTheFrameUnderTheMouseAndRightClickSendsTheBullyThereOnEverySide)
{
    StartSinglePlayerGame();
    ASSERT_TRUE(g_gameLoaded);
    ListenForBullyMoves();
    // One cell of the 143-pixel diagonal, across both axes, and a pixel for rounding.
    const float cellPixels = 143.0f / float(World::Instance()->GetWidth());
    // On a 64-cell map this allows 2.23 * 1.5 + 1, about 4.35 pixels.
    const float nearEnough = cellPixels * 1.5f + 1.0f;
    const POINT points[] = { { 880, 677 }, { 932, 640 }, { 950, 700 }, { 920, 720 } };
    for (int side : { 5000, 5001, 5002, 5003 }) {
        App::Instance()->SetLocalPlayerId(side);
        for (const POINT& point : points) {
            Deliver(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
            Deliver(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
            Deliver(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
            mapVertex frame[4];
            ui->MinimapViewFrame(frame, 8.5f, 10.5f, 0);
            // Opposite corners average to the frame's centre, whatever its size.
            const float x = (frame[0].x + frame[2].x) * 0.5f, y = (frame[0].y + frame[2].y) * 0.5f;
            EXPECT_NEAR(x, float(point.x), nearEnough) << "side " << side << " at " << point.x << "," << point.y;
            EXPECT_NEAR(y, float(point.y), nearEnough) << "side " << side << " at " << point.x << "," << point.y;

            // Cleared for each click, so that the count of one below belongs to this click alone.
            m_bullyCells.clear();
            Deliver(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
            Deliver(WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
            // The move is looked for only after the turns have run. The ASSERT that follows also
            // guards the access to element 0.
            CommandRecorder::RunTurns();
            ASSERT_EQ(m_bullyCells.size(), 1u) << "side " << side;
            const POINT bully = MapPointOfGridCell(m_bullyCells[0].first, m_bullyCells[0].second);
            EXPECT_NEAR(float(bully.x), float(point.x), nearEnough) << "side " << side << ": the bully's cell";
            EXPECT_NEAR(float(bully.y), float(point.y), nearEnough) << "side " << side << ": the bully's cell";
        }
    }
}
