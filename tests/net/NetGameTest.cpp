// Whole network games on loopback: a host and two or three clients, each machine a process of the game with a
// scripted player at its interface. Every machine must record the same commands, hold the same world after
// every turn, and show what each player's commands built; also when datagrams are lost, doubled and late.
// Played back on a machine alone, the recording must hold that world again after every turn.

#include "tests/core/ScratchFolder.h"
#include "tests/net/driver/NetGameRun.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

const u32 kTurns = 80;
const double kPlaySeconds = 90.0;
const char* const kFaults = "drop:0.1,dup:0.01,reorder:0.05,seed:7";
const u32 kShortGameTurns = 20;

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Each machine's own troop and tower kinds (Red's type ids), and where its player builds from its base: the
// clients join in any order, so no two machines build on the same cell whichever side their players get.
// No script costs more than the 50 a player starts with.
const s32 kTroopKinds[] = { 33, 37, 41, 33 };
const s32 kTowerKinds[] = { 13, 17, 13, 21 };
const char* const kTowerOffsets[] = { "3:0", "0:3", "3:3", "4:1" };
// Player::GetBought's index of a troop or tower kind.
int BoughtIndex(s32 kind)
{
    return kind >= 33 ? 3 + (kind - 33) / 4 : (kind - 13) / 4;
}

struct GameCase
{
    const char* name;
    u32 clients;
    bool faults;
};

std::ostream& operator<<(std::ostream& out, const GameCase& c)
{
    return out << c.name;
}

class NetGame : public testing::TestWithParam<GameCase>
{
protected:
    // Every machine sends its own troop at turn 4 and a first grader at turn 10 (all at once), builds its
    // tower at turn 15 and another first grader at turn 60.
    static std::vector<std::string> Script(size_t machine)
    {
        return {
            "4:troop:" + std::to_string(kTroopKinds[machine]),
            "10:troop:33",
            "15:tower:" + std::to_string(kTowerKinds[machine]) + ":" + kTowerOffsets[machine],
            "60:troop:33",
        };
    }

    // The bought counts that the machine's script gives its player: index -> count.
    static std::map<int, u32> ScriptedPurchases(size_t machine)
    {
        std::map<int, u32> bought;
        for (s32 kind : { kTroopKinds[machine], 33, 33, kTowerKinds[machine] })
            ++bought[BoughtIndex(kind)];
        return bought;
    }

    ScratchFolder scratch;
};

TEST_P(NetGame, EveryMachinePlaysTheSameGame)
{
    const GameCase& c = GetParam();
    NetGameRun game(c.clients, kTurns, u16(61000 + (getpid() % 400) * 5));
    if (c.faults)
        game.SetFaults(kFaults);
    for (size_t i = 0; i < game.Size(); ++i)
        game[i].commands = Script(i);
    const bool played = game.Play(kPlaySeconds);
    for (size_t i = 0; i < game.Size(); ++i)
        EXPECT_EQ(game[i].exitCode, 0) << "machine " << i << ":\n" << game[i].output;
    ASSERT_TRUE(played);

    const NetGameRun::Machine& host = game[0];
    for (size_t i = 0; i < game.Size(); ++i) {
        const NetGameRun::Machine& m = game[i];
        SCOPED_TRACE("machine " + std::to_string(i));
        EXPECT_EQ(m.recordings, 1) << "one recording of the game";
        EXPECT_EQ(NetGameRun::CommandLines(m.recording), NetGameRun::CommandLines(host.recording));
        EXPECT_EQ(m.state, host.state);
        for (u32 turn = 2; turn <= kTurns; ++turn) {
            ASSERT_EQ(m.digests.count(turn), 1u) << "turn " << turn << " ran and was digested";
            ASSERT_EQ(m.digests.at(turn), host.digests.at(turn)) << "world after turn " << turn;
        }
    }

    // Every machine's commands were recorded and carried out for its player: its troops and its tower.
    std::map<u32, std::vector<s64>> figures; // player id -> its state line's numbers
    std::istringstream state(host.state);
    for (std::string line; std::getline(state, line);) {
        std::istringstream numbers(line);
        u32 id = 0;
        numbers >> id;
        for (s64 n; numbers >> n;)
            figures[id].push_back(n);
    }
    ASSERT_EQ(figures.size(), game.Size()) << host.state;
    for (size_t i = 0; i < game.Size(); ++i) {
        const u32 id = game[i].playerId;
        SCOPED_TRACE("machine " + std::to_string(i) + " player " + std::to_string(id));
        ASSERT_EQ(figures.count(id), 1u);
        // money, income, lives, radius, towers, troops, walls, then the bought counts
        const std::vector<s64>& f = figures[id];
        ASSERT_EQ(f.size(), 7u + 6u);
        EXPECT_EQ(f[4], 1) << "its tower stands";
        for (const auto& [index, count] : ScriptedPurchases(i))
            EXPECT_EQ(f[7 + index], s64(count)) << "bought kind index " << index;
        EXPECT_NE(host.recording.find("Data: " + std::to_string(id) + " " + std::to_string(kTroopKinds[i])),
                  std::string::npos);
    }
    std::set<u32> ids;
    for (size_t i = 0; i < game.Size(); ++i)
        ids.insert(game[i].playerId);
    EXPECT_EQ(ids.size(), game.Size()) << "every machine plays a player of its own";

    const NetGameRun::Machine watcher = game.PlayBack(host.recording, kPlaySeconds);
    EXPECT_EQ(watcher.exitCode, 0) << watcher.output;
    EXPECT_EQ(watcher.state, host.state) << "the players of the recorded game, and no computer";
    for (u32 turn = 2; turn <= kTurns; ++turn) {
        ASSERT_EQ(watcher.digests.count(turn), 1u) << "turn " << turn << " played back";
        ASSERT_EQ(watcher.digests.at(turn), host.digests.at(turn)) << "world after turn " << turn << " played back";
    }
}

// A machine whose recordings folder cannot be made plays the game all the same, tells its player once, and keeps
// the failure in its LOG.html together with the game's other logs.
TEST(NetGameRecording, ARecordingThatCannotBeMadeIsLoggedAndShownOnEveryMachine)
{
    ScratchFolder scratch;
    NetGameRun game(1, kShortGameTurns, u16(61000 + (getpid() % 400) * 5));
    game.BlockRecordings();
    const bool played = game.Play(kPlaySeconds);
    for (size_t i = 0; i < game.Size(); ++i) {
        const NetGameRun::Machine& m = game[i];
        SCOPED_TRACE("machine " + std::to_string(i) + ":\n" + m.output);
        EXPECT_EQ(m.exitCode, 0);
        EXPECT_EQ(Occurrences(m.output, "driver: notice \"This game cannot be recorded.\""), 1u);
        EXPECT_EQ(Occurrences(m.log, "Recorded game cannot be written"), 1u) << m.log;
        EXPECT_NE(m.log.find("Terrain built."), std::string::npos) << "the game's own log is there too:\n" << m.log;
    }
    EXPECT_TRUE(played);
}

INSTANTIATE_TEST_SUITE_P(Loopback, NetGame,
                         testing::Values(GameCase { "HostAndTwoClients", 2, false },
                                         GameCase { "HostAndThreeClients", 3, false },
                                         GameCase { "HostAndTwoClientsWithFaults", 2, true },
                                         GameCase { "HostAndThreeClientsWithFaults", 3, true }),
                         [](const testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

}
