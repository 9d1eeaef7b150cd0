// A single-player game loaded through the interface and played the way a player plays it: window messages
// reach the game's own message callback, and every frame runs the game's frame-move and frame-render callbacks.

#include <algorithm>
#include <cmath>

#include "app/Callback.h"
#include "core/EventNames.h"
#include "game/Input.h"
#include "scene/ObjectType.h"
#include "game/Player.h"
#include "game/Troop.h"
#include "game/Walker.h"
#include "game/World.h"
#include "net/TurnManager.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "scene/Terrain.h"
#include "scene/Text.h"
#include "ui/ControlIds.h"
#include "tests/ui/UiFixture.h"

namespace {

const int kAttackTowerButton = 17;
const int kOtherBuildButtons[] = { 18, 19, 20 };
const int kLoadingFrames = 14;
const int kLoadingTextLine = 38;
// Frames enough for a command to reach its turn and run, and for a troop to walk a little.
const int kCommandFrames = 30;
const int kWalkFrames = 60;

// The title screen of the program with its own callbacks: messages reach the game's message callback.
class GameCallbacks : public UiFixture
{
protected:
    void SetUp() override
    {
        BuildProjection();   // as the program's entry does before anything else
        UiFixture::SetUp();
        g_app = App::Instance();
        DXUTSetCallbackMsgProc(::MsgProc);
        Key(VK_SPACE);   // past both logos to the title
        Key(VK_SPACE);
    }

    void TearDown() override
    {
        g_app = nullptr;
        UiFixture::TearDown();
    }

    // From the title screen through the single-player choice, without a recording, to the loading screen.
    void ChooseSinglePlayerGame()
    {
        Click(2);
        ClickBox(60, DXUT_CONTROL_RADIOBUTTON);   // no recording
        Click(44);
    }

    // One frame through the framework's callbacks.
    static void GameFrame()
    {
        IDirect3DDevice9* device = DXUTGetD3DDevice();
        OnFrameMove(device, 0.0, kFrameSeconds);
        OnFrameRender(device, 0.0, kFrameSeconds);
    }

    std::wstring LoadingText() const
    {
        return static_cast<CDXUTStatic*>(ui->GetControl(kLoadingTextLine, DXUT_CONTROL_STATIC))->GetText();
    }
};

class InputGame : public GameCallbacks
{
protected:
    void SetUp() override
    {
        GameCallbacks::SetUp();
        StartSinglePlayer();
    }

    // From the title screen: the single-player choice and the loading frames.
    void StartSinglePlayer()
    {
        ChooseSinglePlayerGame();
        for (int frame = 0; frame < kLoadingFrames; ++frame)
            Frame();
        ASSERT_TRUE(g_gameLoaded);
        player = App::Instance()->m_localPlayer;
        ASSERT_NE(player, nullptr);
    }

    // The heads-up button's tool choice: the other tools and the flag and tree modes off, then this tool on.
    void SelectTool(int button, int objectType)
    {
        for (int other : kOtherBuildButtons)
            ui->SetBuildTool(false, other);
        ui->SetSelectingFlag(false);
        ui->SetSelectingTree(false);
        ui->m_toolObjectType = objectType;
        ui->SetBuildTool(true, button);
    }

    // The back-buffer pixel of world point (x, y, z) under the camera; false behind it or off the screen.
    bool ProjectToScreen(float x, float y, float z, int* px, int* py) const
    {
        float fx = 0.0f, fy = 0.0f;
        if (!ScreenPoint(x, y, z, &fx, &fy))
            return false;
        *px = int(std::lround(fx));
        *py = int(std::lround(fy));
        return *px >= 0 && *py >= 0 && *px < int(ui->m_backBufferWidth) && *py < int(ui->m_backBufferHeight);
    }

    // An open cell off the routes, inside the local player's build radius, whose centre the camera shows away
    // from the heads-up buttons and the minimap, at its pixel; false when there is none.
    bool FindBuildCell(int* column, int* row, int* px, int* py)
    {
        World* world = World::Instance();
        const Terrain* terrain = Terrain::Instance();
        for (u32 y = 0; y < world->GetHeight(); ++y)
            for (u32 x = 0; x < world->GetWidth(); ++x) {
                const Cell& cell = world->GetCells()[y][x];
                if (cell.blocked || cell.noBuild || cell.marks || !cell.objects.empty()
                    || !player->InBuildRadius(int(x), int(y)))
                    continue;
                int cx = 0, cy = 0, minimapColumn = 0, minimapRow = 0;
                if (!ProjectToScreen(terrain->CellCenter(int(x)), 0.0f, terrain->FlippedCellCenter(int(y)), &cx, &cy)
                    || ui->ShowHelpAt(float(cx), float(cy))
                    || ui->MinimapHitTest(float(cx), float(cy), &minimapColumn, &minimapRow, true))
                    continue;
                *column = int(x);
                *row = int(y);
                *px = cx;
                *py = cy;
                return true;
            }
        return false;
    }

    Player* player = nullptr;
};

}

TEST_F(InputGame, AClickWithTheTowerToolBuildsAndTheTroopKeySendsAWalkingTroop)
{
    GameFrame();
    int column = 0, row = 0, x = 0, y = 0;
    ASSERT_TRUE(FindBuildCell(&column, &row, &x, &y)) << "the start view shows open ground within reach";
    SelectTool(kAttackTowerButton, kObjectAttackTower);
    EXPECT_FALSE(Enabled(kAttackTowerButton, DXUT_CONTROL_BUTTON));
    Click(kAttackTowerButton);
    for (int frame = 0; frame < kCommandFrames; ++frame)
        GameFrame();
    EXPECT_TRUE(player->GetTowers().empty()) << "a click on a heads-up button stays in the interface";
    EXPECT_TRUE(ui->m_buildToolOn);

    Deliver(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Deliver(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Deliver(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Key('J');
    const s32 moneyBefore = player->GetMoney();
    for (int frame = 0; frame < kCommandFrames; ++frame)
        GameFrame();

    ASSERT_EQ(player->GetTowers().size(), 1u) << "the click became a tower";
    const Object3D* tower = player->GetTowers().front();
    EXPECT_EQ(tower->GetType(), kObjectAttackTower) << "Red's attack tower";
    EXPECT_EQ(int(tower->GetCellX()), column);
    EXPECT_EQ(int(tower->GetCellZ()), row);
    const std::vector<Object3D*>& standing = World::Instance()->GetCells()[size_t(row)][size_t(column)].objects;
    EXPECT_NE(std::find(standing.begin(), standing.end(), tower), standing.end()) << "the world grid has it there";
    EXPECT_FALSE(ui->m_buildToolOn) << "the tool went off with the tower";
    EXPECT_TRUE(Enabled(kAttackTowerButton, DXUT_CONTROL_BUTTON));
    EXPECT_LT(player->GetMoney(), moneyBefore) << "both were paid for";

    ASSERT_EQ(player->GetTroops().size(), 1u) << "J sent a troop";
    const Object3D* troop = player->GetTroops().front();
    EXPECT_EQ(troop->GetType(), kObjectFirstGrader);
    const Vector3 start = troop->GetBody().position;
    for (int frame = 0; frame < kWalkFrames; ++frame)
        GameFrame();
    ASSERT_EQ(player->GetTroops().size(), 1u);
    const Vector3 later = troop->GetBody().position;
    EXPECT_GT(std::hypot(later.x - start.x, later.z - start.z), 0.1f) << "the troop walks its route";
}

// Pause, then Options and Back to Title: the next game must not inherit the pause.
TEST_F(InputGame, ANewGameAfterLeavingAPausedOneRuns)
{
    GameFrame();
    Key(VK_PAUSE);   // the hidden Pause button's hot key
    ASSERT_TRUE(App::Instance()->m_paused);
    const u32 pausedAt = TurnManager::Instance()->GetCurrentTurn();
    for (int frame = 0; frame < kCommandFrames; ++frame)
        GameFrame();
    EXPECT_EQ(TurnManager::Instance()->GetCurrentTurn(), pausedAt) << "the pause holds the turns";

    Click(kHudOptions);
    GameFrame();
    Click(kBackToTitle);
    ASSERT_FALSE(g_gameLoaded);
    ASSERT_EQ(ui->GetCurrentScreenId(), int(UIState::kTitleScreen));
    StartSinglePlayer();

    EXPECT_FALSE(App::Instance()->m_paused);
    const u32 start = TurnManager::Instance()->GetCurrentTurn();
    for (int frame = 0; frame < kCommandFrames; ++frame)
        GameFrame();
    EXPECT_GT(TurnManager::Instance()->GetCurrentTurn(), start) << "the new game runs its turns";
}

// A troop's death lasts its death animation's length in turns on every machine: one in view all along and one
// never drawn leave their owner's list on the same turn, and neither acts once hit.
TEST_F(InputGame, ADyingTroopLeavesAfterItsDeathInTurnsWhetherDrawnOrNot)
{
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    struct Case { const char* what; bool drawn; } cases[] = { { "drawn", true }, { "never drawn", false } };
    std::vector<u32> turnsToGo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = player->GetTroops().size();
        Key('J');
        for (int frame = 0; frame < kCommandFrames && player->GetTroops().size() == before; ++frame)
            GameFrame();
        ASSERT_EQ(player->GetTroops().size(), before + 1);
        Troop* troop = static_cast<Troop*>(player->GetTroops().back());
        ASSERT_NE(troop->GetController(), nullptr) << "the grader has its model and animations";
        const float deathSeconds = troop->AnimationSeconds(kAnimationLast);
        ASSERT_GT(deathSeconds, TurnManager::kTurnLength);

        troop->TakeHit(kObjectAttackTower + 1, 1000);   // uses up its vitality
        troop->TakeHit(kObjectAttackTower + 1, 1);      // the death hit
        ASSERT_TRUE(troop->IsDying());
        const Vector3 hitAt = troop->GetBody().position;
        int px = 0, py = 0;
        if (c.drawn)
            ASSERT_TRUE(ProjectToScreen(hitAt.x, hitAt.y, hitAt.z, &px, &py)) << "the start view shows it";
        const u32 hitTurn = TurnManager::Instance()->GetCurrentTurn();
        const auto listed = [&] {
            const std::vector<Object3D*>& troops = player->GetTroops();
            return std::find(troops.begin(), troops.end(), troop) != troops.end();
        };
        for (int frame = 0; frame < 1000 && listed(); ++frame) {
            EXPECT_EQ(troop->GetBody().position.x, hitAt.x) << "a dying troop stays where it fell";
            EXPECT_EQ(troop->GetBody().position.z, hitAt.z);
            if (c.drawn)
                GameFrame();
            else
                OnFrameMove(device, 0.0, kFrameSeconds);
        }
        ASSERT_FALSE(listed()) << "the troop left its owner's list";
        const u32 turns = TurnManager::Instance()->GetCurrentTurn() - hitTurn;
        EXPECT_GE(float(turns) * TurnManager::kTurnLength, deathSeconds) << "its animation had its time";
        EXPECT_LT(float(turns - 1) * TurnManager::kTurnLength, deathSeconds) << "and not a turn more";
        turnsToGo.push_back(turns);
    }
    EXPECT_EQ(turnsToGo[0], turnsToGo[1]);
}

// Tab toggles the input module and the chat only in a game: on the title screen the input module is not made,
// and the chat stays hidden.
TEST_F(GameCallbacks, TabWithoutAGameDoesNothing)
{
    Key(VK_TAB);
    GameFrame();
    EXPECT_FALSE(Input::Exists());
    EXPECT_FALSE(Visible(kChatList, DXUT_CONTROL_LISTBOX));
    EXPECT_FALSE(Visible(kChatEdit, DXUT_CONTROL_EDITBOX));
}

// Each loading frame runs one step, which names the next stage; a stage named before a step's work and
// replaced after it within the frame is never seen. The frame after the last step shows the game.
TEST_F(GameCallbacks, LoadingNamesOneStagePerFrameThenShowsTheGame)
{
    const wchar_t* const kShownAfterFrame[] = {
        L"Texture Module", L"Text Module", L"Graphics Module", L"AI Module", L"World Module", L"Waypoint Module",
        L"Input Module", L"Physics Module", L"Audio Module", L"Initializing Text Module", L"Initializing Players",
        L"Loading Complete", L"Loading Complete",
    };
    ChooseSinglePlayerGame();
    ASSERT_TRUE(ui->m_loading);
    int frame = 0;
    for (const wchar_t* text : kShownAfterFrame) {
        EXPECT_FALSE(g_gameLoaded) << "frame " << frame;
        GameFrame();
        EXPECT_EQ(LoadingText(), text) << "frame " << frame;
        EXPECT_TRUE(ui->m_loading) << "frame " << frame;
        ++frame;
    }
    EXPECT_TRUE(g_gameLoaded);
    GameFrame();
    EXPECT_FALSE(ui->m_loading);
    EXPECT_EQ(ui->GetCurrentScreenId(), UIState::kHudScreen);
}

TEST_F(InputGame, ADeviceResetDuringAGamePutsTheHudAtTenTen)
{
    ui->hud.SetLocation(300, 200);
    OnLostDevice();
    OnResetDevice(DXUTGetD3DDevice(), DXUTGetBackBufferSurfaceDesc());
    EXPECT_EQ(ui->hud.m_x, 10);
    EXPECT_EQ(ui->hud.m_y, 10);
}

// Counts the events of one type dispatched.
struct DispatchCounter : IEventHandler
{
    bool HandleEvent(Event*) override
    {
        ++*count;
        return false;
    }
    int* count = nullptr;
};

// The Pause key (the hidden Pause button's hotkey) shows "Game Paused" 200 left and 100 above the middle of the back buffer and stops the
// turns, while every frame still dispatches the queued events; pressed again it blanks the line in place.
TEST_F(InputGame, PauseShowsItsLineMidScreenStopsTurnsAndStillDispatchesEvents)
{
    const TextItem* line = Text::Instance()->GetStaticText(App::Instance()->m_pauseTextIndex);
    ASSERT_NE(line, nullptr);
    Key(VK_PAUSE);
    ASSERT_TRUE(App::Instance()->m_paused);
    EXPECT_EQ(line->GetText(), L"Game Paused");
    EXPECT_EQ(line->m_pt.x, 1024 / 2 - 200);
    EXPECT_EQ(line->m_pt.y, 768 / 2 - 100);

    int dispatched = 0;
    DispatchCounter* counter = new DispatchCounter;
    counter->count = &dispatched;
    EventManager::Instance()->RegisterHandler(Events::Fireworks, counter);
    const u32 turn = TurnManager::Instance()->GetCurrentTurn();
    for (int frame = 0; frame < kCommandFrames; ++frame) {
        EventManager::Instance()->QueueEvent(new Event(Events::Fireworks, nullptr, 0));
        GameFrame();
        EXPECT_EQ(dispatched, frame + 1) << "frame " << frame;
    }
    EXPECT_EQ(TurnManager::Instance()->GetCurrentTurn(), turn);

    Key(VK_PAUSE);
    EXPECT_FALSE(App::Instance()->m_paused);
    EXPECT_EQ(line->GetText(), L" ");
    EXPECT_EQ(line->m_pt.x, 1024 / 2 - 200);
    for (int frame = 0; frame < kCommandFrames; ++frame)
        GameFrame();
    EXPECT_GT(TurnManager::Instance()->GetCurrentTurn(), turn) << "turns run again";
}
