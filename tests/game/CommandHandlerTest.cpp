/*
 * Sends player commands as events and checks what they change: money, units, routes, selections
 * and the blocked flags of the grid. SetUp gives each test Red as 5000 and Blue as 5001; a restart
 * with another amount of money makes both anew. Refused commands are tested as closely as accepted
 * ones, mostly by showing that the money stays the same. Where a handler's answer matters, the
 * bully commands call the player directly instead of going through Send.
 */
#include "core/EventNames.h"
#include "game/BuildTowerData.h"
#include "game/BuildWallData.h"
#include "game/BullyCommandData.h"
#include "game/HumanPlayer.h"
#include "game/Path.h"
#include "game/PickData.h"
#include "game/SendTroopData.h"
#include "game/Tower.h"
#include "game/Troop.h"
#include "tests/game/PlayerFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace {

class CommandHandlerTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        // The fixture's game has to exist before players can be added to it.
        PlayerFixture::SetUp();
        red = AddPlayer<HumanPlayer>(5000);
        blue = AddPlayer<HumanPlayer>(5001);
    }

    // Restarts with Red's money set and the two players made again.
    void RestartWithMoney(s32 money, const std::vector<std::string>& rows = {})
    {
        // The restart replaces the game, so bullies, flags and other pointers taken before it must
        // be fetched again. Only Red's money is set; Blue keeps the usual amount.
        Restart("Red Money: " + std::to_string(money) + ";\r\n", rows);
        red = AddPlayer<HumanPlayer>(5000);
        blue = AddPlayer<HumanPlayer>(5001);
    }

    // The kind includes the colour: kObjectSlowTower is Red's, one more is Blue's.
    static void BuildTower(u32 player, s32 x, s32 y, s32 kind)
    {
        Send(Events::BuildTower, new BuildTowerData(player, x, y, kind));
    }

    static void BuildWall(s32 x0, s32 y0, s32 x1, s32 y1, u32 player = 5000)
    {
        Send(Events::BuildWall, new BuildWallData(x0, y0, x1, y1, player, kObjectWall));
    }

    static void SendTroop(u32 player, s32 kind)
    {
        SendTroopData* data = new SendTroopData;
        data->playerId = player;
        data->troopKind = kind;
        Send(Events::SendTroop, data);
    }

    // A pick command at the centre of cell (x, y).
    static void Pick(EventType type, u32 player, s32 x, s32 y)
    {
        PickData* data = new PickData;
        data->x = float(x) + 0.5f;
        // Picks count rows from the opposite side of the grid. On a grid of 64, row 30 becomes 63
        // - 30 + 0.5 = 33.5, and the half puts the point in the middle of the cell.
        data->y = float(kTestSide - 1 - u32(y)) + 0.5f;
        data->playerId = player;
        Send(type, data);
    }

    // Calls the handler itself to get its result, so the event is freed here. The kind is Red's,
    // so the player passed in has to be Red.
    static bool HandledBullyCommand(EventType type, Player* player, s32 x, s32 y)
    {
        Event* e = new Event(type, new BullyCommandData(player->GetId(), x, y, kObjectBully), 0);
        const bool result = player->OnBullyCommand(e);
        Event::Free(e);
        return result;
    }

    // Map rows with cell (20, 40) walled in by cones.
    static std::vector<std::string> PocketRows()
    {
        // Rows 39 to 41 hold cones in columns 19 to 21, all but the middle one. The ring closes
        // the diagonals too, so no path slips in at a corner.
        std::vector<std::string> rows(42, "");
        rows[39] = std::string(19, '0') + "111";
        rows[40] = std::string(19, '0') + "101";
        rows[41] = std::string(19, '0') + "111";
        return rows;
    }

    // The first route belongs to Red. The reference shows the live route, so changes made by a
    // command are seen through it.
    static std::vector<Waypoint>& RedRoute() { return WaypointManager::Instance()->GetPaths()[0]; }

    Player* red = nullptr;
    Player* blue = nullptr;
};

TEST_F(CommandHandlerTest, TowerIsBuiltPaidAndWidensTheRadius)
{
    BuildTower(5000, 45, 61, kObjectSlowTower);
    ASSERT_EQ(red->GetTowers().size(), 1u);
    const Tower* tower = dynamic_cast<const Tower*>(red->GetTowers()[0]);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetType(), kObjectSlowTower);
    EXPECT_EQ(tower->GetGridCell(), (GridCell{ 45, 61 }));
    // Both players start with 50 unless a test sets another amount.
    EXPECT_EQ(red->GetMoney(), 50 - kSlowTowerPrice);
    EXPECT_TRUE(CellAt(45, 61).blocked);
    EXPECT_THAT(CellAt(45, 61).objects, ::testing::Contains(tower));
    EXPECT_EQ(red->GetBuildRadius(), kStartBuildRadius + 4);   // distance 16 of 20
    EXPECT_TRUE(blue->GetTowers().empty());
}

TEST_F(CommandHandlerTest, RefusedTowersCostNothing)
{
    // Blocked by hand, without a unit in the cell, so the refusal can only come from the flag.
    CellAt(50, 60).blocked = 1;
    // The values 64 are the first ones past the grid's edge and catch a comparison that is off by
    // one. The kind one above kObjectAttackTower is Blue's tower, sent here in Red's name.
    struct Case { const char* what; u32 player; s32 x, y, kind; } cases[] = {
        { "column equal to the row length", 5000, 64, 61, kObjectAttackTower },
        { "row equal to the row count", 5000, 61, 64, kObjectAttackTower },
        { "negative cell", 5000, -1, 61, kObjectAttackTower },
        { "blocked cell", 5000, 50, 60, kObjectAttackTower },
        { "base gate", 5000, 59, 60, kObjectAttackTower },
        { "outside the radius", 5000, 30, 61, kObjectAttackTower },
        { "another colour's kind", 5000, 50, 50, kObjectAttackTower + 1 },
        { "a wall kind", 5000, 50, 50, kObjectWall },
        { "no such player", 5007, 50, 50, kObjectAttackTower },
    };
    for (const Case& c : cases) {
        BuildTower(c.player, c.x, c.y, c.kind);
        EXPECT_TRUE(red->GetTowers().empty()) << c.what;
        EXPECT_EQ(red->GetMoney(), 50) << c.what;
    }
    // One unit short of the price, on a cell that is otherwise fit for a tower.
    RestartWithMoney(kSplashTowerPrice - 1);
    BuildTower(5000, 50, 50, kObjectSplashTower);
    EXPECT_TRUE(red->GetTowers().empty());
    EXPECT_EQ(red->GetMoney(), kSplashTowerPrice - 1);
}

TEST_F(CommandHandlerTest, WallLinesPayPerCellAndStopWhenMoneyEnds)
{
    RestartWithMoney(7);
    // The line has five cells at 3 each. Two are paid, 7 - 3 - 3 = 1, and the third can no longer
    // be bought, so the walls already built stay and the rest of the line is dropped.
    BuildWall(45, 55, 49, 55);
    EXPECT_EQ(red->GetWalls().size(), 2u);
    EXPECT_EQ(red->GetMoney(), 1);
    EXPECT_TRUE(CellAt(45, 55).blocked);
    EXPECT_TRUE(CellAt(46, 55).blocked);
    EXPECT_FALSE(CellAt(47, 55).blocked);

    RestartWithMoney(50);
    CellAt(47, 50).blocked = 1;
    // The payment counts the cells of the line, not the walls set: the blocked middle cell gets no
    // wall but is paid for, which leaves 50 - 9 = 41.
    BuildWall(46, 50, 48, 50);
    EXPECT_EQ(red->GetWalls().size(), 2u);
    EXPECT_EQ(red->GetMoney(), 50 - 3 * kWallPrice);

    // A line that starts and ends in one cell is a single wall.
    BuildWall(50, 45, 50, 45);
    EXPECT_EQ(red->GetWalls().size(), 3u);
    EXPECT_EQ(red->GetMoney(), 50 - 4 * kWallPrice);
}

TEST_F(CommandHandlerTest, WallLineFollowsBresenham)
{
    RestartWithMoney(100);
    // Five columns against two rows: the exact rows are 50, 50.4, 50.8, 51.2, 51.6 and 52, which
    // round to the cells below. The walls are compared in building order, so the line must also
    // run from its first point to its last, here towards smaller columns.
    BuildWall(50, 50, 45, 52);
    std::vector<GridCell> cells;
    for (const Object3D* wall : red->GetWalls())
        cells.push_back(static_cast<const Unit*>(wall)->GetGridCell());
    EXPECT_EQ(cells, (std::vector<GridCell>{ { 50, 50 }, { 49, 50 }, { 48, 51 }, { 47, 51 }, { 46, 52 }, { 45, 52 } }));

    RestartWithMoney(100);
    // A steep line steps by rows. In row 47 the exact column is 50.5, and the tie goes to 51, so
    // this case pins down the rounding.
    BuildWall(50, 45, 51, 49);
    cells.clear();
    for (const Object3D* wall : red->GetWalls())
        cells.push_back(static_cast<const Unit*>(wall)->GetGridCell());
    EXPECT_EQ(cells, (std::vector<GridCell>{ { 50, 45 }, { 50, 46 }, { 51, 47 }, { 51, 48 }, { 51, 49 } }));
}

TEST_F(CommandHandlerTest, HostileWallLinesAreRefused)
{
    // The first line is longer than twice a side of 64. The second spans about two billion cells,
    // so it has to be refused by its length before it is walked cell by cell.
    struct Case { const char* what; s32 x0, y0, x1, y1; } cases[] = {
        { "longer than twice the grid", 0, 0, 200, 0 },
        { "cells outside every grid", -100000, 5, 2000000000, 5 },
    };
    for (const Case& c : cases) {
        BuildWall(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(red->GetMoney(), 50) << c.what;
        EXPECT_TRUE(red->GetWalls().empty()) << c.what;
    }
    // A short line on free cells whose only mistake is the kind, a wall of another colour.
    Send(Events::BuildWall, new BuildWallData(50, 50, 51, 50, 5000, kObjectWall + 2));
    EXPECT_EQ(red->GetMoney(), 50);
}

TEST_F(CommandHandlerTest, TroopsAppearAtTheirColoursSpawnAndRaiseIncome)
{
    SendTroop(5001, kObjectFirstGrader);
    ASSERT_EQ(blue->GetTroops().size(), 1u);
    const Troop* troop = dynamic_cast<const Troop*>(blue->GetTroops()[0]);
    ASSERT_NE(troop, nullptr);
    // The command names the kind without a colour and the handler adds the player's own, 1 for
    // Blue.
    EXPECT_EQ(troop->GetType(), kObjectFirstGrader + 1);
    EXPECT_EQ(troop->GetGridCell(), (GridCell{ 6, 6 }));
    EXPECT_EQ(blue->GetIncome(), 11);
    EXPECT_EQ(blue->GetMoney(), 40);
    EXPECT_TRUE(red->GetTroops().empty());

    SendTroop(5001, kObjectAttackTower);
    // A kind that already has its colour added is refused, and so is the tower kind above, both
    // without payment.
    SendTroop(5001, kObjectFirstGrader + 1);
    EXPECT_EQ(blue->GetTroops().size(), 1u);
    EXPECT_EQ(blue->GetMoney(), 40);
}

TEST_F(CommandHandlerTest, TroopWithoutRoutePointIsRefusedWithoutPayment)
{
    // Ends the game that red and blue belong to, so from here on the test uses only green.
    EndGame();
    // Green has a heading but no points. With nowhere to appear, neither a troop nor a bully can
    // be made for it.
    StartGame({}, "R\r\n56,56\r\n6,6\r\nB\r\n6,6\r\nG\r\nY\r\n", "");
    Player* green = AddPlayer<HumanPlayer>(5002);
    SendTroop(5002, kObjectFirstGrader);
    EXPECT_TRUE(green->GetTroops().empty());
    EXPECT_EQ(green->GetMoney(), 50);
    EXPECT_EQ(green->GetBully(), nullptr);
}

TEST_F(CommandHandlerTest, CreateBullyHealsForItsPriceAndRevivesAtTheBase)
{
    RestartWithMoney(kBullyPrice - 1);
    Bully* bully = red->GetBully();
    ASSERT_NE(bully, nullptr);
    bully->TakeHit(kObjectFirstGrader + 1, 10);
    // One unit short of the price: the bully keeps its wounds and the money is untouched.
    EXPECT_FALSE(HandledBullyCommand(Events::CreateBully, red, 0, 0));
    EXPECT_EQ(bully->GetVitality(), kBullyVitality - 10);
    EXPECT_EQ(red->GetMoney(), kBullyPrice - 1);

    RestartWithMoney(2 * kBullyPrice);
    // The restart made a new Red, so the bully is fetched again. The money covers two payments,
    // one for healing and one for the revival at the end.
    bully = red->GetBully();
    bully->TakeHit(kObjectFirstGrader + 1, 10);
    EXPECT_TRUE(HandledBullyCommand(Events::CreateBully, red, 0, 0));
    EXPECT_EQ(bully->GetVitality(), kBullyVitality);
    EXPECT_EQ(red->GetMoney(), kBullyPrice);

    // Moved away first, so that its return to (51, 51) shows the revival and not just a bully that
    // never left.
    bully->MoveToCell(30, 30);
    bully->TakeHit(kObjectFirstGrader + 1, kBullyVitality);
    EXPECT_EQ(bully->GetVitality(), 0);
    EXPECT_FALSE(bully->IsAlive());
    EXPECT_THAT(CellAt(30, 30).objects, ::testing::Not(::testing::Contains(bully)));
    // A bully out of play takes no move order until it is bought back.
    EXPECT_FALSE(HandledBullyCommand(Events::MoveBully, red, 40, 40));
    EXPECT_EQ(bully->GetCurrentNode(), nullptr);

    EXPECT_TRUE(HandledBullyCommand(Events::CreateBully, red, 0, 0));
    EXPECT_EQ(bully->GetVitality(), kBullyVitality);
    EXPECT_EQ(bully->GetGridCell(), (GridCell{ 51, 51 }));
    EXPECT_THAT(CellAt(51, 51).objects, ::testing::Contains(bully));
    EXPECT_EQ(red->GetMoney(), 0);
}

TEST_F(CommandHandlerTest, MoveBullyWalksThereOrStops)
{
    RestartWithMoney(50, PocketRows());
    Bully* bully = red->GetBully();
    HandledBullyCommand(Events::MoveBully, red, 40, 51);
    ASSERT_NE(bully->GetCurrentNode(), nullptr);
    ASSERT_NE(bully->GetOwnPath(), nullptr);
    EXPECT_EQ(bully->GetOwnPath()->GetLastNode()->x, 40);
    EXPECT_FALSE(bully->GetOwnPath()->IsMarked());

    // A walled-in cell cannot be reached: the bully stops.
    HandledBullyCommand(Events::MoveBully, red, 20, 40);
    EXPECT_EQ(bully->GetCurrentNode(), nullptr);
    EXPECT_EQ(bully->GetOwnPath(), nullptr);

    // Neither can a cell off the grid, in either direction.
    for (const GridCell off : { GridCell { 40, s32(kTestSide) }, GridCell { s32(kTestSide), 40 } }) {
        // Each round starts a fresh walk, because the stop could not be seen on a bully already
        // standing. The side length itself is the first index off the grid.
        HandledBullyCommand(Events::MoveBully, red, 40, 51);
        ASSERT_NE(bully->GetCurrentNode(), nullptr);
        HandledBullyCommand(Events::MoveBully, red, off.x, off.y);
        EXPECT_EQ(bully->GetCurrentNode(), nullptr) << off.x << ", " << off.y;
        EXPECT_EQ(bully->GetOwnPath(), nullptr);
    }
}

TEST_F(CommandHandlerTest, FlagSelectionNeedsMoneyAndTheOwnFlag)
{
    // Red's segments end at (30, 30) and (6, 6), Blue's at (30, 30) and (56, 56), where their flags stand.
    Pick(Events::SelectWYP, 5000, 30, 30);
    ASSERT_NE(red->GetSelectedFlag(), nullptr);
    EXPECT_EQ(red->GetSelectedFlag()->GetType(), kObjectWaypointFlag);
    EXPECT_EQ(red->GetSelectedX(), 30);

    // This is a flag of Red's route, so Blue gets nothing, and Red's own selection is not
    // disturbed.
    Pick(Events::SelectWYP, 5001, 6, 6);
    EXPECT_EQ(blue->GetSelectedFlag(), nullptr);
    EXPECT_NE(red->GetSelectedFlag(), nullptr);

    // A pick on a cell without a flag clears the selection, and the column goes back to -1.
    Pick(Events::SelectWYP, 5000, 31, 30);
    EXPECT_EQ(red->GetSelectedFlag(), nullptr);
    EXPECT_EQ(red->GetSelectedX(), -1);

    RestartWithMoney(kFlagMovePrice - 1);
    Pick(Events::SelectWYP, 5000, 30, 30);
    EXPECT_EQ(red->GetSelectedFlag(), nullptr);

    // Selecting costs nothing; too little money for a move keeps the selection there is.
    RestartWithMoney(kFlagMovePrice);
    Pick(Events::SelectWYP, 5000, 30, 30);
    ASSERT_NE(red->GetSelectedFlag(), nullptr);
    EXPECT_EQ(red->GetMoney(), kFlagMovePrice);
    // Spends the price of a wall, which leaves less than a move costs. The next pick is then
    // ignored, and the flag chosen before stays selected.
    ASSERT_TRUE(red->CanBuy(kObjectWall, true));
    Pick(Events::SelectWYP, 5000, 6, 6);
    EXPECT_EQ(red->GetSelectedX(), 30);
    EXPECT_NE(red->GetSelectedFlag(), nullptr);
}

TEST_F(CommandHandlerTest, PlacingAFlagMovesTheRouteForItsPrice)
{
    Pick(Events::SelectWYP, 5000, 30, 30);
    // Putting the flag back on its own cell is no move, and the blocked cell after it is refused.
    // Both are free and keep the selection, so the player can pick another place.
    Pick(Events::PlaceWYP, 5000, 30, 30);
    CellAt(31, 31).blocked = 1;
    Pick(Events::PlaceWYP, 5000, 31, 31);
    EXPECT_EQ(red->GetMoney(), 50);
    ASSERT_NE(red->GetSelectedFlag(), nullptr);

    Pick(Events::PlaceWYP, 5000, 20, 40);
    EXPECT_EQ(red->GetMoney(), 0);
    EXPECT_EQ(red->GetSelectedFlag(), nullptr);
    const std::vector<Waypoint>& route = RedRoute();
    // The corner belongs to two segments, as the end of the first and the start of the second.
    // Both must move together or the route would break apart.
    EXPECT_EQ(route[0].toX, 20u);
    EXPECT_EQ(route[0].toY, 40u);
    EXPECT_EQ(route[1].fromX, 20u);
    EXPECT_EQ(route[1].fromY, 40u);
    EXPECT_EQ(route[0].lastNode->x, 20);
    EXPECT_EQ(route[1].firstNode->y, 40);
    // The world keeps its own list of route points, which has to follow the move. Index 1 is Red's
    // second point, the corner.
    EXPECT_EQ(World::Instance()->GetMapPoints()[0][1], (MapPoint{ 20, 40 }));
    EXPECT_TRUE(CellAt(20, 40).marks & kMarkRed);
    EXPECT_FALSE(CellAt(30, 30).marks & kMarkRed);
    // Counts the flags to show that one was moved there and not added a second time.
    int flagsAtTarget = 0;
    for (const Object3D* object : CellAt(20, 40).objects)
        flagsAtTarget += object->GetType() == kObjectWaypointFlag;
    EXPECT_EQ(flagsAtTarget, 1);
}

TEST_F(CommandHandlerTest, UnreachableFlagMoveKeepsRouteAndPayment)
{
    RestartWithMoney(60, PocketRows());
    Path* before = RedRoute()[0].path;
    Pick(Events::SelectWYP, 5000, 30, 30);
    Pick(Events::PlaceWYP, 5000, 20, 40);
    // Moving to the walled-in cell finds no path, yet the price of 50 is taken: 60 becomes 10. The
    // route, its path object and the map point stay as they were, and the selection ends.
    EXPECT_EQ(red->GetMoney(), 10);
    EXPECT_EQ(RedRoute()[0].path, before);
    EXPECT_EQ(RedRoute()[0].toX, 30u);
    EXPECT_EQ(World::Instance()->GetMapPoints()[0][1], (MapPoint{ 30, 30 }));
    EXPECT_EQ(red->GetSelectedFlag(), nullptr);
}

TEST_F(CommandHandlerTest, FlagMoveRepathsWalkingWaitingAndSparesDyingTroops)
{
    // Covers three troops at 10 each and the flag move at 50.
    RestartWithMoney(200);
    for (int i = 0; i < 3; ++i)
        SendTroop(5000, kObjectFirstGrader);
    // 1.2 s of walking, after which the troops are still on the first segment, the one the flag
    // move changes.
    for (int turn = 0; turn < 40; ++turn)
        red->UpdateTroops(0.03f);
    Troop* walking = static_cast<Troop*>(red->GetTroops()[0]);
    Troop* waiting = static_cast<Troop*>(red->GetTroops()[1]);
    Troop* dying = static_cast<Troop*>(red->GetTroops()[2]);
    ASSERT_EQ(walking->GetWaypointIndex(), 0);
    ASSERT_NE(walking->GetCurrentNode(), nullptr);
    // Block the one in front of the second troop with a wall of its own team: it waits.
    const PathNode* ahead = waiting->GetCurrentNode()->next;
    ASSERT_NE(ahead, nullptr);
    // Blocks all eight neighbours, so the troop is held up whichever way its path leads.
    for (s32 dx = -1; dx <= 1; ++dx)
        for (s32 dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                CellAt(waiting->GetCurrentNode()->x + dx, waiting->GetCurrentNode()->y + dy).blocked = 1;
    for (int turn = 0; turn < 20 && !waiting->IsWaiting(); ++turn)
        waiting->Update(0.03f);
    ASSERT_TRUE(waiting->IsWaiting());
    // Opens the cells again, the troop's own included; otherwise no new path could start from
    // there.
    for (s32 dx = -1; dx <= 1; ++dx)
        for (s32 dy = -1; dy <= 1; ++dy)
            CellAt(waiting->GetPreviousCell().x + dx, waiting->GetPreviousCell().y + dy).blocked = 0;
    // A first grader has 10 vitality, so eleven hits of 1 are enough to start its dying.
    for (int hit = 0; hit < 11; ++hit)
        dying->TakeHit(kObjectAttackTower + 1, 1);
    ASSERT_TRUE(dying->IsDying());
    const PathNode* dyingNode = dying->GetCurrentNode();

    Pick(Events::SelectWYP, 5000, 30, 30);
    Pick(Events::PlaceWYP, 5000, 40, 30);
    ASSERT_EQ(RedRoute()[0].toX, 40u);
    // Both troops get a path of their own to the new corner and start at its first node. The
    // waiting one must also lose its pending node, or it would go back to the old route when it
    // resumes.
    for (Troop* troop : { walking, waiting }) {
        ASSERT_NE(troop->GetOwnPath(), nullptr);
        EXPECT_EQ(troop->GetOwnPath()->GetLastNode()->x, 40);
        EXPECT_EQ(troop->GetCurrentNode(), troop->GetOwnPath()->GetFirstNode());
        EXPECT_FALSE(troop->IsWaiting());
        EXPECT_EQ(troop->GetPendingNode(), nullptr);
    }
    // A dying troop is left alone: it gets no new path and keeps its node.
    EXPECT_EQ(dying->GetOwnPath(), nullptr);
    EXPECT_EQ(dying->GetCurrentNode(), dyingNode);

    // Walking on reaches the moved route's end.
    for (int turn = 0; turn < 400 && walking->GetWaypointIndex() == 0; ++turn)
        walking->Update(0.03f);
    EXPECT_EQ(walking->GetWaypointIndex(), 1);
}

TEST_F(CommandHandlerTest, TreesAreSelectedAndMovedFreely)
{
    std::vector<std::string> rows(41, "");
    // Twenty free cells and then the tree, which puts it in column 20 of row 40.
    rows[40] = std::string(20, '0') + "9";
    // With no money at all, a successful move shows that trees cost nothing.
    RestartWithMoney(0, rows);
    ASSERT_TRUE(CellAt(20, 40).blocked);
    Pick(Events::SelectTree, 5000, 21, 40);
    EXPECT_EQ(red->GetSelectedTree(), nullptr);
    Pick(Events::SelectTree, 5000, 20, 40);
    ASSERT_NE(red->GetSelectedTree(), nullptr);
    Object3D* tree = red->GetSelectedTree();
    // Placing the tree where it already stands is no move, so it stays selected.
    Pick(Events::PlaceTree, 5000, 20, 40);
    EXPECT_EQ(red->GetSelectedTree(), tree);
    Pick(Events::PlaceTree, 5000, 25, 42);
    EXPECT_EQ(red->GetSelectedTree(), nullptr);
    // The blocked flag moves with the tree; a flag left behind would close an empty cell.
    EXPECT_FALSE(CellAt(20, 40).blocked);
    EXPECT_TRUE(CellAt(25, 42).blocked);
    EXPECT_EQ(tree->GetCellX(), 25u);
    EXPECT_EQ(red->GetMoney(), 0);
}

TEST_F(CommandHandlerTest, LivesAreTakenOnlyFromTheNamedPlayer)
{
    // No player 5003 is in this game, so the event must pass both players by. The id travels with
    // the event itself, as there is no data.
    Send(Events::ReduceLife, nullptr, 5003);
    EXPECT_EQ(red->GetLives(), 20);
    EXPECT_EQ(blue->GetLives(), 20);
    Send(Events::ReduceLife, nullptr, 5001);
    EXPECT_EQ(red->GetLives(), 20);
    EXPECT_EQ(blue->GetLives(), 19);
}

TEST_F(CommandHandlerTest, HostilePicksAndCellsChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These columns must be refused before they are turned into a cell number, because converting
    // a NaN, an infinity or 1e30 to an integer is undefined in C++. The row is valid, so only the
    // column can be the reason.
    for (float x : { nan, std::numeric_limits<float>::infinity(), -1.0f, 1.0e30f }) {
        PickData* data = new PickData;
        data->x = x;
        data->y = 30.5f;
        data->playerId = 5000;
        Send(Events::SelectWYP, data);
        EXPECT_EQ(red->GetSelectedFlag(), nullptr) << x;
    }
    Send(Events::MoveBully, new BullyCommandData(5000, -1, 40, kObjectBully));
    Send(Events::MoveBully, new BullyCommandData(5000, 40, 128, kObjectBully));
    EXPECT_EQ(red->GetBully()->GetCurrentNode(), nullptr);
    // The kind is Blue's bully while the player is Red, so nothing is bought.
    Send(Events::CreateBully, new BullyCommandData(5000, 0, 0, kObjectBully + 1));
    EXPECT_EQ(red->GetMoney(), 50);
}

}
