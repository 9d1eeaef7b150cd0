#include "core/EventNames.h"
#include "game/HumanPlayer.h"
#include "game/Path.h"
#include "core/SendTroopData.h"
#include "game/Tower.h"
#include "game/Troop.h"
#include "game/Wall.h"
#include "tests/game/PlayerFixture.h"

#include <gmock/gmock.h>

namespace {

class TroopTest : public PlayerFixture
{
protected:
    // Red's grader of the kind on its first route point, walking by itself.
    static Troop* RedTroop(int kind)
    {
        const MapPoint spawn = World::Instance()->GetMapPoints()[0][0];
        return Place<Troop>(kind, 5000, spawn.x, spawn.y);
    }

    // Updates the troop for the turns or until done says stop; returns the turns made.
    template <class Done>
    static int Walk(Troop* troop, int turns, Done done)
    {
        int turn = 0;
        for (; turn < turns && !done(); ++turn)
            troop->Update(0.03f);
        return turn;
    }
};

TEST_F(TroopTest, ValuesByGrade)
{
    struct Case { int kind; s32 vitality, damage, range; float period; bool ranged; float speed; } cases[] = {
        { kObjectFirstGrader, 10, 1, 1, 0.5f, false, 4.5f },
        { kObjectSecondGrader, 5, 1, 2, 0.5f, false, 7.5f },
        { kObjectThirdGrader, 5, 2, 3, 0.25f, true, 6.0f },
    };
    for (const Case& c : cases) {
        Troop* troop = RedTroop(c.kind);
        ASSERT_NE(troop, nullptr);
        EXPECT_EQ(troop->GetVitality(), c.vitality);
        EXPECT_EQ(troop->GetAttackDamage(), c.damage);
        EXPECT_EQ(troop->GetRange(), c.range);
        EXPECT_EQ(troop->GetAttackPeriod(), c.period);
        EXPECT_EQ(troop->IsRanged(), c.ranged);
        EXPECT_EQ(troop->GetSpeed(), c.speed);
        EXPECT_EQ(troop->GetWaypointIndex(), 0);
        EXPECT_EQ(troop->GetCurrentNode(), WaypointManager::Instance()->GetPaths()[0][0].firstNode);
        // Troops of earlier cases still stand on this cell, so the list may hold more than one.
        EXPECT_THAT(CellAt(56, 56).objects, ::testing::Contains(troop));
    }
}

TEST_F(TroopTest, DiesOnTheFirstHitAfterItsVitality)
{
    struct Case { int kind; int hitsToDeath; } cases[] = {
        { kObjectFirstGrader, 11 }, { kObjectSecondGrader, 6 }, { kObjectThirdGrader, 6 },
    };
    for (const Case& c : cases) {
        Troop* troop = RedTroop(c.kind);
        // Ten hits take a vitality of 10 down to 0 and the troop still walks; the eleventh makes
        // it die. A wall differs: it falls as its vitality reaches 0.
        for (int hit = 1; hit < c.hitsToDeath; ++hit)
            troop->TakeHit(kObjectAttackTower + 1, 1);
        troop->Update(0.03f);
        EXPECT_FALSE(troop->IsDying()) << c.kind;
        EXPECT_NE(troop->GetCurrentNode(), nullptr) << c.kind;
        troop->TakeHit(kObjectAttackTower + 1, 1);
        EXPECT_TRUE(troop->IsDying()) << c.kind;
        EXPECT_THAT(CellAt(troop->GetGridCell().x, troop->GetGridCell().y).objects,
                    ::testing::Not(::testing::Contains(troop)));
        // Without a model there is no death animation to wait for.
        EXPECT_FALSE(troop->IsAlive()) << c.kind;
    }
}

TEST_F(TroopTest, RouteEndTakesALifeFromEachEnemyPlayer)
{
    Player* red = AddPlayer<HumanPlayer>(5000);
    Player* blue = AddPlayer<HumanPlayer>(5001);
    SendTroopData* data = new SendTroopData;
    data->playerId = 5000;
    data->troopKind = kObjectSecondGrader;
    Send(Events::SendTroop, data);
    ASSERT_EQ(red->GetTroops().size(), 1u);
    Troop* troop = static_cast<Troop*>(red->GetTroops()[0]);
    int segmentsSeen = 0;
    for (int turn = 0; turn < 3000 && troop->IsAlive(); ++turn) {
        // The index is read before Update because reaching the route's end sets it to -1. Two
        // segments give indexes 0 and 1, hence a maximum of 2.
        segmentsSeen = std::max(segmentsSeen, troop->GetWaypointIndex() + 1);
        troop->Update(0.03f);
    }
    EXPECT_EQ(segmentsSeen, 2);
    EXPECT_FALSE(troop->IsAlive());
    EXPECT_EQ(troop->GetWaypointIndex(), -1);
    EXPECT_EQ(troop->GetGridCell(), (GridCell{ 6, 6 }));
    // The lost life travels as a queued event, so the lives are read only after the queue is
    // dispatched.
    DispatchQueued();
    EXPECT_EQ(blue->GetLives(), 19);
    EXPECT_EQ(red->GetLives(), 20);
    red->PruneDead();
    EXPECT_TRUE(red->GetTroops().empty());
}

TEST_F(TroopTest, WalksThroughItsOwnTowerAndAroundABlock)
{
    StartCorridor();
    Place<Tower>(kObjectAttackTower + 2, 5002, 45, 50);   // Green is Red's team
    Troop* troop = RedTroop(kObjectFirstGrader);
    Walk(troop, 400, [&] { return troop->GetGridCell().x < 44; });
    // A row still at 50 and no path of its own show that the troop went straight through the
    // tower's cell, although the tower blocks it.
    EXPECT_EQ(troop->GetGridCell().y, 50);
    EXPECT_EQ(troop->GetOwnPath(), nullptr);

    // Outside the corridor a blocked cell on the path is walked around by a detour that rejoins the segment.
    EndGame();
    StartGame({}, kTestRoutes, "");
    troop = RedTroop(kObjectFirstGrader);
    const Waypoint& segment = WaypointManager::Instance()->GetPaths()[0][0];
    const PathNode* blockedNode = segment.firstNode->next->next->next;
    CellAt(blockedNode->x, blockedNode->y).blocked = 1;
    Walk(troop, 100, [&] { return troop->GetOwnPath() != nullptr; });
    ASSERT_NE(troop->GetOwnPath(), nullptr);
    EXPECT_EQ(troop->GetOwnPath()->GetLastNode()->x, segment.lastNode->x);
    for (const PathNode* n = troop->GetOwnPath()->GetFirstNode(); n; n = n->next)
        EXPECT_FALSE(n->x == blockedNode->x && n->y == blockedNode->y);
    // The detour must be a path of the troop's own: the segment belongs to the route and has to
    // keep its nodes, the blocked one included.
    EXPECT_EQ(segment.firstNode->next->next->next, blockedNode);
    Walk(troop, 1000, [&] { return troop->GetWaypointIndex() == 1; });
    EXPECT_EQ(troop->GetWaypointIndex(), 1);
}

TEST_F(TroopTest, WaitsAtAnEnemyWallAndBreaksIt)
{
    StartCorridor();
    Wall* wall = Place<Wall>(kObjectWall + 1, 5001, 45, 50);
    Troop* troop = RedTroop(kObjectFirstGrader);
    // The troop stops at (46,50), the cell before the wall, and keeps a pending node to go on to.
    // Three hits of damage 1 break the wall, the cell opens, and the walk continues past x 44.
    Walk(troop, 400, [&] { return troop->IsWaiting(); });
    ASSERT_TRUE(troop->IsWaiting());
    EXPECT_EQ(troop->GetGridCell(), (GridCell{ 46, 50 }));
    ASSERT_NE(troop->GetPendingNode(), nullptr);
    Walk(troop, 400, [&] { return !wall->IsAlive(); });
    EXPECT_FALSE(wall->IsAlive());
    EXPECT_FALSE(CellAt(45, 50).blocked);
    Walk(troop, 400, [&] { return troop->GetGridCell().x < 44; });
    EXPECT_FALSE(troop->IsWaiting());
    EXPECT_LT(troop->GetGridCell().x, 44);
}

TEST_F(TroopTest, KeepsWaitingAtItsOwnTeamsWall)
{
    StartCorridor();
    Wall* wall = Place<Wall>(kObjectWall, 5000, 45, 50);
    Troop* troop = RedTroop(kObjectFirstGrader);
    // The condition never holds, so all 1000 turns, 30 seconds, run. The wall must keep its 3
    // vitality and the troop must still be at x 46: it neither attacks nor passes.
    Walk(troop, 1000, [] { return false; });
    EXPECT_TRUE(troop->IsWaiting() || troop->GetCurrentNode());
    EXPECT_EQ(troop->GetGridCell().x, 46);
    EXPECT_TRUE(wall->IsAlive());
    EXPECT_EQ(wall->GetVitality(), 3);
}

TEST_F(TroopTest, ThirdGraderAttacksWhileWalking)
{
    StartCorridor();
    Tower* tower = Place<Tower>(kObjectAttackTower + 1, 5001, 50, 48);
    Troop* troop = RedTroop(kObjectThirdGrader);
    // The tower stands two rows off the route, within range 3. Hits of 2 against a vitality of 5
    // need three shots, and the troop is not left waiting.
    Walk(troop, 300, [&] { return !tower->IsAlive(); });
    EXPECT_FALSE(tower->IsAlive());
    EXPECT_FALSE(troop->IsWaiting());

    // This tower stands one row off the route, within a first grader's range of 1, yet the walker
    // passes and leaves it untouched.
    Tower* ignored = Place<Tower>(kObjectAttackTower + 1, 5001, 40, 49);
    Troop* walker = RedTroop(kObjectFirstGrader);
    Walk(walker, 400, [&] { return walker->GetGridCell().x < 38; });
    EXPECT_EQ(ignored->GetVitality(), 5);
}

TEST_F(TroopTest, RouteWithoutAFirstPathNeverMoves)
{
    // The ring of '1' cells closes off (30,30), Red's second route point, so no first path exists
    // and the waypoint index is -1.
    std::vector<std::string> rows(32, "");
    rows[29] = std::string(29, '0') + "111";
    rows[30] = std::string(29, '0') + "101";
    rows[31] = std::string(29, '0') + "111";
    EndGame();
    StartGame(rows, "R\r\n56,56\r\n30,30\r\nB\r\n6,6\r\nG\r\nY\r\n", "");
    Troop* troop = RedTroop(kObjectFirstGrader);
    EXPECT_EQ(troop->GetWaypointIndex(), -1);
    const Vector3 start = troop->GetBody().position;
    Walk(troop, 100, [] { return false; });
    EXPECT_EQ(troop->GetBody().position.x, start.x);
    EXPECT_EQ(troop->GetBody().position.z, start.z);
}

}
