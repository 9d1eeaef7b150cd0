/*
 * Drives the recorder and the playback through the event and turn managers, then checks the text
 * of the recording file and the log of commands that ran. A recording test posts RecordGame,
 * issues commands, runs turns and ends the game, for the file appears only when the turn manager
 * is destroyed. A playback test starts a new game, clears the log and posts ReplayGame, either on
 * a file recorded just before or on one written by hand. A command issued in turn N runs, and is
 * recorded, at turn N + 2, which explains most turn numbers below.
 */
#include "net/Replay.h"

#include "net/PathEventData.h"
#include "net/TextEventData.h"
#include "tests/core/ScratchFolder.h"
#include "tests/net/NetTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace nettest;

// The events are given the path with backslashes, while the tests themselves open the same file
// with forward slashes, so both spellings must be changed together.
const char* const kRecording = "Assets\\Recorded Games\\game.vnp";
const char* const kRecordingFile = "Assets/Recorded Games/game.vnp";

// Gives an empty string when the file cannot be opened. Binary mode keeps the line ends as they
// are on disk, so a comparison with "\n" is exact on every platform.
std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream is a temporary, closed at the end of the statement, so
// the whole text is on disk before a playback opens it. Binary mode keeps the "\r\n" and zero
// bytes that some cases contain.
void WriteFile(const char* path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The type id in decimal, as it stands after "EventID:" in a recording.
std::string Id(const EventType& type)
{
    return std::to_string(type.Value());
}

class ReplayTest : public TurnsTest
{
protected:
    void SetUp() override
    {
        // WriteFile creates no folders, so this one has to exist before a test body writes a
        // recording.
        std::filesystem::create_directories("Assets/Recorded Games");
        TurnsTest::SetUp();
    }

    // Queues the event and dispatches it at once, so that recording or playback has begun before
    // the next statement of the test issues a command or asks for setup values.
    void Post(const EventType& type, const char* path)
    {
        events->QueueEvent(new Event(type, new TextEventData(path), 0));
        events->Tick(kUnlimited);
    }

    ScratchFolder scratch;  // made before the fixture's SetUp runs
};

TEST_F(ReplayTest, RecordingGoesToItsWholePathHoweverLong)
{
    // The folder has 22 + 120 characters and "/long.vnp" adds 9, which makes a path of 151
    // characters. The event carries it as PathEventData, unlike the short paths that go through
    // Post.
    const std::string folder = "Assets/Recorded Games/" + std::string(120, 'f');
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/long.vnp";
    events->QueueEvent(new Event(Events::RecordGame, new PathEventData(path), 0));
    events->Tick(kUnlimited);
    turns->QueueLocalEvent(Troop(5000, 33));
    // The troop is issued in turn 1 and runs at turn 3, so the game has to get past that turn
    // before it ends.
    RunUntilTurn(4);
    delete TurnManager::Instance();
    // 43 is the length of the expected record; the line end and the final turn line after it are
    // left out of the comparison.
    EXPECT_EQ(ReadFile(path.c_str()).substr(0, 43), "GameTurn: 3 EventID: 43599328 Data: 5000 33");
}

// The recordings in these tests spell this id out as a literal. If the value changed, old files
// would no longer name the command, and this test would tell that cause apart from a fault in the
// recorder.
TEST(ReplayFormat, SendTroopHasTheGameWideTypeId)
{
    EXPECT_EQ(Events::SendTroop.Value(), 43599328u);
}

TEST_F(ReplayTest, RecordingIsWrittenWhenTheGameEndsInTheFileFormat)
{
    Post(Events::RecordGame, kRecording);
    turns->QueueLocalEvent(Troop(5000, 33));
    turns->QueueLocalEvent(Tower(5001, 7, 9, 17));
    turns->QueueLocalEvent(Pick(Events::PlaceWYP, 12.345678f, 3.5f, 5000));
    turns->ScheduleEvent(Troop(5000, 41), turns->GetCurrentTurn());  // refused: never runs, never recorded
    // The commands above were issued in turn 1 and belong to turn 3; those below are issued in
    // turn 2 and belong to turn 4.
    RunUntilTurn(2);
    turns->QueueLocalEvent(Wall(1, 2, 30, 4, 5002));
    turns->QueueLocalEvent(Bully(Events::CreateBully, 5003, 0, 0));
    turns->QueueLocalEvent(Bully(Events::MoveBully, 5003, 12, 100));
    turns->QueueLocalEvent(Pick(Events::SelectTree, 0.1f, 250.0f, 5001));
    RunUntilTurn(7);
    // Nothing may be on disk while the game still runs, even though all seven accepted commands
    // have run by now.
    EXPECT_FALSE(std::filesystem::exists(kRecordingFile));

    delete TurnManager::Instance();
    // Records keep their filing order within a turn. The layout differs by command: a wall puts
    // its four cell numbers before the player, while a pick puts the player before its position.
    // Positions are cut to six significant digits, so 12.345678 becomes 12.3457. The last line
    // holds the turn the game had reached and has no line end.
    EXPECT_EQ(ReadFile(kRecordingFile),
              "GameTurn: 3 EventID: 43599328 Data: 5000 33\n"
              "GameTurn: 3 EventID: " + Id(Events::BuildTower) + " Data: 5001 7 9 17\n"
              "GameTurn: 3 EventID: " + Id(Events::PlaceWYP) + " Data: 5000 12.3457 3.5\n"
              "GameTurn: 4 EventID: " + Id(Events::BuildWall) + " Data: 1 2 30 4 5002 25\n"
              "GameTurn: 4 EventID: " + Id(Events::CreateBully) + " Data: 5003 0 0 29\n"
              "GameTurn: 4 EventID: " + Id(Events::MoveBully) + " Data: 5003 12 100 29\n"
              "GameTurn: 4 EventID: " + Id(Events::SelectTree) + " Data: 5001 0.1 250\n"
              "FinalGameTurn: 7");
}

// The computer's seed and a network game's player count are known only once the players exist, after the
// first commands may be filed; they are still written first, on turn 0, and playback keeps them but runs
// only the commands.
TEST_F(ReplayTest, SetupLinesAreWrittenFirstOnTurnZeroAndPlaybackKeepsButSkipsThem)
{
    turns->RecordSetup(Events::AISeed, 99);  // not recording yet: nothing kept
    Post(Events::RecordGame, kRecording);
    turns->QueueLocalEvent(Troop(5000, 33));
    // This seed is above 2147483647, the largest signed 32-bit number, so it comes back intact
    // only if it is written and read as unsigned.
    turns->RecordSetup(Events::AISeed, 4000000000u);
    turns->RecordSetup(Events::PlayerCount, 3);
    RunUntilTurn(5);
    delete TurnManager::Instance();
    EXPECT_EQ(ReadFile(kRecordingFile),
              "GameTurn: 0 EventID: " + Id(Events::AISeed) + " Data: 4000000000\n"
              "GameTurn: 0 EventID: " + Id(Events::PlayerCount) + " Data: 3\n"
              "GameTurn: 3 EventID: 43599328 Data: 5000 33\n"
              "FinalGameTurn: 5");

    NewGame();
    log.clear();
    u32 value = 0;
    EXPECT_FALSE(turns->GetPlaybackSetup(Events::AISeed, value)) << "no playback, no setup";
    Post(Events::ReplayGame, kRecording);
    // The setup values must be there as soon as the event is dispatched, before a single turn of
    // the playback has run.
    ASSERT_TRUE(turns->GetPlaybackSetup(Events::AISeed, value));
    EXPECT_EQ(value, 4000000000u);
    ASSERT_TRUE(turns->GetPlaybackSetup(Events::PlayerCount, value));
    EXPECT_EQ(value, 3u);
    RunUntilTurn(5);
    // Only the troop is in the log: the two setup lines of turn 0 were not run as commands.
    EXPECT_EQ(log, std::vector<std::string>{ "3 SendTroop 5000 33" });
    EXPECT_TRUE(turns->GetPlaybackSetup(Events::AISeed, value)) << "kept after its turn has passed";
}

// A setup line counts only on turn 0 and with exactly one number that fits in 32 unsigned bits:
// 4294967296 is one too large. Of two good lines the first wins, so 77 followed by 78 gives 77. A
// bad line must not spoil the rest of the file, so the troop has to run in every case.
TEST_F(ReplayTest, SetupLinesCountOnlyWhenWellFormed)
{
    const std::string seed = "GameTurn: 0 EventID: " + Id(Events::AISeed) + " Data:";
    const std::string troop = "GameTurn: 3 EventID: 43599328 Data: 5000 33\n";
    struct Case
    {
        std::string lines;
        bool kept;
        u32 value;
    } cases[] = {
        { seed + " 77\n", true, 77 },
        { seed + " 77\n" + seed + " 78\n", true, 77 },
        { "", false, 0 },
        { seed + "\n", false, 0 },
        { seed + " 77 78\n", false, 0 },
        { seed + " -77\n", false, 0 },
        { seed + " 4294967296\n", false, 0 },
        { "GameTurn: 1 EventID: " + Id(Events::AISeed) + " Data: 77\n", false, 0 },
    };
    for (const Case& c : cases) {
        NewGame();
        log.clear();
        WriteFile(kRecordingFile, c.lines + troop + "FinalGameTurn: 9");
        Post(Events::ReplayGame, kRecording);
        // Starts at 0 so that the comparison below also shows that a refused setup line leaves no
        // number behind.
        u32 value = 0;
        EXPECT_EQ(turns->GetPlaybackSetup(Events::AISeed, value), c.kept) << c.lines;
        EXPECT_EQ(value, c.value) << c.lines;
        RunUntilTurn(4);
        EXPECT_EQ(log, std::vector<std::string>{ "3 SendTroop 5000 33" }) << c.lines;
    }
}

// The whole game is needed for equal world states; at the level of events, playback must hand the event
// manager the same commands on the same turns as the recorded game did, then stand still at its final turn.
TEST_F(ReplayTest, PlaybackRunsTheRecordedCommandsOnTheirTurnsThenStops)
{
    Post(Events::RecordGame, kRecording);
    // Holds functions instead of events, so each event is made only when its turn comes and is
    // handed straight to the turn manager.
    struct Issue { u32 turn; Event* (*make)(); } script[] = {
        { 1, [] { return Troop(5000, 33); } },
        { 1, [] { return Tower(5000, 3, 4, 21); } },
        { 5, [] { return Pick(Events::SelectWYP, 10.5f, 20.25f, 5000); } },
        { 5, [] { return Pick(Events::PlaceWYP, 11.5f, 21.75f, 5000); } },
        { 9, [] { return Bully(Events::CreateBully, 5000, 0, 0); } },
        { 12, [] { return Wall(5, 5, 5, 9, 5000); } },
        { 20, [] { return Bully(Events::MoveBully, 5000, 40, 41); } },
        { 20, [] { return Troop(5000, 41); } },
        { 31, [] { return Pick(Events::PlaceTree, 0.5f, 127.5f, 5000); } },
    };
    for (const Issue& issue : script) {
        RunUntilTurn(issue.turn);
        turns->QueueLocalEvent(issue.make());
    }
    // The last command is issued in turn 31 and runs at 33, so turn 40 leaves some empty turns
    // before the final one.
    RunUntilTurn(40);
    const std::vector<std::string> recorded = log;
    // Without this check two empty logs would count as equal and the test would prove nothing.
    ASSERT_EQ(recorded.size(), std::size(script));

    NewGame();
    log.clear();
    Post(Events::ReplayGame, kRecording);
    EXPECT_TRUE(turns->IsPlayingBack());
    std::vector<u32> turnsRun;
    // Far more frames than the recording needs, so a playback that ran on past its final turn
    // would show up as extra turns.
    for (int frame = 0; frame < 500; ++frame)
        if (Frame())
            turnsRun.push_back(turns->GetCurrentTurn());
    // Dispatches what the last frame may have left in the event queue before the logs are
    // compared.
    events->Tick(kUnlimited);

    EXPECT_EQ(log, recorded);
    // A game begins in turn 1, so reaching turn 40 takes 39 turns, the first of which leads to
    // turn 2.
    ASSERT_EQ(turnsRun.size(), 39u);
    EXPECT_EQ(turnsRun.front(), 2u);
    EXPECT_EQ(turnsRun.back(), 40u);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(turns->GetCurrentTurn(), 40u);
}

// "%g" keeps six significant digits: the flag stands where the file says, not where it was placed.
TEST_F(ReplayTest, PickPositionsPlayBackAtTheirWrittenPrecision)
{
    Post(Events::RecordGame, kRecording);
    turns->QueueLocalEvent(Pick(Events::PlaceWYP, 12.345678f, 7.0f, 5000));
    RunUntilTurn(4);
    // Ends the recorded game, which writes the file that the playback below reads.
    NewGame();
    log.clear();
    Post(Events::ReplayGame, kRecording);
    RunUntilTurn(4);
    std::ostringstream expected;
    // Nine significant digits are enough to tell any two floats apart, so the log would show it if
    // 12.345678 came back in place of 12.3457.
    expected.precision(9);
    expected << "3 PlaceWYP 5000 " << 12.3457f << " 7";
    EXPECT_EQ(log, std::vector<std::string>{ expected.str() });
}

// Records are filed no more than the window of 100 turns ahead; the host's copies show what was filed.
TEST_F(ReplayTest, LongRecordingIsFiledAsTheWindowReachesEachRecord)
{
    std::string file;
    for (u32 turn : { 50u, 101u, 102u, 300u })
        file += "GameTurn: " + std::to_string(turn) + " EventID: 43599328 Data: 5000 33\n";
    WriteFile(kRecordingFile, file + "FinalGameTurn: 301");
    // As host, the turn manager puts a copy of each filed command in the network queue, which lets
    // the test see what was filed before any of it runs.
    NetworkTestAccess::Become(true, false);
    Post(Events::ReplayGame, kRecording);
    // No time passes, so no turn runs and the window still starts from turn 1. It reaches turn 1 +
    // 100 = 101, so the record of turn 102 has to wait.
    turns->Update(0.0f);
    EXPECT_EQ(turns->GetCurrentTurn(), 1u);
    std::vector<u32> filed;
    NetworkEvent entry;
    while (events->GetNetworkQueue().PopFront(entry)) {
        filed.push_back(entry.turn);
        // An entry taken from the queue belongs to the taker, who has to free its event.
        Event::Free(entry.event);
    }
    EXPECT_EQ(filed, (std::vector<u32>{ 50, 101 }));

    // Back to a single-player game for the rest of the run. The records of turns 102 and 300 must
    // now be filed in time as the window moves on.
    NetworkTestAccess::Become(false, false);
    RunUntilTurn(301);
    EXPECT_EQ(log, (std::vector<std::string>{ "50 SendTroop 5000 33", "101 SendTroop 5000 33", "102 SendTroop 5000 33",
                                              "300 SendTroop 5000 33" }));
}

// Each file is loaded by a recorder of its own, filed with the turn manager, and the game run to turn 12.
TEST_F(ReplayTest, HostileRecordingsGiveOnlyTheirWellFormedCommands)
{
    const std::string troop = "GameTurn: 3 EventID: 43599328 Data: 5000 33\n";
    const std::string tower = "GameTurn: 4 EventID: " + Id(Events::BuildTower);
    const std::string pick = "GameTurn: 4 EventID: " + Id(Events::PlaceWYP);
    // Holds a zero byte in mid-line, so the case that uses it passes the length explicitly; sizeof
    // less 1 leaves out only the terminator.
    const char binary[] = "GameTurn: 3\0 EventID: \xff\xfe 5000\n";
    std::string manyWords = "GameTurn: 3 EventID: 43599328 Data: 5000 33";
    for (int word = 0; word < 10000; ++word)
        manyWords += " 1";
    // A final turn of 0 stands for a file from which none could be read. Several cases put a good
    // record beside bad ones to find the limit: cell 256 is refused but 255 runs, and 1e39, too
    // large for a float, is refused while -2.25 runs.
    struct Case
    {
        const char* what;
        std::string file;
        std::vector<std::string> runs;
        u32 finalTurn;
    } cases[] = {
        { "well formed", troop + "FinalGameTurn: 9", { "3 SendTroop 5000 33" }, 9 },
        { "empty", "", {}, 0 },
        { "cut inside a record", troop + "GameTurn: 5 EventID: 43599328 Data: 5000 3", { "3 SendTroop 5000 33" }, 0 },
        { "cut after a label", troop + "GameTurn:", { "3 SendTroop 5000 33" }, 0 },
        { "Windows line ends", "GameTurn: 3 EventID: 43599328 Data: 5000 33\r\nFinalGameTurn: 9\r\n",
          { "3 SendTroop 5000 33" }, 9 },
        { "letters in the turn", "GameTurn: 3x EventID: 43599328 Data: 5000 33\n" + troop + "FinalGameTurn: 9",
          { "3 SendTroop 5000 33" }, 9 },
        { "30-digit turn", "GameTurn: 123456789012345678901234567890 EventID: 43599328 Data: 5000 33\nFinalGameTurn: 9",
          {}, 9 },
        { "negative turn", "GameTurn: -3 EventID: 43599328 Data: 5000 33\nFinalGameTurn: 9", {}, 9 },
        { "unknown event", "GameTurn: 3 EventID: 12345 Data:\nGameTurn: 3 EventID: 12345 Data: 1 2\nFinalGameTurn: 9", {}, 9 },
        { "missing field", "GameTurn: 3 EventID: 43599328 Data: 5000\nFinalGameTurn: 9", {}, 9 },
        { "extra field", "GameTurn: 3 EventID: 43599328 Data: 5000 33 7\nFinalGameTurn: 9", {}, 9 },
        { "wrong label", "GameTurns: 3 EventID: 43599328 Data: 5000 33\nFinalGameTurn: 9", {}, 9 },
        { "kind of another command", "GameTurn: 3 EventID: 43599328 Data: 5000 13\nFinalGameTurn: 9", {}, 9 },
        { "kind of another colour", tower + " Data: 5000 1 1 14\nFinalGameTurn: 9", {}, 9 },
        { "no such player", "GameTurn: 3 EventID: 43599328 Data: 4999 33\n"
                            "GameTurn: 3 EventID: 43599328 Data: 5004 33\nFinalGameTurn: 9", {}, 9 },
        { "cells outside every grid", tower + " Data: 5000 -1 0 13\n" + tower + " Data: 5000 0 256 13\n" + tower +
          " Data: 5000 255 0 13\nFinalGameTurn: 9", { "4 BuildTower 5000 255 0 13" }, 9 },
        { "picks that are no number", pick + " Data: 5000 nan 1\n" + pick + " Data: 5000 1 inf\n" + pick +
          " Data: 5000 1e39 1\n" + pick + " Data: 5000 1.5 -2.25\nFinalGameTurn: 9", { "4 PlaceWYP 5000 1.5 -2.25" }, 9 },
        { "twenty thousand digits", std::string(20000, '7') + "\n" + troop + "FinalGameTurn: 9", { "3 SendTroop 5000 33" }, 9 },
        { "ten thousand words", manyWords + "\n" + troop + "FinalGameTurn: 9", { "3 SendTroop 5000 33" }, 9 },
        { "binary bytes", std::string(binary, sizeof binary - 1) + troop + "FinalGameTurn: 9", { "3 SendTroop 5000 33" }, 9 },
        { "turns already past", "GameTurn: 0 EventID: 43599328 Data: 5000 33\n"
                                "GameTurn: 1 EventID: 43599328 Data: 5000 33\nFinalGameTurn: 9", {}, 9 },
        { "final turn not a number", troop + "FinalGameTurn: many", { "3 SendTroop 5000 33" }, 0 },
        { "records after the final turn", "FinalGameTurn: 9\n" + troop, {}, 9 },
    };
    for (const Case& c : cases) {
        NewGame();
        log.clear();
        WriteFile(kRecordingFile, c.file);
        // This recorder is separate from the turn manager's own playback, since ReplayGame is not
        // posted. The game can therefore run to turn 12 even when the file gives an earlier final
        // turn or none.
        Replay replay(*turns);
        replay.StartPlayback(kRecording);
        // Files the records for the turns ahead. In turn 1 the window of 100 turns covers every
        // turn that the cases expect to run.
        replay.Playback(turns->GetCurrentTurn());
        RunUntilTurn(12);
        EXPECT_EQ(log, c.runs) << c.what;
        // Playback answers whether the given turn lies before the final one: with a final turn of
        // 9 it is true for 8 and false for 9. The test for 0 keeps the unsigned subtraction from
        // wrapping round.
        EXPECT_EQ(replay.Playback(c.finalTurn ? c.finalTurn - 1 : 0), c.finalTurn > 0) << c.what;
        EXPECT_FALSE(replay.Playback(c.finalTurn)) << c.what;
    }
}

// A path that leads to no file still starts a playback, but one without a final turn, so the game
// stands at turn 1 instead of going on as a normal game.
TEST_F(ReplayTest, MissingRecordingRunsNoTurn)
{
    Post(Events::ReplayGame, "Assets\\Recorded Games\\none.vnp");
    EXPECT_TRUE(turns->IsPlayingBack());
    for (int frame = 0; frame < 20; ++frame)
        EXPECT_FALSE(Frame());
    EXPECT_EQ(turns->GetCurrentTurn(), 1u);
}

}
