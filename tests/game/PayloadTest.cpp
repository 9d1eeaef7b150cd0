/*
 * Checks that the payload constructors store each argument in the field it belongs to, and that a
 * copied wall payload keeps its fields when held through its base.
 */
#include "core/BuildTowerData.h"
#include "core/BuildWallData.h"
#include "core/BullyCommandData.h"
#include "core/PositionEventData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Payloads, ConstructorsStoreFieldsInTheirOrder)
{
    // Every argument differs, so two swapped parameters of the same type would fail the test.
    const BuildTowerData tower(5001, 7, 9, 17);
    EXPECT_EQ(tower.x, 7);
    EXPECT_EQ(tower.y, 9);
    EXPECT_EQ(tower.playerId, 5001u);
    EXPECT_EQ(tower.towerKind, 17);

    const BullyCommandData bully(5002, -1, 128, 29);
    EXPECT_EQ(bully.playerId, 5002u);
    EXPECT_EQ(bully.x, -1);
    EXPECT_EQ(bully.y, 128);
    EXPECT_EQ(bully.bullyKind, 29);

    const PositionEventData position(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(position.m_position.z, 3.0f);
}

// The packers give a copy to a new event, which deletes it through the payload base.
TEST(Payloads, WallCopyKeepsAllSixFields)
{
    // All six values differ, so a skipped or swapped field shows up.
    const BuildWallData wall(1, 2, 300, -4, 5003, 25);
    std::unique_ptr<EventData> copy(new BuildWallData(wall));
    const BuildWallData& c = static_cast<const BuildWallData&>(*copy);
    EXPECT_NE(&c, &wall);
    EXPECT_EQ((std::vector<s32>{ c.x0, c.y0, c.x1, c.y1, c.wallKind }), (std::vector<s32>{ 1, 2, 300, -4, 25 }));
    EXPECT_EQ(c.playerId, 5003u);
}

}
