#include "net/TurnManager.h"

#include "tests/net/NetTestSupport.h"

#include <atomic>
#include <thread>

namespace {

using namespace nettest;

// A payload that counts its deletions, to see who frees an event.
struct CountedData : EventData
{
    explicit CountedData(int* deletions) : deletions(deletions) {}
    ~CountedData() override { ++*deletions; }
    int* deletions;
};

const EventType kProbe("Probe");

// Empties the network queue, freeing its events, and returns what it held as "turn value" or "turn command".
std::vector<std::string> DrainNetworkQueue(EventManager* events)
{
    std::vector<std::string> entries;
    NetworkEvent entry;
    while (events->GetNetworkQueue().PopFront(entry)) {
        const bool turnDone = entry.event->GetType() == Events::TurnDone.Value();
        entries.push_back(std::to_string(entry.turn) + ' ' +
                          (turnDone ? "TurnDone " + std::to_string(entry.event->GetValue()) : Describe(*entry.event)));
        Event::Free(entry.event);
    }
    return entries;
}

TEST_F(TurnsTest, CommandsRunTwoTurnsLaterInFilingOrder)
{
    ASSERT_EQ(turns->GetCurrentTurn(), 1u);
    turns->QueueLocalEvent(Troop(5000, 33));
    turns->QueueLocalEvent(Tower(5000, 4, 5, 13));
    turns->QueueLocalEvent(Troop(5000, 37));
    RunUntilTurn(2);
    EXPECT_TRUE(log.empty());
    turns->QueueLocalEvent(Troop(5000, 41));
    RunUntilTurn(5);
    EXPECT_EQ(log, (std::vector<std::string>{ "3 SendTroop 5000 33", "3 BuildTower 5000 4 5 13", "3 SendTroop 5000 37",
                                              "4 SendTroop 5000 41" }));
}

TEST_F(TurnsTest, ThreeTurnDoneInOneFrameRunOneTurnPerUpdate)
{
    for (int i = 0; i < 3; ++i)
        events->QueueEvent(new Event(Events::TurnDone, nullptr, 1));
    events->Tick(kUnlimited);
    for (u32 turn = 2; turn <= 4; ++turn) {
        EXPECT_TRUE(turns->Update(0.0f));
        EXPECT_EQ(turns->GetCurrentTurn(), turn);
    }
    EXPECT_FALSE(turns->Update(0.0f));
    EXPECT_EQ(turns->GetCurrentTurn(), 4u);
}

TEST_F(TurnsTest, TurnIsDueAfterATurnLengthOfFrameTime)
{
    struct Case { std::vector<float> frames; int turnDones; } cases[] = {
        { { 0.03f }, 1 },
        { { 0.0299f }, 0 },
        { { 0.015f, 0.015f }, 1 },
        { { 0.01f, 0.01f, 0.01f }, 1 },
    };
    for (const Case& c : cases) {
        NewGame();
        turnDoneCount = 0;
        for (float dt : c.frames)
            EXPECT_FALSE(turns->Update(dt));
        events->Tick(kUnlimited);
        EXPECT_EQ(turnDoneCount, c.turnDones) << c.frames.size() << " frames of " << c.frames[0];
    }
}

// The frame that dispatches "TurnDone" also runs the turn, so a turn takes its time plus one frame.
TEST_F(TurnsTest, SinglePlayerQueuesOneTurnDonePerTurn)
{
    int turnsRun = 0;
    for (int frame = 0; frame < 20; ++frame)
        turnsRun += Frame(TurnManager::kTurnLength);
    EXPECT_EQ(turnsRun, 10);
    EXPECT_EQ(turnDoneCount, 10);
    EXPECT_EQ(turns->GetCurrentTurn(), 11u);
}

TEST_F(TurnsTest, LaggingPlayerStopsTheClockButNotPendingTurns)
{
    events->QueueEvent(new Event(Events::TurnDone, nullptr, 1));
    events->QueueEvent(new Event(Events::PauseTurns, nullptr, 5001));
    EXPECT_TRUE(Frame(1.0f));
    EXPECT_EQ(turns->GetCurrentTurn(), 2u);
    for (int frame = 0; frame < 50; ++frame)
        EXPECT_FALSE(Frame(1.0f));
    EXPECT_EQ(turns->GetCurrentTurn(), 2u);
    EXPECT_EQ(turnDoneCount, 1);
}

TEST_F(TurnsTest, ClockResumesFromWhereItStoodWhenTheLagEnds)
{
    EXPECT_FALSE(Frame(0.02f));
    events->QueueEvent(new Event(Events::PauseTurns, nullptr, 5003));
    for (int frame = 0; frame < 10; ++frame)
        Frame(1.0f);
    events->QueueEvent(new Event(Events::UnPauseTurns, nullptr, 5003));
    Frame(0.015f);
    events->Tick(kUnlimited);
    EXPECT_EQ(turnDoneCount, 1);
}

TEST_F(TurnsTest, PauseOfAnIdThatIsNoPlayerIsIgnored)
{
    for (u32 id : { 0u, 4999u, 5004u, 0xFFFFFFFFu }) {
        NewGame();
        turnDoneCount = 0;
        events->QueueEvent(new Event(Events::PauseTurns, nullptr, id));
        Frame(TurnManager::kTurnLength);
        events->Tick(kUnlimited);
        EXPECT_EQ(turnDoneCount, 1) << id;
    }
}

TEST_F(TurnsTest, ScheduleAcceptsTheNextHundredTurnsAndFreesWhatItRefuses)
{
    RunUntilTurn(5);
    struct Case { u32 turn; bool accepted; } cases[] = {
        { 0, false }, { 4, false }, { 5, false }, { 6, true }, { 105, true }, { 106, false }, { 0xFFFFFFFFu, false },
    };
    int deletions[std::size(cases)] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(turns->ScheduleEvent(new Event(kProbe, new CountedData(&deletions[i]), 0), c.turn), c.accepted) << c.turn;
        EXPECT_EQ(deletions[i], c.accepted ? 0 : 1) << c.turn;
    }
    EXPECT_FALSE(turns->ScheduleEvent(nullptr, 6));
    EXPECT_FALSE(turns->QueueLocalEvent(nullptr));
    delete TurnManager::Instance();
    for (int count : deletions)
        EXPECT_EQ(count, 1);
}

TEST_F(TurnsTest, DestructionFreesTheEventsStillFiled)
{
    int deletions = 0;
    turns->ScheduleEvent(new Event(kProbe, new CountedData(&deletions), 0), 50);
    turns->ScheduleEvent(new Event(kProbe, new CountedData(&deletions), 0), 2);
    RunUntilTurn(2);
    EXPECT_EQ(deletions, 1);
    delete TurnManager::Instance();
    EXPECT_EQ(deletions, 2);
}

TEST_F(TurnsTest, ClientSendsItsCommandsToTheHostAndRunsNoClock)
{
    NetworkTestAccess::Become(false, true);
    EXPECT_TRUE(turns->QueueLocalEvent(Troop(5002, 33)));
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_FALSE(Frame(1.0f));
    EXPECT_EQ(turns->GetCurrentTurn(), 1u);
    EXPECT_EQ(turnDoneCount, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(DrainNetworkQueue(events), std::vector<std::string>{ "1 SendTroop 5002 33" });
}

TEST_F(TurnsTest, ClientRunsTheHostTurnsWithTheirCommandsTwoTurnsLater)
{
    NetworkTestAccess::Become(false, true);
    EXPECT_TRUE(turns->FileHostTurn(1, { Troop(5000, 33), Troop(5001, 37) }));
    EXPECT_TRUE(Frame());
    EXPECT_EQ(turns->GetCurrentTurn(), 2u);
    EXPECT_TRUE(turns->FileHostTurn(2, {}));
    EXPECT_TRUE(Frame());
    events->Tick(kUnlimited);
    EXPECT_EQ(log, (std::vector<std::string>{ "3 SendTroop 5000 33", "3 SendTroop 5001 37" }));
    EXPECT_FALSE(Frame());
}

// The network thread files host turns while the main thread runs frames: every command runs exactly at its
// host turn + 2, in order, and nothing is lost or run twice.
TEST_F(TurnsTest, HostTurnsFiledFromAnotherThreadRunInStep)
{
    NetworkTestAccess::Become(false, true);
    constexpr u32 kHostTurns = 300;
    std::atomic<bool> stop { false };
    std::thread network([&] {
        for (u32 turn = 1; turn <= kHostTurns && !stop; ++turn) {
            // Stays inside the window of turns that can be filed, as a client waiting for its turns would.
            while (turn > turns->GetCurrentTurn() + 50 && !stop)
                std::this_thread::yield();
            turns->FileHostTurn(turn, { Troop(5000, s32(turn)) });
        }
    });
    for (long frame = 0; turns->GetCurrentTurn() < kHostTurns + 1 && frame < 50000000; ++frame)
        Frame(0.0f);
    stop = true;
    network.join();
    events->Tick(kUnlimited);

    ASSERT_EQ(turns->GetCurrentTurn(), kHostTurns + 1);
    ASSERT_EQ(log.size(), kHostTurns - 1);
    for (u32 turn = 1; turn < kHostTurns; ++turn)
        EXPECT_EQ(log[turn - 1], std::to_string(turn + 2) + " SendTroop 5000 " + std::to_string(turn));
}

// The queue frees its event after the turn runs; the network thread must still be able to pack its own.
TEST_F(TurnsTest, HostHandsTheNetworkThreadACopyOfEachScheduledCommand)
{
    NetworkTestAccess::Become(true, true);
    turns->QueueLocalEvent(Tower(5001, 7, 9, 17));
    turns->QueueLocalEvent(Pick(Events::PlaceWYP, 12.5f, 3.25f, 5000));
    RunUntilTurn(3);
    EXPECT_EQ(log, (std::vector<std::string>{ "3 BuildTower 5001 7 9 17", "3 PlaceWYP 5000 12.5 3.25" }));
    const std::vector<std::string> network = DrainNetworkQueue(events);
    ASSERT_GE(network.size(), 2u);
    EXPECT_EQ(network[0], "3 BuildTower 5001 7 9 17");
    EXPECT_EQ(network[1], "3 PlaceWYP 5000 12.5 3.25");
}

TEST_F(TurnsTest, HostClosesEachTurnForTheNetworkThread)
{
    NetworkTestAccess::Become(true, true);
    EXPECT_FALSE(Frame(0.02f));
    EXPECT_FALSE(Frame(0.02f));
    EXPECT_EQ(DrainNetworkQueue(events), std::vector<std::string>{ "1 TurnDone 0" });
    // The clock starts again at once: the host's own "TurnDone" waits for the next frame's dispatch.
    EXPECT_FALSE(turns->Update(0.02f));
    EXPECT_TRUE(Frame(0.0f));
    EXPECT_EQ(turnDoneCount, 1);
    EXPECT_EQ(turns->GetCurrentTurn(), 2u);
    EXPECT_TRUE(DrainNetworkQueue(events).empty());
}

// Once the host's clock has closed turn 1, its record is on its way to the clients, and a command issued
// before turn 2 runs can only travel in the record of turn 2, which the clients run at turn 4: the host must
// run it then too. A single-player game has no record to wait for.
TEST_F(TurnsTest, CommandAfterTheHostClosedATurnRunsWithTheNextRecord)
{
    struct Case { bool host; u32 runsOn; } cases[] = { { false, 3 }, { true, 4 } };
    for (const Case& c : cases) {
        NewGame();
        log.clear();
        NetworkTestAccess::Become(c.host, c.host);
        EXPECT_FALSE(Frame(TurnManager::kTurnLength));
        turns->QueueLocalEvent(Troop(5000, 33));
        EXPECT_TRUE(Frame(0.0f));
        turns->QueueLocalEvent(Troop(5000, 37));
        RunUntilTurn(5);
        const char* what = c.host ? "host" : "single player";
        EXPECT_EQ(log, (std::vector<std::string>{ std::to_string(c.runsOn) + " SendTroop 5000 33", "4 SendTroop 5000 37" }))
            << what;
        // The network thread packs a copy tagged X into the record of X - 2, which must not be closed yet.
        const std::vector<std::string> network = DrainNetworkQueue(events);
        const std::vector<std::string> expected = { "1 TurnDone 0", "4 SendTroop 5000 33", "4 SendTroop 5000 37",
                                                    "2 TurnDone 0" };
        if (c.host) {
            ASSERT_GE(network.size(), expected.size());
            EXPECT_EQ(std::vector<std::string>(network.begin(), network.begin() + expected.size()), expected);
        } else {
            EXPECT_TRUE(network.empty()) << what;
        }
    }
}

// Time for a second turn before turn 1 has run must not close turn 1 again: the clients would skip the second
// record of turn 1 while the host ran a turn for each.
TEST_F(TurnsTest, HostClosesEachTurnOnce)
{
    NetworkTestAccess::Become(true, true);
    EXPECT_FALSE(turns->Update(TurnManager::kTurnLength));
    EXPECT_FALSE(turns->Update(TurnManager::kTurnLength));
    EXPECT_EQ(DrainNetworkQueue(events), std::vector<std::string>{ "1 TurnDone 0" });
    EXPECT_TRUE(Frame(0.0f));
    EXPECT_FALSE(Frame(0.0f));
    EXPECT_EQ(turnDoneCount, 1);
    EXPECT_EQ(turns->GetCurrentTurn(), 2u);
    EXPECT_FALSE(turns->Update(TurnManager::kTurnLength));
    EXPECT_EQ(DrainNetworkQueue(events), std::vector<std::string>{ "2 TurnDone 0" });
}

// A host turn holds only what its packet has room for (28 troops take 448 bytes): a flag placement (20 bytes)
// goes to the next turn, and so does the troop after it, which would fit but must not overtake it. The
// network's copies carry the same turns.
TEST_F(TurnsTest, HostTurnKeepsWithinItsPacketAndItsFilingOrder)
{
    NetworkTestAccess::Become(true, true);
    std::vector<std::string> expected;
    for (int i = 0; i < 28; ++i) {
        turns->QueueLocalEvent(Troop(5000, 33 + 4 * (i % 3)));
        expected.push_back("3 SendTroop 5000 " + std::to_string(33 + 4 * (i % 3)));
    }
    turns->QueueLocalEvent(Pick(Events::PlaceWYP, 2.5f, 3.5f, 5000));
    turns->QueueLocalEvent(Troop(5000, 41));
    expected.push_back("4 PlaceWYP 5000 2.5 3.5");
    expected.push_back("4 SendTroop 5000 41");
    RunUntilTurn(5);
    EXPECT_EQ(log, expected);

    std::vector<std::string> copies;
    for (const std::string& entry : DrainNetworkQueue(events))
        if (entry.find("TurnDone") == std::string::npos)
            copies.push_back(entry);
    EXPECT_EQ(copies, expected);
}

TEST_F(TurnsTest, RecordAndReplayEventsWithoutAPathAreIgnored)
{
    events->QueueEvent(new Event(Events::ReplayGame, nullptr, 0));
    events->QueueEvent(new Event(Events::RecordGame, nullptr, 0));
    events->Tick(kUnlimited);
    EXPECT_FALSE(turns->IsPlayingBack());
    RunUntilTurn(3);
    EXPECT_EQ(turns->GetCurrentTurn(), 3u);
}

}
