#include "core/EventNames.h"
#include "game/AIPlayer.h"
#include "core/BuildTowerData.h"
#include "game/PathNode.h"
#include "core/SendTroopData.h"
#include "tests/game/PlayerFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>

namespace {

// Red's route ends in a short segment beside the Blue base (2, 2), within the computer's first radius.
const char* const kNearRoute = "R\r\n56,56\r\n30,30\r\n12,12\r\n6,6\r\nB\r\n6,6\r\n30,30\r\n56,56\r\nG\r\nY\r\n";

// Red's route ends far from the Blue base.
const char* const kFarRoute = "R\r\n56,56\r\n40,40\r\n30,30\r\nB\r\n6,6\r\n30,30\r\n56,56\r\nG\r\nY\r\n";

// Red's route zigzags over seven segments near the Blue base, none of them diagonal, so a cell drawn near one
// segment lies near no other but its neighbours.
const char* const kZigzagRoute =
    "R\r\n40,4\r\n4,12\r\n40,20\r\n4,28\r\n30,34\r\n12,12\r\n6,6\r\n4,4\r\nB\r\n6,6\r\n30,30\r\n56,56\r\nG\r\nY\r\n";

// A tower's cell is drawn from the first 15 nodes of its segment's path.
const int kTowerNodes = 15;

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

    // Whether the tower command's cell lies within its kind's spread of a node on the segment that a tower may be
    // drawn from.
    static bool NearSegment(const Command& c, const Waypoint& segment)
    {
        const s32 spread = c.kind == kObjectAttackTower ? 2 : c.kind == kObjectSlowTower ? 1 : 4;
        int count = 0;
        for (const PathNode* n = segment.firstNode; n && count < kTowerNodes; n = n->next, ++count)
            if (std::abs(n->x - c.x) <= spread && std::abs(n->y - c.y) <= spread)
                return true;
        return false;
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
    Run(1, 0.5f);
    EXPECT_TRUE(Of(Events::BuildTower.Value()).empty());
    EXPECT_EQ(ai->GetTowerTimer(), 0.5f);
    Run(1, 0.001f);
    EXPECT_EQ(Of(Events::BuildTower.Value()).size(), 1u);
    EXPECT_EQ(ai->GetTowerTimer(), 0.0f);

    Run(600);
    const std::vector<Command> towers = Of(Events::BuildTower.Value());
    EXPECT_GT(towers.size(), 30u);
    const Waypoint& last = WaypointManager::Instance()->GetPaths()[0].back();
    for (const Command& c : towers) {
        EXPECT_THAT(c.kind, ::testing::AnyOf(kObjectAttackTower, kObjectSlowTower, kObjectSplashTower));
        EXPECT_TRUE(NearSegment(c, last)) << c.x << "," << c.y;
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

// A radius from 41 to 60 draws one of the route's last four segments: every tower lies near one of them, and
// not all near the last.
TEST_F(AIPlayerTest, WideRadiusDrawsStayOnTheRoute)
{
    StartWith(kZigzagRoute);
    for (int i = 0; i < 5; ++i)
        ai->GrowBuildRadius(63, 63);
    ASSERT_GT(ai->GetBuildRadius(), 40);
    ASSERT_LE(ai->GetBuildRadius(), 60);
    Run(2000);
    const std::vector<Waypoint>& route = WaypointManager::Instance()->GetPaths()[0];
    ASSERT_EQ(route.size(), 7u);
    const std::vector<Command> towers = Of(Events::BuildTower.Value());
    ASSERT_GT(towers.size(), 50u);
    size_t offTheLast = 0;
    for (const Command& c : towers) {
        EXPECT_TRUE(ai->InBuildRadius(c.x, c.y)) << c.x << "," << c.y;
        bool near = false;
        for (size_t k = 0; k < 4; ++k)
            near |= NearSegment(c, route[route.size() - 1 - k]);
        EXPECT_TRUE(near) << c.x << "," << c.y;
        offTheLast += !NearSegment(c, route.back());
    }
    EXPECT_GT(offTheLast, towers.size() / 4);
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
