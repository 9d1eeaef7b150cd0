#include "game/BidiPathfinder.h"
#include "scene/ObjectType.h"
#include "game/Path.h"
#include "game/WaypointManager.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

namespace {

class WaypointManagerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The manager goes first because destroying its routes edits cells of the World, which
        // must still exist then.
        delete WaypointManager::Instance();
        delete BidiPathfinder::Instance();
        delete World::Instance();
    }

    // The grid is indexed row first, so y comes before x.
    u32 MarksAt(u32 x, u32 y) { return World::Instance()->GetCells()[y][x].marks; }

    FakeScene scene{ 64 };
};

TEST_F(WaypointManagerTest, SegmentsFlagsAndMarks)
{
    // Red: (2, 3) -> (10, 3) -> (10, 40); Blue a single point; Green's second point walled in; Yellow none.
    std::vector<std::string> rows(52, "");
    // Rows 49 to 51 form a ring of code 1 cells around (50, 50). The point itself stays open, so
    // Green's search fails for lack of a way in, not because its target is blocked.
    rows[49] = std::string(49, '0') + "111";
    rows[50] = std::string(49, '0') + "101";
    rows[51] = std::string(49, '0') + "111";
    // Points are written row first: "3,2" is x 2, y 3.
    ASSERT_TRUE(LoadTestMap(64, rows, "R\r\n3,2\r\n3,10\r\n40,10\r\nB\r\n60,60\r\nG\r\n20,20\r\n50,50\r\nY\r\n"));
    WaypointManager::Instance()->Build();
    WaypointManager::Routes& routes = WaypointManager::Instance()->GetPaths();
    // There is a list for each colour even without segments, and n points give n - 1 of them:
    // Red's three give two, Blue's one gives none.
    ASSERT_EQ(routes.size(), 4u);
    ASSERT_EQ(routes[0].size(), 2u);
    EXPECT_EQ(routes[1].size(), 0u);
    ASSERT_EQ(routes[2].size(), 1u);
    EXPECT_EQ(routes[3].size(), 0u);

    const Waypoint& first = routes[0][0];
    const Waypoint& second = routes[0][1];
    EXPECT_EQ((std::vector<u32>{ first.fromX, first.fromY, first.toX, first.toY }), (std::vector<u32>{ 2, 3, 10, 3 }));
    EXPECT_EQ((std::vector<u32>{ second.fromX, second.fromY, second.toX, second.toY }), (std::vector<u32>{ 10, 3, 10, 40 }));
    for (const Waypoint* segment : { &first, &second }) {
        EXPECT_EQ(segment->valid, 1);
        ASSERT_NE(segment->path, nullptr);
        // The segment's node pointers are the path's own nodes, not copies.
        EXPECT_EQ(segment->firstNode, segment->path->GetFirstNode());
        EXPECT_EQ(segment->lastNode, segment->path->GetLastNode());
        EXPECT_EQ(u32(segment->firstNode->x), segment->fromX);
        EXPECT_EQ(u32(segment->lastNode->y), segment->toY);
        for (const PathNode* n = segment->firstNode; n; n = n->next)
            EXPECT_TRUE(MarksAt(u32(n->x), u32(n->y)) & kMarkRed) << n->x << "," << n->y;
    }
    EXPECT_EQ(scene.ColourAt(10, 20), 0xFF0000u);

    // Flags on the segments' end cells, filed there; none on the first point.
    ASSERT_EQ(scene.flags.size(), 2u);
    EXPECT_EQ(scene.flags[0].type, kObjectWaypointFlag);
    EXPECT_EQ((std::pair<u32, u32>(scene.flags[0].x, scene.flags[0].y)), (std::pair<u32, u32>(10, 3)));
    EXPECT_EQ((std::pair<u32, u32>(scene.flags[1].x, scene.flags[1].y)), (std::pair<u32, u32>(10, 40)));
    EXPECT_EQ(World::Instance()->GetCells()[40][10].objects, (std::vector<Object3D*>{ scene.flags[1].object }));
    EXPECT_TRUE(World::Instance()->GetCells()[3][2].objects.empty());

    // A segment without a route stays in the list with its end points, so users must test valid
    // before following the nodes.
    const Waypoint& cutOff = routes[2][0];
    EXPECT_EQ(cutOff.valid, 0);
    EXPECT_EQ(cutOff.path, nullptr);
    EXPECT_EQ(cutOff.firstNode, nullptr);
    EXPECT_EQ(cutOff.toX, 50u);

    // Destroying the routes takes their flags off the cells and their marks off the grid.
    delete WaypointManager::Instance();
    EXPECT_TRUE(scene.flags.empty());
    EXPECT_TRUE(World::Instance()->GetCells()[40][10].objects.empty());
    for (const auto& row : World::Instance()->GetCells())
        for (const Cell& cell : row)
            EXPECT_EQ(cell.marks, 0u) << cell.column << "," << cell.row;
}

// Releasing a path takes the lowest route bit off each of its cells, whichever colour set it.
TEST_F(WaypointManagerTest, SharedCellLosesLowestRouteBit)
{
    ASSERT_TRUE(LoadTestMap(64, {}));
    BidiPathfinder* bidi = BidiPathfinder::Instance();
    // Blue runs along row 20 and Green down column 20, so they cross at (20, 20).
    PathNode* blue = bidi->FindPath(10, 20, 30, 20);
    Path* bluePath = new Path(blue, true, kObjectRouteSquare + 1, true, kObjectWaypointFlag + 1);
    // The Path has copied the nodes by now, so the search result can be freed at once.
    FreeNodeChain(ChainStart(blue));
    PathNode* green = bidi->FindPath(20, 10, 20, 30);
    Path* greenPath = new Path(green, true, kObjectRouteSquare + 2, false, 0);
    FreeNodeChain(ChainStart(green));
    ASSERT_EQ(MarksAt(20, 20), kMarkBlue | kMarkGreen);
    EXPECT_EQ(scene.ColourAt(20, 20), 0x00FFFFu);

    delete greenPath;
    // Green's path removed Blue's bit here, the lower of the two. Cells with one route come out
    // exact: (20, 12) drops to 0.
    EXPECT_EQ(MarksAt(20, 20), kMarkGreen);
    EXPECT_EQ(MarksAt(20, 12), 0u);
    EXPECT_EQ(MarksAt(12, 20), kMarkBlue);
    EXPECT_EQ(scene.flags.size(), 1u);
    delete bluePath;
    EXPECT_TRUE(scene.flags.empty());
    EXPECT_TRUE(World::Instance()->GetCells()[20][30].objects.empty());
}

TEST_F(WaypointManagerTest, PathWithoutMarksOrResult)
{
    ASSERT_TRUE(LoadTestMap(64, {}));
    PathNode* result = BidiPathfinder::Instance()->FindPath(5, 30, 9, 30);
    // Without marks the path sets no flag either, although the flag argument is true.
    Path plainCopy(result, false, kObjectRouteSquare, true, kObjectWaypointFlag);
    Path empty(nullptr, true, kObjectRouteSquare, true, kObjectWaypointFlag);
    FreeNodeChain(ChainStart(result));
    EXPECT_FALSE(plainCopy.IsMarked());
    EXPECT_TRUE(plainCopy.GetObjects().empty());
    EXPECT_EQ(MarksAt(7, 30), 0u);
    EXPECT_EQ(plainCopy.GetLastNode()->x, 9);
    EXPECT_EQ(empty.GetFirstNode(), nullptr);
    EXPECT_TRUE(scene.flags.empty());
}

}
