#include "game/BidiPathfinder.h"
#include "scene/ObjectType.h"
#include "game/Path.h"
#include "game/PathNode.h"
#include "game/WaypointManager.h"
#include "tests/assets/BuiltAssets.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each shipped map, loaded from the built archive by the game's world and routed by its pathfinder.
class MapAssets : public ::testing::TestWithParam<u32>
{
protected:
    void SetUp() override
    {
        built::Archive();
        ASSERT_TRUE(World::Instance()->LoadMap(4)) << World::Instance()->GetLoadError();
        WaypointManager::Instance()->Build();
    }
    void TearDown() override
    {
        delete WaypointManager::Instance();
        delete BidiPathfinder::Instance();
        delete World::Instance();
    }

    const Cell& CellAt(s32 x, s32 y) { return World::Instance()->GetCells()[size_t(y)][size_t(x)]; }

    const u32 side = GetParam();
    FakeScene scene{ side };
};

TEST_P(MapAssets, EverySegmentIsWalkableAndEndsOnAnOpenCell)
{
    const MapFile::PointLists& points = World::Instance()->GetMapPoints();
    WaypointManager::Routes& routes = WaypointManager::Instance()->GetPaths();
    // The computer player needs two segments, and picks among Red's points by rand() % 10.
    EXPECT_GE(points[0].size(), 11u);
    for (size_t colour = 0; colour < 4; ++colour) {
        ASSERT_GE(points[colour].size(), 2u) << colour;
        ASSERT_EQ(routes[colour].size(), points[colour].size() - 1) << colour;
        for (const Waypoint& segment : routes[colour]) {
            EXPECT_EQ(segment.valid, 1) << colour << ": " << segment.toX << "," << segment.toY;
            // A flag move re-paths with A*, which never reaches a blocked goal.
            EXPECT_EQ(CellAt(s32(segment.toX), s32(segment.toY)).blocked, 0) << colour;
            // Units in row 0 or column 0 are never attacked.
            for (const PathNode* node = segment.firstNode; node; node = node->next)
                EXPECT_TRUE(node->x > 0 && node->y > 0) << colour << ": " << node->x << "," << node->y;
        }
        // The bully starts 5 cells from the spawn point: up-left for Red and Green, down-right for the others.
        const int offset = (colour == 0 || colour == 2) ? -5 : 5;
        const s32 bullyX = points[colour][0].x + offset, bullyY = points[colour][0].y + offset;
        ASSERT_TRUE(bullyX >= 0 && bullyY >= 0 && u32(bullyX) < side && u32(bullyY) < side) << colour;
        EXPECT_EQ(CellAt(bullyX, bullyY).blocked, 0) << colour;
    }
}

TEST_P(MapAssets, ComputerPlayerCanBuildNearItsBase)
{
    // While its build radius is 20 the computer only builds near the first 15 nodes of Red's last segment.
    const Waypoint& last = WaypointManager::Instance()->GetPaths()[0].back();
    bool near = false;
    int index = 0;
    for (const PathNode* node = last.firstNode; node && index < 15; node = node->next, ++index)
        near |= std::hypot(node->x - 2, node->y - 2) <= 20;
    EXPECT_TRUE(near);
}

TEST_P(MapAssets, CastlesStandOnTheBasesAndTreesOffTheEdges)
{
    std::vector<FakeScene::Made> castles;
    for (const FakeScene::Made& made : scene.mapObjects) {
        if (made.type == kObjectCastle)
            castles.push_back(made);
        if (made.type == kObjectTree) {
            EXPECT_TRUE(made.x > 0 && made.y > 0) << made.x << "," << made.y;
        }
    }
    // The fireworks of a Red or Green loss use the first castle in row order: it must be the (2, 2) one.
    ASSERT_EQ(castles.size(), 2u);
    EXPECT_EQ(castles[0].x, 2u);
    EXPECT_EQ(castles[0].y, 2u);
    EXPECT_EQ(castles[1].x, side - 3);
    EXPECT_EQ(castles[1].y, side - 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapAssets, ::testing::Values(64u, 128u, 256u));

} // namespace
