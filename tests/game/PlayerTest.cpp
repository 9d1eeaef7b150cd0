/*
 * Exercises a Player through its public calls, with the fixture supplying a 64-cell map, tuning
 * values and a display that records what is shown. The tests build players, change their money,
 * lives, radius or state, drive turns by calling UpdateHud directly, and then read the getters,
 * the recorded display or the queued events. Display lines are numbered in the order they were
 * added, so the order in which players are made decides which index belongs to whom.
 */
#include "core/EventNames.h"
#include "game/HumanPlayer.h"
#include "core/SendTroopData.h"
#include "game/Troop.h"
#include "tests/game/PlayerFixture.h"

#include <gmock/gmock.h>

namespace {

class PlayerTest : public PlayerFixture
{
protected:
    // Counts the queued events of the type with the value, dispatching them to nobody.
    static int CountQueued(EventType type, u32 value)
    {
        // A temporary handler adds to this local through a pointer while the whole queue is
        // dispatched. The call therefore empties the queue, and a second call counts only what was
        // queued in between. The handler is unregistered before it is deleted, so the event
        // manager keeps no dangling pointer.
        int count = 0;
        struct Counter : IEventHandler {
            int* count; u32 type, value;
            bool HandleEvent(Event* e) override
            {
                *count += e->GetType() == type && e->GetValue() == value;
                return false;
            }
        };
        Counter* counter = new Counter;
        counter->count = &count;
        counter->type = type.Value();
        counter->value = value;
        EventManager::Instance()->RegisterHandler(type, counter);
        DispatchQueued();
        EventManager::Instance()->UnregisterHandler(type, counter);
        delete counter;
        return count;
    }
};

TEST_F(PlayerTest, ConstructionTakesValuesAndMakesFlagsLinesAndBully)
{
    Player* red = AddPlayer<HumanPlayer>(5000);
    Player* blue = AddPlayer<HumanPlayer>(5001);
    EXPECT_EQ(red->GetLives(), 20);
    EXPECT_EQ(red->GetMoney(), 50);
    EXPECT_EQ(red->GetIncome(), 10);
    EXPECT_EQ(red->GetMoneyInterval(), 10.0f);
    EXPECT_EQ(red->GetIncomeCountdown(), kIncomeTurns);
    EXPECT_EQ(red->GetBuildRadius(), kStartBuildRadius);
    EXPECT_EQ(blue->GetColour(), 1u);
    // Flags have one type per colour: Red's is the base type and Blue, colour 1, has the next.
    EXPECT_EQ(CountOfType(kObjectWaypointFlag), 2u);
    EXPECT_EQ(CountOfType(kObjectWaypointFlag + 1), 2u);
    EXPECT_EQ(blue->GetConnectedIcon(), "connectedp2.png");
    EXPECT_EQ(blue->GetDisconnectedIcon(), "disconnectedp2.png");
    EXPECT_EQ(blue->GetLagIcon(), "lagp2.png");
    EXPECT_TRUE(display.sprites["connectedp1.png"]);

    // Red's bully five cells before its first route point (56, 56), Blue's five cells after (6, 6).
    ASSERT_NE(red->GetBully(), nullptr);
    ASSERT_NE(blue->GetBully(), nullptr);
    EXPECT_EQ(red->GetBully()->GetType(), kObjectBully);
    EXPECT_EQ(red->GetBully()->GetGridCell(), (GridCell{ 51, 51 }));
    EXPECT_EQ(blue->GetBully()->GetGridCell(), (GridCell{ 11, 11 }));
    EXPECT_EQ(blue->GetBully()->GetOwner(), 5001u);
    EXPECT_THAT(CellAt(51, 51).objects, ::testing::Contains(red->GetBully()));

    // Six lines each; the lives lines at their corners of a 1024-pixel back buffer.
    ASSERT_EQ(display.lines.size(), 12u);
    // Red's lines are 0 to 5 and Blue's 6 to 11, with the lives line last in each group. Its x is
    // measured from the right edge: 1024 - 455 = 569 for Red and 1024 - 280 = 744 for Blue.
    EXPECT_EQ(display.lines[5].x, 1024 - 455);
    EXPECT_EQ(display.lines[5].y, 0);
    EXPECT_EQ(display.lines[11].x, 1024 - 280);
}

TEST_F(PlayerTest, PricesAndTheirSideEffects)
{
    // A bought of -1 marks a type without a purchase counter: no kind equals it, so the loop below
    // expects every counter to stay at 0. Some types carry a colour offset, such as
    // kObjectSplashTower + 3, and must still be priced and counted as their base kind.
    struct Case { int type; s32 price; s32 incomeGain; int bought; } cases[] = {
        { kObjectWaypointFlag, 50, 0, -1 },       { kObjectAttackTower + 1, 5, 0, kBoughtAttackTower },
        { kObjectSlowTower, 15, 0, kBoughtSlowTower }, { kObjectSplashTower + 3, 20, 0, kBoughtSplashTower },
        { kObjectWall, 3, 0, -1 },                { kObjectBully, 100, 0, -1 },
        { kObjectFirstGrader, 10, 1, kBoughtFirstGrader }, { kObjectSecondGrader + 2, 15, 3, kBoughtSecondGrader },
        { kObjectThirdGrader, 20, 2, kBoughtThirdGrader },
    };
    for (const Case& c : cases) {
        // One dollar short must be refused and cost nothing: a flag at 50 is tried with 49, and 49
        // remain. The extra Red Money stands ahead of the default 50 in the text and has to win
        // over it. Restart also destroys the earlier players, so pointers to them end here.
        Restart("Red Money: " + std::to_string(c.price - 1) + ";\r\n");
        Player* poor = AddPlayer<HumanPlayer>(5000);
        EXPECT_FALSE(poor->CanBuy(c.type, true)) << c.type;
        EXPECT_EQ(poor->GetMoney(), c.price - 1);

        Restart("Red Money: " + std::to_string(c.price) + ";\r\n");
        Player* player = AddPlayer<HumanPlayer>(5000);
        // With false CanBuy only answers; with true it also takes the money and books the income
        // gain and the purchase.
        EXPECT_TRUE(player->CanBuy(c.type, false)) << c.type;
        EXPECT_EQ(player->GetMoney(), c.price);
        EXPECT_TRUE(player->CanBuy(c.type, true)) << c.type;
        EXPECT_EQ(player->GetMoney(), 0) << c.type;
        EXPECT_EQ(player->GetIncome(), 10 + c.incomeGain) << c.type;
        for (int kind = 0; kind < kBoughtKinds; ++kind)
            EXPECT_EQ(player->GetBought(BoughtKind(kind)), kind == c.bought ? 1u : 0u) << c.type;
        // The exact price left 0, so the same purchase cannot succeed twice.
        EXPECT_FALSE(player->CanBuy(c.type, true));
    }
}

// A values file may hold any number: the counts stop at the largest one instead of wrapping round to negative.
TEST_F(PlayerTest, HugeValuesSaturateTheIncomeAndMoney)
{
    // Both numbers exceed INT32_MAX (2147483647), so they are already cut to it when the player
    // reads them.
    Restart("Red Income: 1e38;\r\nRed Money: 3e9;\r\n");
    Player* red = AddPlayer<HumanPlayer>(5000);
    EXPECT_EQ(red->GetIncome(), INT32_MAX);
    EXPECT_EQ(red->GetMoney(), INT32_MAX);
    for (int grader : { kObjectFirstGrader, kObjectSecondGrader, kObjectThirdGrader }) {
        EXPECT_TRUE(red->CanBuy(grader, true)) << grader;
        EXPECT_EQ(red->GetIncome(), INT32_MAX) << grader;
    }
    // The extra turn matters: the income is paid one turn after the countdown ends, and only then
    // is it added to money that is already full.
    for (int turn = 1; turn <= kIncomeTurns + 1; ++turn)
        red->UpdateHud(0.03f, u32(turn));
    EXPECT_EQ(red->GetMoney(), INT32_MAX);
}

TEST_F(PlayerTest, BuildRadiusReachAndGrowth)
{
    Player* red = AddPlayer<HumanPlayer>(5000);
    // Red's base cell is (61, 61); the radius is 20.
    EXPECT_TRUE(red->InBuildRadius(41, 61));
    // The edge counts as inside: (41, 61) is exactly 20 cells away, (40, 61) is 21. Distance is
    // Euclidean, so (58, 57) lies 3 and 4 cells off, which gives 5.
    EXPECT_FALSE(red->InBuildRadius(40, 61));
    EXPECT_FLOAT_EQ(red->DistanceFromBase(58, 57), 5.0f);

    // The rows sit on both sides of each step in the growth: 12 to 17 cells give 4, 8 to 11 give
    // 3, 4 to 7 give 2, 2 and 3 give 1, and anything nearer gives nothing.
    struct Case { s32 distance; s32 growth; } cases[] = {
        { 18, 5 }, { 17, 4 }, { 12, 4 }, { 11, 3 }, { 8, 3 }, { 7, 2 }, { 4, 2 }, { 3, 1 }, { 2, 1 }, { 1, 0 }, { 0, 0 },
    };
    for (const Case& c : cases) {
        // Growth adds up on a player, so each distance needs a fresh one at the starting radius.
        Restart("");
        Player* player = AddPlayer<HumanPlayer>(5000);
        player->GrowBuildRadius(61 - c.distance, 61);
        EXPECT_EQ(player->GetBuildRadius(), kStartBuildRadius + c.growth) << c.distance;
    }

    // The last player of the loop is still alive, since no Restart followed it. Repeated growth
    // has to stop at the maximum, which the display shows as MAX instead of a number.
    Player* player = players.back().get();
    for (int i = 0; i < 100; ++i)
        player->GrowBuildRadius(0, 0);
    EXPECT_EQ(player->GetBuildRadius(), kMaxBuildRadius);
    player->UpdateHud(0.0f, 1);
    EXPECT_TRUE(display.Shows("My Build Radius : MAX "));

    // An id that is none of the four players' has no base, and its distance is 0.
    HumanPlayer nobody(4000, false);
    EXPECT_EQ(nobody.DistanceFromBase(0, 0), 0.0f);
}

TEST_F(PlayerTest, LivesEndOnceWithPlayerDied)
{
    Player* red = AddPlayer<HumanPlayer>(5000);
    // A negative count is stored as 0. Taking a life from 0 leaves it there and queues no
    // PlayerDied, so a death is not announced again.
    red->SetLives(-3);
    EXPECT_EQ(red->GetLives(), 0);
    red->ReduceLife();
    EXPECT_EQ(red->GetLives(), 0);
    EXPECT_EQ(CountQueued(Events::PlayerDied, 5000), 0);

    // The count above emptied the queue, so the single event found here comes from Kill.
    red->SetLives(5);
    red->Kill();
    EXPECT_EQ(red->GetLives(), 0);
    EXPECT_EQ(CountQueued(Events::PlayerDied, 5000), 1);

    red->SetLives(2);
    red->ReduceLife();
    EXPECT_EQ(red->GetLives(), 1);
    EXPECT_EQ(CountQueued(Events::PlayerDied, 5000), 0);
}

TEST_F(PlayerTest, IncomeIsPaidOnTheTurnAfterTheCountdownEnds)
{
    Player* red = AddPlayer<HumanPlayer>(5000);
    for (int turn = 1; turn < kIncomeTurns; ++turn)
        red->UpdateHud(0.03f, u32(turn));
    EXPECT_EQ(red->GetIncomeCountdown(), 1);
    EXPECT_FALSE(red->IsPayDue());

    // The countdown restarts in the same call that ends it, but the pay is only marked as due; the
    // money is still 50.
    red->UpdateHud(0.03f, 100);
    EXPECT_EQ(red->GetIncomeCountdown(), kIncomeTurns);
    EXPECT_TRUE(red->IsPayDue());
    EXPECT_EQ(red->GetMoney(), 50);

    // The due income is paid, 50 + 10 = 60, and the countdown does not move on this turn. One pay
    // period therefore lasts kIncomeTurns + 1 turns.
    red->UpdateHud(0.03f, 101);
    EXPECT_EQ(red->GetIncomeCountdown(), kIncomeTurns);
    EXPECT_FALSE(red->IsPayDue());
    EXPECT_EQ(red->GetMoney(), 60);
    EXPECT_THAT(display.floating, ::testing::ElementsAre("$10 added to your lunch money!!!"));
}

TEST_F(PlayerTest, HudLinesOfTheLocalPlayerAndEveryLivesLine)
{
    Player* red = AddPlayer<HumanPlayer>(5000);
    Player* blue = AddPlayer<HumanPlayer>(5001);
    red->UpdateHud(0.0f, 1);
    blue->UpdateHud(0.0f, 1);
    std::vector<std::string> texts;
    for (const RecordingDisplay::Line& line : display.lines)
        texts.push_back(line.text);
    // Blue is not the local player, so five of its six lines stay empty and only its lives are
    // written.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "My Lunch Money : $50", "My Build Radius : 20", "My Income : $10", "Next Income In : 100",
                         "Number of Units : 0    Number of Towers : 0", "Player 1 Lives : 20",
                         "", "", "", "", "", "Player 2 Lives : 20" }));

    // A new back buffer width takes effect on the lines once PlaceHudText runs: 800 - 280 = 520.
    display.width = 800;
    blue->PlaceHudText();
    EXPECT_EQ(display.lines[11].x, 800 - 280);
    EXPECT_EQ(display.lines[11].y, 0);
}

// The leave arrives on each machine at another turn: the figures of the game go on exactly as if it had not.
TEST_F(PlayerTest, DisconnectedPlayerKeepsItsIncomeInStepButShowsOnlyItsLives)
{
    Player* red = AddPlayer<HumanPlayer>(5000);
    Player* stays = AddPlayer<HumanPlayer>(5002);
    red->SetDisconnected();
    EXPECT_FALSE(display.sprites["connectedp1.png"]);
    EXPECT_TRUE(display.sprites["disconnectedp1.png"]);
    EXPECT_THAT(display.floating, ::testing::ElementsAre("Player 1: Disconnected"));
    red->SetLives(7);
    // Both players start with the same money and income and see the same turns, so any difference
    // at the end could only come from the disconnect.
    for (int turn = 1; turn <= 250; ++turn) {
        red->UpdateHud(0.03f, u32(turn));
        stays->UpdateHud(0.03f, u32(turn));
    }
    EXPECT_EQ(red->GetIncomeCountdown(), stays->GetIncomeCountdown());
    EXPECT_EQ(red->GetMoney(), stays->GetMoney());
    EXPECT_GT(red->GetMoney(), 50) << "two incomes were paid";
    EXPECT_EQ(display.lines[5].text, "Player 1 Lives : 7");
    EXPECT_EQ(display.lines[0].text, "") << "the local player who left writes no money lines";
}

TEST_F(PlayerTest, LaggingSwapsTheIcons)
{
    Player* blue = AddPlayer<HumanPlayer>(5001);
    blue->SetLagging(true);
    EXPECT_TRUE(blue->IsLagging());
    EXPECT_FALSE(display.sprites["connectedp2.png"]);
    EXPECT_TRUE(display.sprites["lagp2.png"]);
    // Recovery swaps the icons back without a message: the one floating text is from the start of
    // the lag.
    blue->SetLagging(false);
    EXPECT_TRUE(display.sprites["connectedp2.png"]);
    EXPECT_FALSE(display.sprites["lagp2.png"]);
    EXPECT_THAT(display.floating, ::testing::ElementsAre("Player 2 is Lagging."));
}

TEST_F(PlayerTest, ConsoleSpeedsReachOnlyTheirTypeAndAttribute)
{
    Restart("Red Money: 100;\r\n");
    Player* red = AddPlayer<HumanPlayer>(5000);
    for (int kind : { kObjectFirstGrader, kObjectSecondGrader }) {
        SendTroopData* data = new SendTroopData;
        data->playerId = 5000;
        data->troopKind = kind;
        // The troop is made during this call, and the payload goes with the event, so the test
        // does not free it.
        Send(Events::SendTroop, data);
    }
    ASSERT_EQ(red->GetTroops().size(), 2u);
    // The Vitality call must leave the speed alone, and the Speed call must reach only the first
    // grader: it gets 2.5 while the second grader keeps 7.5 from the values.
    red->SetTroopSpeed(1.5f, kObjectFirstGrader, "Vitality");
    red->SetTroopSpeed(2.5f, kObjectFirstGrader, "Speed");
    red->SetBullySpeed(3.5f, kObjectBully, "Speed");
    EXPECT_EQ(static_cast<Troop*>(red->GetTroops()[0])->GetSpeed(), 2.5f);
    EXPECT_EQ(static_cast<Troop*>(red->GetTroops()[1])->GetSpeed(), 7.5f);
    EXPECT_EQ(red->GetBully()->GetSpeed(), 3.5f);
}

}
