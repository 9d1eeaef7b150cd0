// A single-player game loaded through the interface and played the way a player plays it: window messages
// reach the game's own message callback, and every frame runs the game's frame-move and frame-render callbacks.

#include <algorithm>
#include <cmath>

#include "core/Callback.h"
#include "game/ObjectType.h"
#include "game/Player.h"
#include "game/Troop.h"
#include "game/Walker.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "net/TurnManager.h"
#include "ui/ControlIds.h"
#include "scene/Terrain.h"
#include "tests/ui/UiFixture.h"

namespace {

const int kAttackTowerButton = 17;
const int kOtherBuildButtons[] = { 18, 19, 20 };
const int kLoadingFrames = 14;
// Frames enough for a command to reach its turn and run, and for a troop to walk a little.
const int kCommandFrames = 30;
const int kWalkFrames = 60;

class InputGame : public UiFixture
{
protected:
    void SetUp() override
    {
        BuildProjection();   // as the program's entry does before anything else
        UiFixture::SetUp();
        g_app = App::Instance();
        DXUTSetCallbackMsgProc(::MsgProc);
        Key(VK_SPACE);
        Key(VK_SPACE);
        StartSinglePlayer();
    }

    // From the title screen: Single Player, no recording, Ok, and the loading frames.
    void StartSinglePlayer()
    {
        Click(2);
        ClickBox(60, DXUT_CONTROL_RADIOBUTTON);   // no recording
        Click(44);
        for (int frame = 0; frame < kLoadingFrames; ++frame)
            Frame();
        ASSERT_TRUE(g_gameLoaded);
        player = App::Instance()->m_localPlayer;
        ASSERT_NE(player, nullptr);
    }

    void TearDown() override
    {
        g_app = nullptr;
        UiFixture::TearDown();
    }

    // One frame of the running game through the framework's callbacks.
    static void GameFrame()
    {
        IDirect3DDevice9* device = DXUTGetD3DDevice();
        OnFrameMove(device, 0.0, kFrameSeconds);
        OnFrameRender(device, 0.0, kFrameSeconds);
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
        const D3DXMATRIX viewProjection = Graphics::Instance()->GetCamera().GetViewMatrix() * g_projection;
        D3DXVECTOR4 clip;
        const D3DXVECTOR3 point(x, y, z);
        D3DXVec3Transform(&clip, &point, &viewProjection);
        if (clip.w <= 0.0f)
            return false;
        *px = int(std::lround((clip.x / clip.w * 0.5f + 0.5f) * float(ui->m_backBufferWidth)));
        *py = int(std::lround((0.5f - clip.y / clip.w * 0.5f) * float(ui->m_backBufferHeight)));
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
