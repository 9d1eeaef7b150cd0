/*
 * Steps a computer player for Blue (5001) through fixed turns and checks when it posts troop and
 * tower commands, and which ones. StartWith begins a game on a given set of routes, makes the
 * player and registers a Recorder for both command events. Run updates the player and dispatches
 * its events after each turn, so that the Recorder can stamp each command with the turn that
 * posted it; Of then picks out one kind. The player has to be destroyed before the game it belongs
 * to ends, which both StartWith and TearDown see to.
 */
#include "core/EventNames.h"
#include "game/AIPlayer.h"
#include "game/BuildTowerData.h"
#include "game/PathNode.h"
#include "game/SendTroopData.h"
#include "tests/game/PlayerFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>

namespace {

// Red's route ends in a short segment beside the Blue base (2, 2), within the computer's first radius.
const char* const kNearRoute = "R\r\n56,56\r\n30,30\r\n12,12\r\n6,6\r\nB\r\n6,6\r\n30,30\r\n56,56\r\nG\r\nY\r\n";

// Red's route ends far from the Blue base.
const char* const kFarRoute = "R\r\n56,56\r\n40,40\r\n30,30\r\nB\r\n6,6\r\n30,30\r\n56,56\r\nG\r\nY\r\n";

// One command the computer player posted, with the turn of its update.
struct Command
{
    // Counted from 1, as Run advances the turn before it updates the player.
    int turn;
    u32 type;
    s32 kind;
    s32 x, y;
    bool operator==(const Command&) const = default;
};

class AIPlayerTest : public PlayerFixture
{
protected:
    // The computer player's commands are recorded instead of handled: its own handlers are not registered.
    void StartWith(const char* routes)
    {
        // The old player goes before its game, and the new one is made only once the new game
        // stands.
        ai.reset();
        EndGame();
        StartGame({}, routes, "");
        ai = std::make_unique<AIPlayer>(5001, true);
        Recorder* recorder = new Recorder;
        // The recorder writes straight into the fixture's list and reads its turn counter, so
        // commands from an earlier start stay in the list until a test clears them.
        recorder->commands = &commands;
        recorder->turn = &turn;
        EventManager::Instance()->RegisterHandler(Events::SendTroop, recorder);
        EventManager::Instance()->RegisterHandler(Events::BuildTower, recorder);
    }

    void TearDown() override
    {
        ai.reset();
        PlayerFixture::TearDown();
    }

    // Runs turns of dt seconds, dispatching what each posts.
    void Run(int turns, float dt = 0.03f)
    {
        for (int i = 0; i < turns; ++i) {
            ++turn;
            ai->Update(dt, u32(turn));
            DispatchQueued();
        }
    }

    std::vector<Command> Of(u32 type) const
    {
        std::vector<Command> found;
        for (const Command& c : commands)
            if (c.type == type)
                found.push_back(c);
        return found;
    }

    struct Recorder : IEventHandler {
        std::vector<Command>* commands;
        int* turn;
        bool HandleEvent(Event* e) override
        {
            // The type of the event's data tells the two commands apart. A troop command names no
            // cell, so its x and y are stored as 0 and still compare equal between runs.
            if (auto* troop = dynamic_cast<SendTroopData*>(e->GetData()))
                commands->push_back({ *turn, e->GetType(), troop->troopKind, 0, 0 });
            else if (auto* tower = dynamic_cast<BuildTowerData*>(e->GetData()))
                commands->push_back({ *turn, e->GetType(), tower->towerKind, tower->x, tower->y });
            return false;
        }
    };

    std::unique_ptr<AIPlayer> ai;
    std::vector<Command> commands;
    int turn = 0;
};

TEST_F(AIPlayerTest, WavesGrowByTwoAtGrowingIntervals)
{
    // Six waves fit in 740 turns; from the eighth on a wave outlasts the interval and runs into the next.
    StartWith(kNearRoute);
    // Wave starts after the first add up to 2.5 + 3 + 3.5 + 4 + 4.5 = 17.5 s, about turn 584. The
    // sixth wave's 11 troops take 70 turns more, and the seventh wave is due only at 22.5 s, about
    // turn 750.
    Run(740);
    const std::vector<Command> troops = Of(Events::SendTroop.Value());
    ASSERT_FALSE(troops.empty());
    // A wave's troops are 0.2 s (7 turns of 0.03 s) apart; waves are seconds apart.
    std::vector<int> sizes, starts;
    for (size_t i = 0; i < troops.size(); ++i) {
        EXPECT_THAT(troops[i].kind, ::testing::AnyOf(kObjectFirstGrader, kObjectSecondGrader, kObjectThirdGrader));
        // Within a wave the gap is 7 turns, since 6 * 0.03 = 0.18 s is still short of 0.2 s;
        // anything above 8 turns must be a new wave.
        if (i == 0 || troops[i].turn - troops[i - 1].turn > 8) {
            sizes.push_back(0);
            starts.push_back(troops[i].turn);
        } else {
            EXPECT_EQ(troops[i].turn - troops[i - 1].turn, 7);
        }
        ++sizes.back();
    }
    EXPECT_EQ(troops[0].turn, 7);
    EXPECT_EQ(sizes, (std::vector<int>{ 1, 3, 5, 7, 9, 11 }));
    const float intervals[] = { 2.5f, 3.0f, 3.5f, 4.0f, 4.5f };
    ASSERT_EQ(starts.size(), 6u);
    // Measured from the start of the game, not from the first troop, which comes 0.21 s late. The
    // later waves are measured from one start to the next.
    EXPECT_NEAR((starts[1]) * 0.03f, 2.5f, 0.04f);
    for (size_t w = 2; w < starts.size(); ++w)
        EXPECT_NEAR((starts[w] - starts[w - 1]) * 0.03f, intervals[w - 1], 0.04f) << w;
}

TEST_F(AIPlayerTest, WaveTimerEqualToTheIntervalStartsNoWave)
{
    StartWith(kNearRoute);
    // A timer of exactly 2.5 s must not start a wave, but one millisecond more does, and then the
    // size goes from 1 to 3 and the interval from 2.5 to 3 s.
    Run(1, 2.5f);
    EXPECT_EQ(ai->GetWaveSize(), 1u);
    EXPECT_EQ(Of(Events::SendTroop.Value()).size(), 1u);
    Run(1, 0.001f);
    EXPECT_EQ(ai->GetWaveSize(), 3u);
    EXPECT_EQ(ai->GetWaveInterval(), 3.0f);
}

TEST_F(AIPlayerTest, TowerCommandsAfterHalfASecondNearTheLastSegment)
{
    StartWith(kNearRoute);
    // The limit is exclusive here too: at exactly 0.5 s nothing is posted and the timer stands,
    // just past it one command goes out and the timer returns to 0.
    Run(1, 0.5f);
    EXPECT_TRUE(Of(Events::BuildTower.Value()).empty());
    EXPECT_EQ(ai->GetTowerTimer(), 0.5f);
    Run(1, 0.001f);
    EXPECT_EQ(Of(Events::BuildTower.Value()).size(), 1u);
    EXPECT_EQ(ai->GetTowerTimer(), 0.0f);

    Run(600);
    const std::vector<Command> towers = Of(Events::BuildTower.Value());
    // The timer passes 0.5 s every 17 turns (0.51 s), so 600 turns allow about 35 commands. More
    // than 30 means that hardly a draw was turned down.
    EXPECT_GT(towers.size(), 30u);
    const Waypoint& last = WaypointManager::Instance()->GetPaths()[0].back();
    for (const Command& c : towers) {
        EXPECT_THAT(c.kind, ::testing::AnyOf(kObjectAttackTower, kObjectSlowTower, kObjectSplashTower));
        // How far a tower may lie from a node of the last segment, on each axis separately,
        // depends on its kind. One node close enough will do.
        const s32 spread = c.kind == kObjectAttackTower ? 2 : c.kind == kObjectSlowTower ? 1 : 4;
        bool nearNode = false;
        for (const PathNode* n = last.firstNode; n; n = n->next)
            nearNode |= std::abs(n->x - c.x) <= spread && std::abs(n->y - c.y) <= spread;
        EXPECT_TRUE(nearNode) << c.x << "," << c.y;
    }
}

TEST_F(AIPlayerTest, CellOutsideTheRadiusLeavesTheTimerRunning)
{
    StartWith(kFarRoute);
    Run(1, 0.6f);
    // The timer passed half a second in the first turn but no cell was accepted, so it is not
    // reset: 0.6 + 0.03 = 0.63. The player can thus try again on the next turn instead of waiting
    // another half second.
    Run(1, 0.03f);
    EXPECT_TRUE(Of(Events::BuildTower.Value()).empty());
    EXPECT_FLOAT_EQ(ai->GetTowerTimer(), 0.63f);
}

TEST_F(AIPlayerTest, WideRadiusDrawsStayOnTheRoute)
{
    StartWith(kNearRoute);
    // Growing towards the far corner brings the radius above 40, where a draw can fall much
    // farther away than in the other tests.
    for (int i = 0; i < 5; ++i)
        ai->GrowBuildRadius(63, 63);
    ASSERT_GT(ai->GetBuildRadius(), 40);
    ASSERT_LE(ai->GetBuildRadius(), 60);
    Run(2000);
    for (const Command& c : Of(Events::BuildTower.Value()))
        EXPECT_TRUE(ai->InBuildRadius(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(AIPlayerTest, OwnSequenceRepeatsAndLeavesTheSharedOneAlone)
{
    StartWith(kNearRoute);
    // The first value after seeding with 7 is noted and the seed set again. If the player drew
    // from rand() or reseeded it during the run, the next value would differ.
    srand(7);
    const int expected = rand();
    srand(7);
    Run(600);
    EXPECT_EQ(rand(), expected);
    const std::vector<Command> first = commands;

    commands.clear();
    // The turn is part of each recorded command, so it has to restart at 0 for the two runs to
    // compare equal.
    turn = 0;
    StartWith(kNearRoute);
    Run(600);
    EXPECT_EQ(commands, first);
}

}
