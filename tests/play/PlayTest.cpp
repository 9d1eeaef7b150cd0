// Whole games played end to end through the game's window, as a person plays them: the title, a game
// against the computer or a network game on loopback, every command the interface offers, leaving, game
// over, a second game. Each machine is a process of the game driver with a scripted player at its
// interface. A game fails when it freezes (no turn for 5 s while one is due), when machines disagree on a
// turn's world, when a process crashes, or when LOG.html holds an error; a recording must play back to the
// very worlds its game had.

#include "core/EventNames.h"
#include "tests/core/ScratchFolder.h"
#include "tests/net/driver/NetGameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const double kPlaySeconds = 150.0;
const char* const kFaults = "drop:0.3,dup:0.05,reorder:0.1,seed:11";
// A game whose host is gone ends on every other machine within this long after its last turn: the 5 s
// silence limit (a host that left says so at once), the 5 s fade, and the frames around them.
const double kEndSeconds = 11.0;
// Where LOG.html marks an error.
const char* const kLoggedError = "color=red";
// Each player starts rich enough to buy everything a script asks for at once, and with lives enough that the
// computer's waves end no game. The values file ends every entry with ";\r\n": an entry ended otherwise
// takes the next entry's first letter with it.
const char* const kRichStart = "Red Money: 1000;\r\nBlue Money: 1000;\r\nGreen Money: 1000;\r\nYellow Money: 1000;\r\n"
                               "Red Lives: 1000;\r\nBlue Lives: 1000;\r\nGreen Lives: 1000;\r\nYellow Lives: 1000;\r\n";

u16 FirstPort()
{
    return u16(59000 + (getpid() % 400) * 5);
}

// The game's archive with some entries rewritten, packed again as the build packs it.
fs::path RepackedArchive(const std::map<std::string, std::function<std::string(const std::string&)>>& edits)
{
    const fs::path stage = fs::current_path() / "archive";
    fs::copy(VNH_BUILD_DIR "/assets/archive", stage, fs::copy_options::recursive);
    for (const auto& [entry, edit] : edits) {
        std::ifstream in(stage / entry, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::ofstream(stage / entry, std::ios::binary | std::ios::trunc) << edit(text);
    }
    const fs::path archive = fs::current_path() / "vnh.dll";
    const std::string pack = std::string(VNH_BUILD_DIR "/tools/vnhpack ") + archive.string() + " " + stage.string();
    EXPECT_EQ(std::system(pack.c_str()), 0) << pack;
    return archive;
}

fs::path RichArchive()
{
    return RepackedArchive({ { "defaultvalues.vnv", [](const std::string& values) { return kRichStart + values; } } });
}

// The players' state lines, by player id: money, income, lives, radius, towers, troops, walls, then the
// bought counts (attack, slow, splash tower, 1st, 2nd, 3rd grader).
std::map<u32, std::vector<s64>> Figures(const std::string& state)
{
    std::map<u32, std::vector<s64>> figures;
    std::istringstream lines(state);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream numbers(line);
        u32 id = 0;
        numbers >> id;
        for (s64 n; numbers >> n;)
            figures[id].push_back(n);
    }
    return figures;
}
enum Figure { kMoney, kIncome, kLives, kRadius, kTowers, kTroops, kWalls, kFirstBought };

// The seconds after its last turn that a machine's game ended by itself; a negative number when it did not.
double EndedByTheGameAfter(const std::string& output)
{
    const std::string mark = "ended by the game after turn ";
    const size_t at = output.find(mark);
    if (at == std::string::npos)
        return -1.0;
    const size_t comma = output.find(", ", at);
    return std::strtod(output.c_str() + comma + 2, nullptr);
}

// Every turn from 2 to the last one both machines ran holds the same world on both; at least up to `upTo`.
void ExpectSameWorlds(const std::map<u32, std::string>& a, const std::map<u32, std::string>& b, u32 upTo)
{
    ASSERT_GE(a.size() + 1, upTo) << "turns run";
    ASSERT_GE(b.size() + 1, upTo) << "turns run";
    for (u32 turn = 2; a.count(turn) && b.count(turn); ++turn)
        ASSERT_EQ(a.at(turn), b.at(turn)) << "world after turn " << turn;
}

void ExpectCleanLog(const NetGameRun::Machine& m)
{
    EXPECT_EQ(m.log.find(kLoggedError), std::string::npos) << m.log;
}

// The recording plays back to the worlds of the game that wrote it.
void ExpectPlaysBack(NetGameRun& game, const std::string& recording, const std::map<u32, std::string>& digests)
{
    const u32 finalTurn = game.PlaybackTurns(recording);
    ASSERT_GT(finalTurn, 2u) << recording;
    const NetGameRun::Machine playback = game.PlayBack(recording, kPlaySeconds);
    ASSERT_EQ(playback.exitCode, 0) << playback.output;
    ExpectCleanLog(playback);
    for (u32 turn = 2; turn <= finalTurn && digests.count(turn); ++turn) {
        ASSERT_EQ(playback.digests.count(turn), 1u) << "playback ran turn " << turn;
        ASSERT_EQ(playback.digests.at(turn), digests.at(turn)) << "world after turn " << turn << " played back";
    }
}

// What a player does through the interface in a game, from its base: towers of every kind, a wall, troops
// of every kind by button and by key, a flag and a tree moved, the bully walked and respawned, a look
// elsewhere on the minimap, the chat. `spread` keeps players of one team off each other's cells.
std::vector<std::string> EveryAction(int spread)
{
    // Towers stand along the map's edge by the base, where they block no route.
    const std::string s = std::to_string(spread);
    return {
        "4:tower:13:4:" + s,
        "5:wall:0:" + std::to_string(6 + spread) + ":2:" + std::to_string(6 + spread),
        "6:troop:33",
        "7:key:K",
        "8:tower:17:6:" + s,
        "9:troop:41",
        "10:tower:21:8:" + s,
        "11:key:J",
        "12:key:L",
        "13:troop:37",
        "14:flag:" + std::to_string(8 + spread) + ":8",
        "15:bully:10:" + std::to_string(10 + spread),
        "16:respawn",
        "17:tree:" + std::to_string(6 + spread) + ":12",
        "18:camera:30:30",
        "19:chat:hello from " + s,
        "20:pause:20",
    };
}

void ExpectBoughtEveryKind(const NetGameRun::Machine& m)
{
    SCOPED_TRACE(m.state + m.recording);
    const auto figures = Figures(m.state);
    ASSERT_EQ(figures.count(m.playerId), 1u);
    const std::vector<s64>& f = figures.at(m.playerId);
    ASSERT_EQ(f.size(), 7u + 6u);
    EXPECT_GE(f[kTowers], 3) << "a tower of every kind stands";
    EXPECT_GE(f[kWalls], 1) << "the wall stands";
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_GE(f[kFirstBought + kind], 1) << "bought kind index " << kind;
}

// Every kind of command the player gave through the interface reached the game's turns: the recording
// holds a line of that command for the player.
void ExpectEveryCommandRecorded(const std::string& recording, u32 playerId)
{
    const std::pair<const char*, EventType> kCommands[] = {
        { "BuildTower", Events::BuildTower }, { "BuildWall", Events::BuildWall },   { "SendTroop", Events::SendTroop },
        { "CreateBully", Events::CreateBully }, { "MoveBully", Events::MoveBully }, { "SelectWYP", Events::SelectWYP },
        { "PlaceWYP", Events::PlaceWYP },     { "SelectTree", Events::SelectTree }, { "PlaceTree", Events::PlaceTree },
    };
    for (const auto& [name, type] : kCommands) {
        bool found = false;
        std::istringstream lines(recording);
        for (std::string line; !found && std::getline(lines, line);) {
            std::istringstream words(line.substr(std::min(line.size(), line.find("Data:") + 5)));
            const bool ofType = line.find("EventID: " + std::to_string(type.Value()) + " ") != std::string::npos;
            for (std::string word; ofType && !found && words >> word;)
                found = word == std::to_string(playerId);
        }
        EXPECT_TRUE(found) << name << " of player " << playerId << " is recorded:\n" << recording;
    }
}

class Play : public testing::Test
{
protected:
    ScratchFolder scratch;
};

// Against the computer: every action, Numpad 0 every few frames, a pause, a console command in the chat;
// then Pause and Back to Title, and a second game that must run its turns (it would stay paused, if it
// inherited the pause) until "~IWin" ends it.
TEST_F(Play, SinglePlayerEveryActionThenASecondGame)
{
    const u32 leaveTurn = 300, gameOverTurn = 40;
    NetGameRun game(0, 5000, FirstPort());
    game.SetArchive(RichArchive());
    game[0].commands = EveryAction(0);
    for (const std::string& command : { std::string("100:chat:~SaveFile 1"), std::to_string(leaveTurn) + ":leave-paused",
                                        "2/" + std::to_string(gameOverTurn) + ":chat:~IWin 1" })
        game[0].commands.push_back(command);
    game[0].options = { "--games", "2", "--end-turn-every", "3" };
    game.Play(kPlaySeconds);
    const NetGameRun::Machine& m = game[0];
    ASSERT_EQ(m.exitCode, 0) << m.output;
    ExpectCleanLog(m);
    ASSERT_GE(m.digests.size() + 1, leaveTurn);

    ExpectBoughtEveryKind(m);
    ASSERT_EQ(m.allRecordings.size(), 2u);
    ExpectEveryCommandRecorded(m.allRecordings[0], m.playerId);
    EXPECT_TRUE(fs::exists("machine0/newValues.vnv")) << "the console command wrote the values";

    ASSERT_EQ(m.laterDigests.size(), 1u) << "a second game";
    EXPECT_GE(m.laterDigests[0].size() + 1, gameOverTurn) << "the second game ran its turns";
    EXPECT_GE(EndedByTheGameAfter(m.output), 0.0) << "game over took it back to the title:\n" << m.output;
    ExpectPlaysBack(game, m.allRecordings[0], m.digests);
}

struct NetCase
{
    const char* name;
    u32 clients;
    bool faults;
};

std::ostream& operator<<(std::ostream& out, const NetCase& c)
{
    return out << c.name;
}

class NetPlay : public testing::TestWithParam<NetCase>
{
protected:
    ScratchFolder scratch;
};

// Every machine does everything; the host and a client press Numpad 0 on every frame, so at every turn.
TEST_P(NetPlay, EveryMachineDoesEverythingAndAllAgree)
{
    const NetCase& c = GetParam();
    const u32 turns = 100;
    NetGameRun game(c.clients, turns, FirstPort());
    game.SetArchive(RichArchive());
    if (c.faults)
        game.SetFaults(kFaults);
    for (size_t i = 0; i < game.Size(); ++i)
        game[i].commands = EveryAction(int(i));
    game[0].options = { "--end-turn-every", "1" };
    game[1].options = { "--end-turn-every", "1" };
    game.Play(kPlaySeconds);
    for (size_t i = 0; i < game.Size(); ++i) {
        SCOPED_TRACE("machine " + std::to_string(i));
        const NetGameRun::Machine& m = game[i];
        ASSERT_EQ(m.exitCode, 0) << m.output;
        ExpectCleanLog(m);
        ExpectSameWorlds(m.digests, game[0].digests, turns);
        EXPECT_EQ(NetGameRun::CommandLines(m.recording), NetGameRun::CommandLines(game[0].recording));
        ExpectBoughtEveryKind(m);
        ExpectEveryCommandRecorded(m.recording, m.playerId);
    }
}

INSTANTIATE_TEST_SUITE_P(Loopback, NetPlay,
                         testing::Values(NetCase { "HostAndOneClient", 1, false },
                                         NetCase { "HostAndThreeClients", 3, false },
                                         NetCase { "HostAndOneClientWithFaults", 1, true },
                                         NetCase { "HostAndThreeClientsWithFaults", 3, true }),
                         [](const testing::TestParamInfo<NetCase>& info) { return std::string(info.param.name); });

enum class Leaver { kClient, kHost, kHostKilled };

struct LeaveCase
{
    const char* name;
    Leaver leaver;
};

std::ostream& operator<<(std::ostream& out, const LeaveCase& c)
{
    return out << c.name;
}

class LeavePlay : public testing::TestWithParam<LeaveCase>
{
protected:
    ScratchFolder scratch;
};

// A host and two clients; at turn 60 one machine goes. When a client leaves, the others play on to the end;
// when the host leaves or dies, the clients' games end by themselves and they are back at the title within
// 10 s. Every recording left behind plays back to its game's worlds.
TEST_P(LeavePlay, TheOthersEndOrGoOn)
{
    const LeaveCase& c = GetParam();
    const u32 leaveTurn = 60, turns = 150;
    NetGameRun game(2, turns, FirstPort());
    const size_t leaver = c.leaver == Leaver::kClient ? 1 : 0;
    if (c.leaver == Leaver::kHostKilled)
        game[0].options = { "--die-at", std::to_string(leaveTurn) };
    else
        game[leaver].commands = { std::to_string(leaveTurn) + ":leave" };
    // A client that waits for a host that is gone is not frozen until its game has had time to end.
    for (size_t i = 1; i < game.Size(); ++i)
        if (leaver == 0)
            game[i].options = { "--freeze-seconds", "15" };
    game.Play(kPlaySeconds);

    const bool hostGone = leaver == 0;
    const auto stayed = [&](size_t i) { return !hostGone && i != leaver; };
    EXPECT_EQ(game[0].exitCode, c.leaver == Leaver::kHostKilled ? 128 + SIGKILL : 0) << game[0].output;
    for (size_t i = 0; i < game.Size(); ++i) {
        SCOPED_TRACE("machine " + std::to_string(i));
        const NetGameRun::Machine& m = game[i];
        if (c.leaver == Leaver::kHostKilled && i == 0) {
            // A killed host leaves at most the part of its recording written so far, without its end.
            EXPECT_LE(m.recordings, 1);
            continue;
        }
        ASSERT_EQ(m.exitCode, 0) << m.output;
        ExpectCleanLog(m);
        // Each machine is held against the host, the host against a client that stayed.
        const size_t partner = i != 0 ? 0 : leaver == 1 ? 2 : 1;
        ExpectSameWorlds(m.digests, game[partner].digests, stayed(i) && stayed(partner) ? turns : leaveTurn);
        if (hostGone && i != 0) {
            const double after = EndedByTheGameAfter(m.output);
            EXPECT_GE(after, 0.0) << "the game ended by itself:\n" << m.output;
            EXPECT_LE(after, kEndSeconds);
        }
        ASSERT_EQ(m.recordings, 1);
        ExpectPlaysBack(game, m.recording, m.digests);
    }
}

INSTANTIATE_TEST_SUITE_P(Loopback, LeavePlay,
                         testing::Values(LeaveCase { "ClientLeaves", Leaver::kClient },
                                         LeaveCase { "HostLeaves", Leaver::kHost },
                                         LeaveCase { "HostKilled", Leaver::kHostKilled }),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// A map without route points: the game does not start, the title screen comes back with no world.
TEST_F(Play, FailedMapLoadGoesBackToTheTitle)
{
    const auto withoutRoutes = [](const std::string& map) { return map.substr(0, map.find('W')); };
    NetGameRun game(0, 100, FirstPort());
    game.SetArchive(RepackedArchive({ { "map64.vnh", withoutRoutes }, { "map128.vnh", withoutRoutes }, { "map256.vnh", withoutRoutes } }));
    game[0].options = { "--expect-no-game" };
    game.Play(kPlaySeconds);
    EXPECT_EQ(game[0].exitCode, 0) << game[0].output;
    EXPECT_NE(game[0].output.find("driver: no game started"), std::string::npos) << game[0].output;
}

}
