/*
 * Drives a whole App through loading, turns, pausing, playback, lag notices and shutdown, then
 * checks a few parts that need no window. The fixture prepares the data links, window, device and
 * projection before it asks for the App, and a test gets a game by calling LoadStep until it
 * returns true. Events are queued on the EventManager and take effect when OnFrameMove runs a
 * frame. The modules are singletons shared by the whole process, so the tests also check which of
 * them exist after a shutdown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Callback.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ProcessManager.h"
#include "core/ResourceArchive.h"
#include "game/AI.h"
#include "game/Pathfinder.h"
#include "game/Player.h"
#include "net/PathEventData.h"
#include "net/TurnManager.h"
#include "tests/core/ScratchFolder.h"

// An application on a real window and device, over the game's own archive and Assets, in a scratch folder.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path run = VNH_RUN_DIR;
        // Links spare copying the game's data, and their relative names put them in the working
        // directory, where the App looks for them.
        std::filesystem::create_symlink(run / "vnh.dll", "vnh.dll");
        std::filesystem::create_directory_symlink(run / "Assets", "Assets");
        ASSERT_EQ(DXUTInit(false, true, true, L""), S_OK);
        DXUTCreateWindow(L"Vornhollow");
        ASSERT_EQ(DXUTCreateDevice(0, true, 1024, 768), S_OK);
        BuildProjection();
        m_app = App::Instance();
        // OnFrameMove is not handed an App, so the global has to name this one before a test runs
        // frames.
        g_app = m_app;
    }

    void TearDown() override
    {
        // The App goes before the device it was built on. TearDown also runs after a failed SetUp,
        // when m_app is still null and the delete does nothing.
        delete m_app;
        g_app = nullptr;
        DXUTShutdown();
    }

    // As a member, the folder outlives TearDown, so its files are still there while the App is
    // deleted.
    ScratchFolder m_folder;
    App* m_app = nullptr;
};

TEST_F(AppTest, LoadingTakesFourteenCallsAndMarksTheGameLoaded)
{
    int step = 0;
    // Thirteen calls return false, and the thirteenth sets g_gameLoaded. Only the fourteenth
    // returns true, and it leaves step at 13, so the flag is set one call before the caller is
    // told.
    for (int call = 0; call < 13; ++call) {
        EXPECT_FALSE(g_gameLoaded) << "call " << call;
        EXPECT_FALSE(m_app->LoadStep(&step)) << "call " << call;
    }
    EXPECT_TRUE(g_gameLoaded);
    EXPECT_EQ(step, 13);
    EXPECT_TRUE(m_app->LoadStep(&step));
    EXPECT_EQ(step, 13);
}

TEST_F(AppTest, ShutdownDeletesTheGameModulesAndMakesNoneItNeverHad)
{
    int step = 0;
    while (!m_app->LoadStep(&step)) {
    }
    ASSERT_TRUE(ProcessManager::Exists());
    ASSERT_TRUE(Pathfinder::Exists());

    m_app->Shutdown();
    EXPECT_FALSE(g_gameLoaded);
    // Exists only asks, whereas Instance would build the module and spoil the check.
    EXPECT_FALSE(ProcessManager::Exists());
    EXPECT_FALSE(Pathfinder::Exists());
    EXPECT_FALSE(AI::Exists());
    // The next game's turn manager already listens for the recording and playback requests.
    EXPECT_TRUE(TurnManager::Exists());
    EXPECT_EQ(TurnManager::Instance()->GetCurrentTurn(), 1u);

    // A second shutdown (the destructor's, or one with no game) finds nothing to build only to delete.
    m_app->Shutdown();
    EXPECT_FALSE(ProcessManager::Exists());
    // The event manager outlives a game: the playback test queues its next request after a
    // Shutdown.
    EXPECT_TRUE(EventManager::Exists());
}

TEST_F(AppTest, SinglePlayerGameHasTheHumanAndTheComputerAndRunsTurns)
{
    int step = 0;
    while (!m_app->LoadStep(&step)) {
    }
    // A fatal check, because the lines below index both players.
    ASSERT_EQ(m_app->m_players.size(), 2u);
    EXPECT_EQ(m_app->m_playerCount, 2);
    EXPECT_EQ(m_app->m_players[0]->GetId(), 5000u);
    EXPECT_EQ(m_app->m_players[1]->GetId(), 5001u);
    EXPECT_EQ(m_app->m_localPlayer, m_app->m_players[0]);

    const u32 firstTurn = TurnManager::Instance()->GetCurrentTurn();
    // Twenty frames of 0.05 seconds make one second of game time. The test asks only for a later
    // turn, so it does not depend on the length of a turn.
    for (int frame = 0; frame < 20; ++frame)
        OnFrameMove(DXUTGetD3DDevice(), 0.0, 0.05f);
    EXPECT_GT(TurnManager::Instance()->GetCurrentTurn(), firstTurn);

    m_app->Pause();
    const u32 pausedTurn = TurnManager::Instance()->GetCurrentTurn();
    for (int frame = 0; frame < 5; ++frame)
        OnFrameMove(DXUTGetD3DDevice(), 0.0, 0.05f);
    EXPECT_EQ(TurnManager::Instance()->GetCurrentTurn(), pausedTurn);
    m_app->Unpause();
}

// A recorded network game names its players; playback builds that many humans and no computer. Any other
// recording, one without the line included, plays as a single-player game.
TEST_F(AppTest, PlaybackBuildsThePlayersTheRecordingNames)
{
    // The event's number is taken from the code, so the line matches whatever value PlayerCount
    // has.
    const std::string countLine = "GameTurn: 0 EventID: " + std::to_string(Events::PlayerCount.Value()) + " Data: ";
    struct Case
    {
        std::string setup;
        std::vector<bool> computers; // one per player, in id order
    } cases[] = {
        { "", { false, true } },
        { countLine + "4\n", { false, false, false, false } },
        { countLine + "3\n", { false, false, false } },
        { countLine + "1\n", { false, true } },
        { countLine + "5\n", { false, true } },
    };
    // Counts of 3 and 4 give that many humans. A count of 1 or 5, or no line at all, falls back to
    // one human and one computer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        std::ofstream("game.vnp") << c.setup << "GameTurn: 3 EventID: 43599328 Data: 5000 33\nFinalGameTurn: 50";
        // The case before may have left 4 here. Resetting it means the count checked below must
        // come from this recording.
        m_app->m_playerCount = 1;
        EventManager::Instance()->QueueEvent(new Event(Events::ReplayGame, new PathEventData("game.vnp"), 0));
        // A frame of no length delivers the request without advancing time. It has to come before
        // LoadStep, which builds the players from the recording.
        OnFrameMove(DXUTGetD3DDevice(), 0.0, 0.0f);
        int step = 0;
        while (!m_app->LoadStep(&step)) {
        }
        std::vector<bool> computers;
        for (const Player* player : m_app->m_players)
            computers.push_back(player->IsComputer());
        EXPECT_EQ(computers, c.computers);
        EXPECT_EQ(m_app->m_playerCount, int(c.computers.size()));
        EXPECT_EQ(m_app->m_localPlayer, m_app->m_players.front());
        EXPECT_EQ(m_app->GetLocalPlayerId(), 5000);
        // Ends this game, so that the next case loads from the start instead of finding a loaded
        // one.
        m_app->Shutdown();
    }
}

TEST_F(AppTest, LagNoticesMarkTheLaggingPlayer)
{
    int step = 0;
    while (!m_app->LoadStep(&step)) {
    }
    // The last argument is the id of the lagging player, here 5001, which is m_players[1]. Player
    // 5000 must stay unmarked.
    EventManager::Instance()->QueueEvent(new Event(Events::PauseTurns, nullptr, 5001));
    OnFrameMove(DXUTGetD3DDevice(), 0.0, 0.01f);
    EXPECT_TRUE(m_app->m_players[1]->IsLagging());
    EXPECT_FALSE(m_app->m_players[0]->IsLagging());
    EventManager::Instance()->QueueEvent(new Event(Events::UnPauseTurns, nullptr, 5001));
    OnFrameMove(DXUTGetD3DDevice(), 0.0, 0.01f);
    EXPECT_FALSE(m_app->m_players[1]->IsLagging());
}

TEST_F(AppTest, LocalPlayerIdStartsAtTheSinglePlayerHuman)
{
    EXPECT_EQ(m_app->GetLocalPlayerId(), 5000);
    m_app->SetLocalPlayerId(5002);
    EXPECT_EQ(m_app->GetLocalPlayerId(), 5002);
}

TEST(AppWithoutArchive, ConstructorStopsAfterTheMissingArchive)
{
    ScratchFolder folder;
    App* app = App::Instance();
    // No event manager means the constructor returned early, so the delete below has to cope with
    // modules that were never made.
    EXPECT_FALSE(EventManager::Exists());
    delete app;
    EXPECT_FALSE(ResourceArchive::Exists());
}

TEST(Callback, IsValidPointerRefusesNullAndDebugFillWords)
{
    // The check goes by the value alone and reads nothing through the pointer: 0x1000 passes
    // although no object lies there.
    struct Case { uintptr_t value; bool valid; } cases[] = {
        { 0, false }, { 0xFEEEFEEE, false }, { 0xCDCDCDCD, false }, { 0xBAADF00D, false },
        { 0xDDDDDDDD, false }, { 0xCCCCCCCC, false }, { 0xFDFDFDFD, false }, { 0x1000, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPointer(reinterpret_cast<const void*>(c.value)), c.valid) << std::hex << c.value;
}

TEST(Callback, ProjectionIsTheGamesPerspective)
{
    BuildProjection();
    // Half the field of view is 22.5 degrees, with a cotangent of about 2.414. That is _22, and
    // dividing it by the 4:3 aspect gives about 1.811 for _11.
    const float cotHalfFov = 1.0f / tanf(D3DX_PI / 8.0f);
    EXPECT_NEAR(g_projection._11, cotHalfFov / (4.0f / 3.0f), 1e-5f);
    EXPECT_NEAR(g_projection._22, cotHalfFov, 1e-5f);
    // With near 0.1 and far 400, _33 is about 1.00025 and _43 about -0.100025, so depth 0.1 maps
    // to 0 and depth 400 to 1 after the division by w.
    EXPECT_NEAR(g_projection._33, 400.0f / (400.0f - 0.1f), 1e-5f);
    EXPECT_NEAR(g_projection._43, -0.1f * 400.0f / (400.0f - 0.1f), 1e-5f);
    // A positive 1 copies view depth into w, which makes the projection left-handed.
    EXPECT_EQ(g_projection._34, 1.0f);
}
