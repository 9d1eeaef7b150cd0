/*
 * Renders a loaded map on a real device and judges the scene pass by the pixels it leaves, the
 * contents of the render set and the animation state of single objects. What the renderer asks of
 * the interface or the player is answered by a link object, whose fields a test sets before the
 * frame it examines. Tests that need a visible cell ask the camera for the one nearest the middle
 * of the frame instead of fixing its coordinates. A frame with a time step of 0 serves as a still
 * picture, one of 0.1 s shows what moves.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "game/WorldScene.h"
#include "scene/GraphicsLink.h"
#include "tests/scene/GraphicsFixture.h"

namespace {

// The interface's and the player's answers, as a test sets them.
class TestLink : public GraphicsLink
{
public:
    // As a fixture member the link registers itself before SetUp makes the renderer and is cleared
    // after TearDown has deleted it, so no frame of these tests runs without it.
    TestLink() { GraphicsLink::Set(this); }
    ~TestLink() override { GraphicsLink::Set(nullptr); }

    bool BuildToolOn() override { return buildTool; }
    int WallClicks() override { return wallClicks; }
    // One single cell, in grid coordinates, can be out of reach. The default pair matches no cell
    // of a map, so the whole map is then in reach.
    bool InBuildRadius(u32 x, u32 y) override { return !(x == outOfReach.first && y == outOfReach.second); }
    CellList WallLine(u32, u32) override { return wallLine; }
    // Compared by address; while deadBully is null, a real bully counts as alive.
    bool BullyIsAlive(const Object3D* bully) override { return bully != deadBully; }
    Object3D* MakeUnit(float, float, float, int, u32) override { return nullptr; }

    bool buildTool = false;
    int wallClicks = 0;
    std::pair<u32, u32> outOfReach = { 0xFFFFFFFF, 0xFFFFFFFF };
    CellList wallLine;
    const Object3D* deadBully = nullptr;
};

// Adds map 2 to the renderer of the base class, which gives the tests cells with map codes,
// blocked flags and objects.
class GraphicsTest : public GraphicsFixture
{
protected:
    // True when the render set holds this very object (its own count is by type).
    bool InRenderSet(const Object3D* object) const
    {
        const Graphics::ObjectSet& set = graphics->GetRenderSet();
        return std::find(set.begin(), set.end(), object) != set.end();
    }

    void SetUp() override
    {
        // The renderer has to exist first, because loading the map puts its objects into the
        // render set.
        GraphicsFixture::SetUp();
        ASSERT_TRUE(World::Instance()->LoadMap(2)) << World::Instance()->GetLoadError();
    }

    // Cells are stored by row, so y comes first in the index although x is the first argument.
    Cell& GridCell(u32 x, u32 y) { return World::Instance()->GetCells()[y][x]; }

    // The first grid row whose cell in the column the camera cannot see; the terrain's size when there is none.
    u32 UnseenRow(u32 column)
    {
        // Tries the rows upward from 0 with a sphere on the cell's centre at ground level and
        // stops at the first one the frustum rejects. These are grid rows, so the world z comes
        // from the flipped centre. A caller must compare the result with nCellsPerSide before
        // using it as a cell.
        Terrain* terrain = graphics->GetTerrain();
        const float x = terrain->CellCenter(int(column));
        u32 row = 0;
        while (row < terrain->nCellsPerSide
               && graphics->GetCamera().SphereInFrustum(x, 0.0f, terrain->FlippedCellCenter(int(row)), kUnseenMargin))
            ++row;
        return row;
    }

    // A unit of radius 1 on this column's centre straddles the root's centre line x = 64.
    static constexpr u32 kRootLineColumn = 63;
    // Wider than any unit's sphere and its height above the ground.
    static constexpr float kUnseenMargin = 4.0f;

    // The outline colours are matched exactly, alpha included, so a merely similar pixel of the
    // ground or a model does not count.
    static bool IsGreen(D3DCOLOR c) { return c == Graphics::kFreeCellColour; }
    static bool IsRed(D3DCOLOR c) { return c == Graphics::kBlockedCellColour; }

    TestLink link;
};

TEST_F(GraphicsTest, TheWorldGridMakesItsMapObjectsAndFlagsThroughTheFactory)
{
    World* world = World::Instance();
    int listed = 0;
    for (u32 y = 0; y < world->GetHeight(); ++y)
        for (u32 x = 0; x < world->GetWidth(); ++x)
            for (Object3D* object : GridCell(x, y).objects) {
                ++listed;
                EXPECT_EQ(object->GetCellX(), x);
                EXPECT_EQ(object->GetCellZ(), y);
                EXPECT_EQ(object->GetType(), MapCodeToObjectType(GridCell(x, y).mapCode));
                EXPECT_TRUE(InRenderSet(object));
            }
    EXPECT_GT(listed, 0) << "the real map has its castles and trees";
    // An object listed in two cells would already have failed the coordinate check, so equal
    // counts mean that the render set holds the listed map objects and nothing else.
    EXPECT_EQ(size_t(listed), graphics->GetRenderSet().size());

    Object3D* flag = WorldScene::Get()->CreateFlag(12, 13, kObjectWaypointFlag);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->GetType(), kObjectWaypointFlag);
    EXPECT_FALSE(InRenderSet(flag));
    WorldScene::Get()->DeleteFlag(flag);
}

TEST_F(GraphicsTest, TheHoverOutlineShowsWhereThePlayerMayBuild)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    ASSERT_FALSE(GridCell(column, row).blocked) << "the middle of the start view is open ground";
    Terrain* terrain = graphics->GetTerrain();
    // The hover cell is set with the mesh's row, which runs against the grid's row; the build
    // radius and the cell's blocked flag below use the grid row.
    const u32 meshRow = u32(terrain->FlipIndex(int(row)));
    // Without placement mode, or with column 500 beyond the terrain, no outline appears. Otherwise
    // a blocked cell is red with or without the build tool, while the radius counts only with the
    // tool on: out of reach, a flag's cell stays green and a building's turns red.
    struct Case {
        const char* what;
        bool placement, tool, reachable, blocked;
        u32 hoverColumn;
        bool green, red;
    } cases[] = {
        { "placement off", false, false, true, false, column, false, false },
        { "placing a flag", true, false, true, false, column, true, false },
        { "placing a flag on a blocked cell", true, false, true, true, column, false, true },
        { "a flag outside the build radius", true, false, false, false, column, true, false },
        { "building in reach", true, true, true, false, column, true, false },
        { "building on a blocked cell in reach", true, true, true, true, column, false, true },
        { "building out of reach", true, true, false, false, column, false, true },
        { "a cell outside the terrain", true, true, true, false, 500, false, false },
    };
    for (const Case& c : cases) {
        // Each case sets the whole state anew, so none depends on the one before it.
        graphics->SetPlacementMode(c.placement);
        graphics->SetHoverCell(c.hoverColumn, meshRow);
        link.buildTool = c.tool;
        link.outOfReach = c.reachable ? std::make_pair(0xFFFFFFFFu, 0xFFFFFFFFu) : std::make_pair(column, row);
        GridCell(column, row).blocked = c.blocked;
        const std::vector<D3DCOLOR> frame = RenderFrame(0.0f);
        // Comparing yes with yes and no with no also catches an outline drawn in the wrong colour
        // or in both.
        EXPECT_EQ(Count(frame, kWholeFrame, IsGreen) > 0, c.green) << c.what;
        EXPECT_EQ(Count(frame, kWholeFrame, IsRed) > 0, c.red) << c.what;
    }
}

TEST_F(GraphicsTest, TheWallPreviewOutlinesEachCellOfTheLine)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    graphics->SetPlacementMode(true);
    graphics->SetHoverCell(500, 0);   // the hover cell itself draws nothing
    link.buildTool = true;
    // Three neighbouring cells of one grid row, of which the last is put out of reach, so both
    // colours must appear in the same frame.
    link.wallLine = { { column, row }, { column + 1, row }, { column + 2, row } };
    link.outOfReach = { column + 2, row };
    EXPECT_EQ(Count(RenderFrame(0.0f), kWholeFrame, IsGreen), 0) << "no line before the first click";
    link.wallClicks = 1;
    const std::vector<D3DCOLOR> frame = RenderFrame(0.0f);
    EXPECT_GT(Count(frame, kWholeFrame, IsGreen), 0);
    EXPECT_GT(Count(frame, kWholeFrame, IsRed), 0) << "the last cell is out of reach";
}

TEST_F(GraphicsTest, ABullyWithoutVitalityIsNeitherDrawnNorAnimated)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    // Taken before the bully exists: the picture that a frame with an undrawn bully has to match
    // pixel for pixel.
    const std::vector<D3DCOLOR> ground = RenderFrame(0.0f);
    Object3D* bully = MakeOnCell(column, row, kObjectBully);
    link.deadBully = bully;
    const std::vector<D3DCOLOR> frame = RenderFrame(0.1f);
    EXPECT_EQ(CountChanged(ground, frame, kWholeFrame), 0);
    EXPECT_EQ(bully->GetAnimationTime(), 0.0f);
    EXPECT_TRUE(InRenderSet(bully)) << "it stays in the render set";
    link.deadBully = nullptr;
    // The same bully, now alive, must change more than 20 pixels near its body, which shows that
    // the cell was in view all along.
    EXPECT_GT(CountChanged(ground, RenderFrame(0.1f), ScreenBox(bully, 0.5f, 40)), 20);
    EXPECT_GT(bully->GetAnimationTime(), 0.0f);
}

// Troops go through the dynamic tree and flags through the static one; only the frame set animates a troop and
// turns a flag. The root's centre line is kept by a node the camera always sees, so there the object's own
// sphere decides.
TEST_F(GraphicsTest, OnlyObjectsInViewAnimate)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    const u32 unseenRow = UnseenRow(kRootLineColumn);
    ASSERT_LT(unseenRow, graphics->GetTerrain()->nCellsPerSide) << "part of the root's line lies out of view";
    struct Case { const char* what; int type; u32 column, row; bool inView; } cases[] = {
        { "a troop in view", kObjectFirstGrader, column, row, true },
        { "a troop at the far base", kObjectFirstGrader, 2, 2, false },
        { "a troop on the root's line out of view", kObjectFirstGrader, kRootLineColumn, unseenRow, false },
        { "a flag in view", kObjectWaypointFlag, column + 2, row, true },
        { "a flag at the far base", kObjectWaypointFlag, 2, 4, false },
        { "a flag on the root's line out of view", kObjectWaypointFlag, kRootLineColumn, unseenRow, false },
    };
    std::vector<Object3D*> objects;
    for (const Case& c : cases)
        objects.push_back(MakeOnCell(c.column, c.row, c.type));
    graphics->FillQuadTrees();
    RenderFrame(0.1f);
    for (size_t i = 0; i < objects.size(); ++i) {
        // A troop shows movement in its animation time and a flag in its spin; both start at 0, so
        // either one above 0 means the object was updated.
        const bool moved = objects[i]->GetAnimationTime() > 0.0f || objects[i]->GetSpin() > 0.0f;
        EXPECT_EQ(moved, cases[i].inView) << cases[i].what;
    }
}

// The application's pause flag stops animation and the flags' spin, but the scene still draws.
class PausedGraphicsTest : public GraphicsFixture
{
protected:
    void PrepareAssets() override
    {
        // The link's name is relative and lands in the test's own folder, which SetUp has entered
        // before it calls this hook.
        std::filesystem::create_symlink(std::string(VNH_RUN_DIR) + "/vnh.dll", "vnh.dll");
    }
};

TEST_F(PausedGraphicsTest, APausedGameDrawsWithoutAnimating)
{
    App* app = App::Instance();
    app->m_paused = true;
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    const std::vector<D3DCOLOR> ground = RenderFrame(0.0f);
    Object3D* grader = MakeOnCell(column, row, kObjectSecondGrader);
    Object3D* flag = MakeOnCell(column + 2, row, kObjectWaypointFlag);
    graphics->FillQuadTrees();
    const std::vector<D3DCOLOR> first = RenderFrame(0.1f);
    // A second step of 0.1 s: if anything still animated, this frame would differ from the first.
    const std::vector<D3DCOLOR> second = RenderFrame(0.1f);
    EXPECT_GT(CountChanged(ground, first, ScreenBox(grader, 0.5f, 40)), 20) << "still drawn";
    EXPECT_EQ(CountChanged(first, second, kWholeFrame), 0);
    EXPECT_EQ(grader->GetAnimationTime(), 0.0f);
    EXPECT_EQ(flag->GetSpin(), 0.0f);
    app->m_paused = false;
    RenderFrame(0.1f);
    // One frame turns the flag by two steps of 0.1 degrees, 0.2 * pi / 180 = 0.00349 radians; the
    // step does not depend on the 0.1 s.
    EXPECT_NEAR(flag->GetSpin(), 0.2f * 3.14159265f / 180.0f, 1e-6f) << "two refreshes per frame";
    delete app;
    ASSERT_TRUE(ResourceArchive::Instance()->Open((std::string(VNH_RUN_DIR) + "/vnh.dll").c_str()));
}

}
