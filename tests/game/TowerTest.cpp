/*
 * Drives towers, walls and troops on the fixture's grid by calling Update with chosen time steps,
 * or TakeHit directly, with no turn loop running. A shot costs its target vitality in the same
 * Update that launches the projectile, so tests read the target at once and look at the projectile
 * only for its flight values. Cells list the units on them and are blocked by towers and walls;
 * both must be undone after a death. Owners 5000 and 5002 fight 5001 and 5003.
 */
#include "game/Tower.h"
#include "game/Troop.h"
#include "game/Wall.h"
#include "tests/game/PlayerFixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

class TowerTest : public PlayerFixture
{
protected:
    // Updates the tower until it has shot or the updates run out; returns the updates made.
    static int UpdateUntilShot(Tower* tower, const Unit* target, float dt, int limit)
    {
        // A shot shows only as a change of this target's vitality, so the target must be the one
        // the tower picks. A return equal to limit can also mean no shot.
        const s32 before = target->GetVitality();
        int updates = 0;
        while (updates < limit && target->GetVitality() == before) {
            tower->Update(dt);
            ++updates;
        }
        return updates;
    }

    // The newest projectile of the render set, or null.
    static Object3D* LastProjectile()
    {
        Graphics::ObjectSet::iterator first, last;
        Graphics::Instance()->FindObjectsOfType(kObjectProjectile, &first, &last);
        Object3D* found = nullptr;
        for (; first != last; ++first)
            found = *first;
        return found;
    }
};

TEST(CellScanOffsets, RingOrder)
{
    // Cells come ring by ring, nearest first within a ring, and equal distances run by y, then x:
    // ring 1 takes its four side cells from (0,-1) to (0,1), then its corners.
    const std::vector<GridCell> start(CellScanOffsets.begin(), CellScanOffsets.begin() + 22);
    EXPECT_EQ(start, (std::vector<GridCell>{
                         { 0, 0 }, { 0, -1 }, { -1, 0 }, { 1, 0 }, { 0, 1 }, { -1, -1 }, { 1, -1 }, { -1, 1 },
                         { 1, 1 }, { 0, -2 }, { -2, 0 }, { 2, 0 }, { 0, 2 }, { -1, -2 }, { 1, -2 }, { -2, -1 },
                         { 2, -1 }, { -2, 1 }, { 2, 1 }, { -1, 2 }, { 1, 2 }, { -2, -2 } }));
    EXPECT_EQ(CellScanOffsets[79], (GridCell{ -4, 4 }));
    EXPECT_EQ(CellScanOffsets[80], (GridCell{ 4, 4 }));
    // For range 2 the first 25 entries must be exactly the 5 by 5 square: index 24 lies inside it,
    // index 25 has a coordinate of 3. A scan can then stop by count.
    for (int r = 1; r <= kMaxScanRange; ++r)
        for (int i = 0; i < kScanOffsetCount; ++i) {
            const GridCell c = CellScanOffsets[i];
            EXPECT_EQ(i < (2 * r + 1) * (2 * r + 1), std::abs(c.x) <= r && std::abs(c.y) <= r) << r << " " << i;
        }
}

TEST(Teams, OwnersFightTheOtherTeamsTypes)
{
    // An owner outside 5000 to 5003 has no team and so no enemies, as the rows for 0 and 5004
    // show.
    struct Case { u32 owner; int type; bool enemy; } cases[] = {
        { 5000, 34, true }, { 5000, 33, false }, { 5002, 30, true }, { 5002, 35, false },
        { 5001, 33, true }, { 5003, 41, true }, { 5001, 14, false }, { 0, 34, false }, { 5004, 33, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEnemyType(c.owner, c.type), c.enemy) << c.owner << " " << c.type;
}

TEST_F(TowerTest, ValuesByKindAndTheCellTheyBlock)
{
    struct Case { int type; s32 vitality, range, damage; } cases[] = {
        { kObjectAttackTower, 5, 2, 1 }, { kObjectSlowTower + 1, 7, 1, 1 }, { kObjectSplashTower + 3, 10, 4, 1 },
    };
    s32 x = 40;
    for (const Case& c : cases) {
        // Types come in fours, one per colour, so the remainder gives the matching owner:
        // kObjectSplashTower + 3 belongs to 5003.
        Tower* tower = Place<Tower>(c.type, 5000 + u32(c.type - kObjectAttackTower) % 4, x, 40);
        ASSERT_NE(tower, nullptr) << c.type;
        EXPECT_EQ(tower->GetVitality(), c.vitality);
        EXPECT_EQ(tower->GetRange(), c.range);
        EXPECT_EQ(tower->GetAttackDamage(), c.damage);
        EXPECT_EQ(tower->GetAttackPeriod(), 0.5f);
        EXPECT_EQ(tower->GetSpeed(), 0.0f);
        EXPECT_FALSE(tower->IsReady());
        EXPECT_TRUE(CellAt(x, 40).blocked);
        EXPECT_THAT(CellAt(x, 40).objects, ::testing::ElementsAre(tower));
        x += 2;
    }
    Wall* wall = Place<Wall>(kObjectWall + 2, 5002, 50, 40);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetVitality(), 3);
    EXPECT_EQ(wall->GetColour(), 2);
    EXPECT_EQ(wall->GetAttackPeriod(), 1.0f);
    EXPECT_TRUE(CellAt(50, 40).blocked);
}

TEST_F(TowerTest, FirstShotComesOneUpdateAfterTheReload)
{
    Tower* tower = Place<Tower>(kObjectAttackTower, 5000, 40, 40);
    Unit* grader = Place(kObjectFirstGrader + 1, 5001, 41, 40);
    // The period is 0.5 and each update adds 0.25: two updates finish the reload, and the third
    // finds the tower ready and shoots.
    EXPECT_EQ(UpdateUntilShot(tower, grader, 0.25f, 10), 3);
    EXPECT_EQ(grader->GetVitality(), 9);
    EXPECT_FALSE(tower->IsReady());

    // The shot's projectile flies from 4 above the tower's cell toward the target at 0.15 per step.
    Object3D* shot = LastProjectile();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetShooterType(), kObjectAttackTower);
    EXPECT_EQ(shot->GetDamage(), 1);
    EXPECT_EQ(shot->GetTarget(), grader);
    EXPECT_EQ(shot->GetOwner(), 5000u);
    EXPECT_FLOAT_EQ(shot->GetBody().position.y, 4.0f);
    const Vector3 v = shot->GetBody().heading;
    EXPECT_NEAR(std::sqrt(v.LengthSq()), 0.15f, 1e-6f);
    EXPECT_GT(v.x, 0.0f);
    EXPECT_FLOAT_EQ(shot->GetBody().acceleration.y, -0.005f);

    // A tower that finds nothing stays ready and shoots as soon as an enemy comes.
    grader->Kill();
    // The shot began a new reload, so two updates make the tower ready and the third scans in
    // vain. The bully is then hit in a single update because readiness was kept.
    tower->Update(0.25f);
    tower->Update(0.25f);
    tower->Update(0.25f);
    EXPECT_TRUE(tower->IsReady());
    Unit* bully = Place(kObjectBully + 3, 5003, 39, 39);
    tower->Update(0.25f);
    EXPECT_EQ(bully->GetVitality(), kBullyVitality - 1);
}

TEST_F(TowerTest, ScanSquareSkipsTheFirstRowAndColumn)
{
    Tower* tower = Place<Tower>(kObjectSlowTower, 5000, 1, 1);
    Unit* outsideColumn = Place(kObjectFirstGrader + 1, 5001, 0, 1);
    Unit* outsideRow = Place(kObjectFirstGrader + 1, 5001, 1, 0);
    Unit* beyond = Place(kObjectFirstGrader + 1, 5001, 3, 1);
    // Two updates reload and two more scan. Range 1 around (1,1) spans 0 to 2, so only the rule
    // about row 0 and column 0 spares the first two graders; the third stands at distance 2.
    for (int i = 0; i < 4; ++i)
        tower->Update(0.25f);
    EXPECT_EQ(outsideColumn->GetVitality(), 10);
    EXPECT_EQ(outsideRow->GetVitality(), 10);
    EXPECT_EQ(beyond->GetVitality(), 10);
    Unit* corner = Place(kObjectFirstGrader + 1, 5001, 2, 2);
    tower->Update(0.25f);
    EXPECT_EQ(corner->GetVitality(), 9);
}

TEST_F(TowerTest, TargetsInScanAndListOrderOfAllowedKinds)
{
    Tower* tower = Place<Tower>(kObjectAttackTower, 5000, 40, 40);
    Place(kObjectWall + 1, 5001, 40, 39);                    // walls are no tower's target
    Place(kObjectAttackTower + 1, 5001, 39, 40);            // nor towers
    Unit* ownGrader = Place(kObjectFirstGrader, 5000, 41, 40);
    Unit* first = Place(kObjectSecondGrader + 1, 5001, 40, 41);
    Unit* second = Place(kObjectThirdGrader + 1, 5001, 40, 41);
    Unit* farther = Place(kObjectFirstGrader + 3, 5003, 41, 41);
    // The scan meets the wall at (40,39), the tower at (39,40) and the tower's own grader at
    // (41,40) before it reaches (40,41). Of the two enemies there, the first in the cell's list
    // takes the hit, 5 to 4.
    tower->Update(0.5f);
    tower->Update(0.5f);
    EXPECT_EQ(first->GetVitality(), 4);
    EXPECT_EQ(second->GetVitality(), 5);
    EXPECT_EQ(farther->GetVitality(), 10);
    EXPECT_EQ(ownGrader->GetVitality(), 10);
}

TEST_F(TowerTest, WallFallsOnItsThirdHitAndFreesTheCell)
{
    Wall* wall = Place<Wall>(kObjectWall, 5000, 45, 45);
    for (int hit = 1; hit <= 3; ++hit) {
        EXPECT_TRUE(wall->IsAlive()) << hit;
        EXPECT_TRUE(CellAt(45, 45).blocked) << hit;
        wall->TakeHit(kObjectFirstGrader + 1, 1);
    }
    EXPECT_FALSE(wall->IsAlive());
    EXPECT_EQ(wall->GetVitality(), 0);
    EXPECT_FALSE(CellAt(45, 45).blocked);

    Tower* tower = Place<Tower>(kObjectAttackTower + 1, 5001, 46, 46);
    // Damage above the vitality, 7 against 5, still kills and frees the cell at once; the object
    // lists are checked only after the dead are removed.
    tower->TakeHit(kObjectSlowTower, 7);
    EXPECT_FALSE(tower->IsAlive());
    EXPECT_FALSE(CellAt(46, 46).blocked);
    Graphics::Instance()->RemoveDeadObjects();
    EXPECT_TRUE(CellAt(45, 45).objects.empty());
    EXPECT_TRUE(CellAt(46, 46).objects.empty());
}

TEST_F(TowerTest, DyingGraderIsNotShotAgain)
{
    Tower* tower = Place<Tower>(kObjectAttackTower, 5000, 40, 40);
    Troop* grader = Place<Troop>(kObjectSecondGrader + 1, 5001, 41, 40);
    // Ten seconds allow far more than the six hits that kill a second grader. The dying grader
    // leaves its cell's list, and its vitality stays at 0 through the remaining updates.
    for (int i = 0; i < 40; ++i)
        tower->Update(0.25f);
    EXPECT_TRUE(grader->IsDying());
    EXPECT_EQ(grader->GetVitality(), 0);
    EXPECT_THAT(CellAt(41, 40).objects, ::testing::IsEmpty());
}

TEST_F(TowerTest, SlowHitHalvesTheSpeedOnceForHalfASecond)
{
    Tower* tower = Place<Tower>(kObjectSlowTower, 5000, 40, 40);
    Troop* grader = Place<Troop>(kObjectFirstGrader + 1, 5001, 41, 40);
    const float speed = grader->GetSpeed();
    tower->Update(0.5f);
    tower->Update(0.5f);
    EXPECT_TRUE(grader->IsSlowed());
    EXPECT_EQ(grader->GetSpeed(), speed * 0.5f);
    grader->Update(0.25f);
    // A slow hit during a slow neither halves again nor restarts the timer, so the slow ends 0.5
    // after the first hit.
    grader->TakeHit(kObjectSlowTower + 2, 1);
    EXPECT_EQ(grader->GetSpeed(), speed * 0.5f);
    EXPECT_EQ(grader->GetSlowTimer(), 0.25f);
    grader->Update(0.25f);
    EXPECT_FALSE(grader->IsSlowed());
    EXPECT_EQ(grader->GetSpeed(), speed);

    // A console speed change during a slow is halved until the slow ends, then kept.
    grader->TakeHit(kObjectSlowTower, 1);
    grader->SetSpeed(3.0f);
    EXPECT_EQ(grader->GetSpeed(), 1.5f);
    grader->Update(0.5f);
    EXPECT_EQ(grader->GetSpeed(), 3.0f);
}

TEST_F(TowerTest, SplashReachesFourTeamMatesInScanOrder)
{
    Unit* hit = Place(kObjectFirstGrader + 1, 5001, 41, 41);
    // Blue units around the hit one in scan order (0,-1) (-1,0) (1,0) (0,1) (-1,-1) (1,1), and a Red one.
    const GridCell around[] = { { 41, 40 }, { 40, 41 }, { 42, 41 }, { 41, 42 }, { 40, 40 }, { 42, 42 } };
    std::vector<Unit*> mates;
    for (const GridCell& c : around)
        mates.push_back(Place(c == (GridCell{ 40, 40 }) ? kObjectBully + 1 : kObjectSecondGrader + 1, 5001, c.x, c.y));
    Unit* red = Place(kObjectFirstGrader, 5000, 40, 42);
    hit->TakeHit(kObjectSplashTower, 1);
    EXPECT_EQ(hit->GetVitality(), 9);
    std::vector<s32> vitality;
    for (const Unit* mate : mates)
        vitality.push_back(mate->GetVitality());
    // The throws take 1 each from the first four mates. The bully, fifth in scan order, and the
    // last grader are left alone because the four are used up.
    EXPECT_EQ(vitality, (std::vector<s32>{ 4, 4, 4, 4, kBullyVitality, 5 }));
    EXPECT_EQ(red->GetVitality(), 10);

    // Thrown hits carry type 3: they neither slow nor splash again.
    Troop* mate = dynamic_cast<Troop*>(mates[0]);
    ASSERT_NE(mate, nullptr);
    EXPECT_FALSE(mate->IsSlowed());
    EXPECT_EQ(LastProjectile()->GetShooterType(), kSplashThrowType);
}

}
