/*
 * Checks how a Bully walks, waits, fights, is slowed and drops out of play. A bully is either
 * placed straight on the grid or taken from a player made for the test, which move commands need.
 * Time advances by hand in turns of 0.03 s, so the turn counts stand for exact spans against the
 * 0.5 s attack period. Results are read from the unit and from the object lists of the grid cells,
 * which have to agree.
 */
#include "core/EventNames.h"
#include "core/BullyCommandData.h"
#include "game/HumanPlayer.h"
#include "game/Path.h"
#include "game/Tower.h"
#include "game/Troop.h"
#include "game/Wall.h"
#include "tests/game/PlayerFixture.h"

#include <gmock/gmock.h>

namespace {

class BullyTest : public PlayerFixture
{
protected:
    static void Update(Bully* bully, int turns)
    {
        for (int turn = 0; turn < turns; ++turn)
            bully->Update(0.03f);
    }

    static void MoveBully(u32 player, s32 x, s32 y)
    {
        Send(Events::MoveBully, new BullyCommandData(player, x, y, kObjectBully));
    }
};

TEST_F(BullyTest, StartValues)
{
    Bully* bully = Place<Bully>(kObjectBully + 2, 5002, 35, 35);
    ASSERT_NE(bully, nullptr);
    EXPECT_EQ(bully->GetVitality(), kBullyVitality);
    EXPECT_EQ(bully->GetAttackDamage(), 3);
    EXPECT_EQ(bully->GetAttackPeriod(), 0.5f);
    EXPECT_EQ(bully->GetRange(), 3);
    EXPECT_EQ(bully->GetSpeed(), 7.5f);
    EXPECT_EQ(bully->GetCurrentNode(), nullptr);
    EXPECT_TRUE(bully->IsAlive());
    EXPECT_THAT(CellAt(35, 35).objects, ::testing::ElementsAre(bully));
}

TEST_F(BullyTest, WalksToTheCellAndStands)
{
    Player* red = AddPlayer<HumanPlayer>(5000);
    Bully* bully = red->GetBully();
    MoveBully(5000, 40, 45);
    ASSERT_NE(bully->GetOwnPath(), nullptr);
    // The limit of 1000 turns, 30 s of game time, turns a bully that never arrives into a failed
    // check instead of an endless loop.
    for (int turn = 0; turn < 1000 && bully->GetCurrentNode(); ++turn)
        red->UpdateBully(0.03f);
    EXPECT_EQ(bully->GetCurrentNode(), nullptr);
    EXPECT_EQ(bully->GetOwnPath(), nullptr);
    EXPECT_EQ(bully->GetGridCell(), (GridCell{ 40, 45 }));
    EXPECT_THAT(CellAt(40, 45).objects, ::testing::Contains(bully));
    // The start cell must have let go of the bully, or it would be found in two places.
    EXPECT_THAT(CellAt(51, 51).objects, ::testing::Not(::testing::Contains(bully)));
}

TEST_F(BullyTest, DropsOutWhenItsVitalityEnds)
{
    Bully* bully = Place<Bully>(kObjectBully + 1, 5001, 35, 35);
    bully->SetVitality(3);
    bully->TakeHit(kObjectThirdGrader, 2);
    EXPECT_TRUE(bully->IsAlive());
    // The second hit takes 2 from the 1 left, and the vitality stops at 0 instead of going to -1.
    bully->TakeHit(kObjectThirdGrader, 2);
    EXPECT_FALSE(bully->IsAlive());
    EXPECT_EQ(bully->GetVitality(), 0);
    // The qualified call passes by the Bully's own IsAlive: the object itself stays, so that its
    // player can revive it later.
    EXPECT_TRUE(bully->Object3D::IsAlive());
    EXPECT_FALSE(GraphicsLink::Get()->BullyIsAlive(bully));
    EXPECT_THAT(CellAt(35, 35).objects, ::testing::IsEmpty());

    // Out of play it attacks nothing.
    Unit* enemy = Place(kObjectFirstGrader, 5000, 36, 35);
    Update(bully, 100);
    EXPECT_EQ(enemy->GetVitality(), 10);
}

TEST_F(BullyTest, SpeedAfterRevivalIsTheNormalOne)
{
    Player* red = AddPlayer<HumanPlayer>(5000);
    Bully* bully = red->GetBully();
    bully->TakeHit(kObjectSlowTower + 1, 1);
    EXPECT_TRUE(bully->IsSlowed());
    EXPECT_EQ(bully->GetSpeed(), 7.5f * 0.5f);
    // The fatal hit also ends the slowing, so 3.75 goes back to 7.5.
    bully->TakeHit(kObjectAttackTower + 1, kBullyVitality);
    EXPECT_FALSE(bully->IsSlowed());
    EXPECT_EQ(bully->GetSpeed(), 7.5f);

    Bully* other = Place<Bully>(kObjectBully + 2, 5002, 30, 30);
    other->TakeHit(kObjectAttackTower + 1, kBullyVitality);
    EXPECT_EQ(other->GetSpeed(), 7.5f);
}

TEST_F(BullyTest, AttacksEveryEnemyKindWithinThreeCells)
{
    Bully* bully = Place<Bully>(kObjectBully, 5000, 30, 30);
    Unit* enemyBully = Place(kObjectBully + 1, 5001, 33, 30);
    // 18 turns are 0.54 s, enough for one attack of 3 and too short for a second. The target
    // stands exactly at the range of 3.
    Update(bully, 18);
    EXPECT_EQ(enemyBully->GetVitality(), kBullyVitality - 3);

    // Four cells away on both axes, so it stays whole even once the nearer target is gone.
    Unit* farBully = Place(kObjectBully + 3, 5003, 34, 34);
    enemyBully->Kill();
    Update(bully, 40);
    EXPECT_EQ(farBully->GetVitality(), kBullyVitality);

    struct Case { int type; s32 vitalityAfter; } cases[] = {
        { kObjectAttackTower + 1, 2 }, { kObjectWall + 3, 0 }, { kObjectSecondGrader + 1, 2 },
    };
    for (const Case& c : cases) {
        Unit* target = Place(c.type, 5001, 29, 31);
        Update(bully, 17);
        EXPECT_EQ(target->GetVitality(), c.vitalityAfter) << c.type;
        // Killed so that the next kind is the only target in range.
        target->Kill();
    }
}

TEST_F(BullyTest, WaitsBeforeABlockKeepingItsPath)
{
    StartCorridor();
    Bully* bully = Place<Bully>(kObjectBully, 5000, 56, 50);
    Place<Wall>(kObjectWall, 5000, 45, 50);
    PathNode* found = BidiPathfinder::Instance()->FindPath(56, 50, 30, 50);
    ASSERT_EQ(found, nullptr);   // the wall already blocks the corridor
    // Lifts only the blocked flag, so a path can be found through the wall's cell; the flag is set
    // again before the bully starts.
    CellAt(45, 50).blocked = 0;
    found = BidiPathfinder::Instance()->FindPath(56, 50, 30, 50);
    ASSERT_NE(found, nullptr);
    Path* path = new Path(found, false, 0, false, 0);
    // The path is built first, because the chain it is made from is freed here.
    FreeNodeChain(ChainStart(found));
    CellAt(45, 50).blocked = 1;
    bully->SetPath(path);
    // Each scan that finds nothing resumes it and the blocked cell stops it again, in front of the block.
    Update(bully, 300);
    EXPECT_EQ(bully->GetOwnPath(), path);
    // The bully walks towards smaller columns, so 46 is the last free cell before the block at 45.
    EXPECT_EQ(bully->GetGridCell(), (GridCell{ 46, 50 }));
    bully->FollowPath();
    EXPECT_TRUE(bully->IsWaiting());
    ASSERT_NE(bully->GetPendingNode(), nullptr);
    EXPECT_EQ(bully->GetPendingNode()->x, 46);

    // The block goes: at the next scan that finds nothing it walks on.
    CellAt(45, 50).blocked = 0;
    Update(bully, 400);
    EXPECT_EQ(bully->GetGridCell(), (GridCell{ 30, 50 }));
    EXPECT_EQ(bully->GetOwnPath(), nullptr);
}

}
