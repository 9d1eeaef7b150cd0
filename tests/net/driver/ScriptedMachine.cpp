#include "tests/net/driver/ScriptedMachine.h"

#include "app/App.h"
#include "app/Callback.h"
#include "dxut/DXUTgui.h"
#include "framework/DXUT.h"
#include "scene/ObjectType.h"
#include "game/Path.h"
#include "game/Player.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "net/Network.h"
#include "net/TurnManager.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "tests/net/driver/ScriptedInput.h"
#include "tests/net/driver/WorldDigest.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"
#include "win32/WinMessages.h"

#include <csignal>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// The host keeps its game this long after its last turn for the clients to leave first: a leave that is
// lost on the way is noticed by the host's silence limit.
const double kClientLeaveSeconds = 10.0;
// The base of either team stands this far in from its corner of the map.
const s32 kBaseInset = 2;
const int kTitleScreen = 2;
// A world click whose place stays out of view after this many camera jumps is given up.
const int kCameraTries = 4;
// The second player of a team looks for its tree this many cells further along the map's edge.
const s32 kTreesApart = 20;
// The hot key of the heads-up display's hidden "Move Tree" button.
const u32 kMoveTreeKey = 'T';

UIState* UI()
{
    return UIState::Instance();
}

bool ClickButton(int id)
{
    return ScriptedInput::Click(id, DXUT_CONTROL_BUTTON);
}

// A step that clicks a button; a button that is not there is reported and passed over.
std::function<bool()> Press(int id)
{
    return [id] {
        ClickButton(id);
        return true;
    };
}

std::function<bool()> PressKeyStep(u32 virtualKey)
{
    return [virtualKey] {
        ScriptedInput::PressKey(virtualKey);
        return true;
    };
}

int SendButton(s32 troopKind)
{
    return troopKind == kObjectFirstGrader ? kSendFirst : troopKind == kObjectSecondGrader ? kSendSecond : kSendThird;
}

int TowerButton(s32 towerKind)
{
    return towerKind == kObjectAttackTower ? kBuildAttack : towerKind == kObjectSlowTower ? kBuildSlow : kBuildSplash;
}

// What the command costs the player; 0 for what is free.
s32 Price(const ScriptedCommand& command)
{
    switch (command.kind) {
    case ScriptedCommand::kTroop:
        return command.objectKind == kObjectFirstGrader    ? kFirstGraderPrice
               : command.objectKind == kObjectSecondGrader ? kSecondGraderPrice
                                                           : kThirdGraderPrice;
    case ScriptedCommand::kTower:
        return command.objectKind == kObjectAttackTower ? kAttackTowerPrice
               : command.objectKind == kObjectSlowTower ? kSlowTowerPrice
                                                        : kSplashTowerPrice;
    case ScriptedCommand::kWall: return kWallPrice;
    case ScriptedCommand::kFlag:
    case ScriptedCommand::kTree: return kFlagMovePrice;
    default: return 0;
    }
}

float Distance2(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
}

// The flag of the local player's first route segment.
bool OwnFlag(D3DXVECTOR3* where)
{
    const size_t colour = size_t(App::Instance()->GetLocalPlayerId() - kFirstPlayerId);
    const WaypointManager::Routes& routes = WaypointManager::Instance()->GetPaths();
    if (colour >= routes.size())
        return false;
    for (const Waypoint& segment : routes[colour]) {
        if (!segment.path)
            continue;
        for (const Object3D* object : segment.path->GetObjects())
            if (object && object->GetType() >= kObjectWaypointFlag && object->GetType() < kObjectWaypointFlag + 4) {
                const Vector3& p = object->GetBody().position;
                *where = D3DXVECTOR3(p.x, p.y, p.z);
                return true;
            }
    }
    return false;
}

// The tree nearest a point.
bool TreeNear(const D3DXVECTOR3& point, D3DXVECTOR3* where)
{
    Graphics::ObjectSet::iterator first, last;
    Graphics::Instance()->FindObjectsOfType(kObjectTree, &first, &last);
    float best = std::numeric_limits<float>::max();
    for (; first != last; ++first) {
        const Vector3& p = (*first)->GetBody().position;
        const D3DXVECTOR3 tree(p.x, p.y, p.z);
        if (Distance2(tree, point) < best) {
            best = Distance2(tree, point);
            *where = tree;
        }
    }
    return best != std::numeric_limits<float>::max();
}

}

ScriptedMachine::ScriptedMachine(const DriverOptions& options) : m_options(options)
{
    if (!options.timingPath.empty())
        m_timing.open(options.timingPath);
}

void ScriptedMachine::AfterFrameMove()
{
    if (m_phase == kDone)
        return;
    ++m_frames;
    if (SecondsSinceStart() > m_options.timeoutSeconds) {
        std::fprintf(stderr, "driver: timed out in phase %d of game %u at turn %u\n", int(m_phase), m_game, m_lastTurn);
        Quit(kTimedOut);
        return;
    }
    ReportNotice();
    StepInterface();
}

// Prints each text that the notice line comes to show, so that a test can tell what the player was told.
void ScriptedMachine::ReportNotice()
{
    auto* line = static_cast<CDXUTStatic*>(UI()->GetControl(kLoadingText, DXUT_CONTROL_STATIC));
    std::string shown;
    if (line && line->GetVisible())
        for (const wchar_t* c = line->GetText(); *c; ++c)
            shown += *c < 0x80 ? char(*c) : '?';
    if (shown == m_notice)
        return;
    m_notice = shown;
    if (!shown.empty()) {
        std::printf("driver: notice \"%s\"\n", shown.c_str());
        std::fflush(stdout);
    }
}

void ScriptedMachine::StepInterface()
{
    App* app = App::Instance();
    switch (m_phase) {
    case kLogos:
        ScriptedInput::PressKey(VK_SPACE);
        ScriptedInput::PressKey(VK_SPACE);
        m_phase = kTitle;
        break;
    case kTitle:
        if (AtTitle())
            StartFromTitle();
        break;
    case kStarting:
        if (Network::Instance()->IsStarted())
            ChooseHostOrAddress();
        break;
    case kLobby:
        // The host begins once every client shows in its lobby; a client waits for the host's begin.
        if (m_options.host() && app->m_playerCount == int(m_options.clients) + 1) {
            ClickButton(kBegin);
            m_phase = kLoading;
        }
        [[fallthrough]];
    case kLoading: CheckLoading(); break;
    case kPlaying:
    case kWaitingForClients: PlayFrame(); break;
    case kLeaving:
        if (AtTitle() && !g_gameLoaded && !Network::Instance()->IsRunning())
            NextGameOrQuit();
        break;
    case kDone: break;
    }
}

void ScriptedMachine::StartFromTitle()
{
    switch (m_options.side) {
    case DriverOptions::kSingle:
        // "Record This Game" is chosen when the panel opens.
        ClickButton(kSinglePlayer);
        ClickButton(kRecordOk);
        m_phase = kLoading;
        break;
    case DriverOptions::kPlayback:
        ClickButton(kSinglePlayer);
        ChooseRecording();
        break;
    default:
        ClickButton(kMultiplayer);
        m_phase = kStarting;
    }
}

void ScriptedMachine::ChooseHostOrAddress()
{
    if (m_options.host()) {
        ScriptedInput::Click(kHostRadio, DXUT_CONTROL_RADIOBUTTON);
    } else {
        ScriptedInput::Click(kJoinIPRadio, DXUT_CONTROL_RADIOBUTTON);
        auto* box = static_cast<CDXUTEditBox*>(UI()->GetControl(kAddressBox, DXUT_CONTROL_EDITBOX));
        if (box) {
            ScriptedInput::Click(kAddressBox, DXUT_CONTROL_EDITBOX);
            ScriptedInput::TypeText(m_options.address);
        }
    }
    ClickButton(kNetworkOk);
    m_phase = kLobby;
}

// "Playback", the recording in the list, "Ok": the game loads as a single-player game.
void ScriptedMachine::ChooseRecording()
{
    ScriptedInput::Click(kPlaybackRadio, DXUT_CONTROL_RADIOBUTTON);
    auto* list = static_cast<CDXUTComboBox*>(UI()->GetControl(kRecordingList, DXUT_CONTROL_COMBOBOX));
    const std::string& name = m_options.replayName;
    if (!list || FAILED(list->SetSelectedByText(std::wstring(name.begin(), name.end()).c_str()))) {
        std::fprintf(stderr, "driver: no recording %s in the list\n", name.c_str());
        Quit(kNoFiles);
        return;
    }
    ClickButton(kRecordOk);
    m_phase = kLoading;
}

// A game that loads starts playing; one that was refused leaves the title on screen and no world.
void ScriptedMachine::CheckLoading()
{
    if (g_gameLoaded) {
        if (m_options.expectNoGame) {
            std::printf("driver: a game started\n");
            Quit(kGameStarted);
            return;
        }
        StartGame();
        return;
    }
    if (m_options.expectNoGame && !UI()->m_loading && AtTitle()) {
        std::printf("driver: no game started\n");
        Quit(kPlayed);
    }
}

// The turns are counted from the frame that finds the game loaded; that frame's move may have run one.
void ScriptedMachine::StartGame()
{
    m_phase = kPlaying;
    m_lastTurn = 1;
    m_lastTurnAt = SecondsSinceStart();
    m_gameFrames = 0;
    m_scriptPaused = false;
    m_leaveQueued = false;
    m_steps.clear();
    m_digest.open(DriverOptions::GamePath(m_options.digestPath, m_game));
    m_filesWritten = m_filesWritten && m_digest.good();
    std::printf("driver: game %u player %d\n", m_game, App::Instance()->GetLocalPlayerId());
    std::fflush(stdout);
    const u32 turn = TurnManager::Instance()->GetCurrentTurn();
    if (turn != m_lastTurn)
        RecordTurn(turn);
}

void ScriptedMachine::PlayFrame()
{
    if (!g_gameLoaded) {
        EndGame("ended by the game");
        return;
    }
    ++m_gameFrames;
    const u32 turn = TurnManager::Instance()->GetCurrentTurn();
    if (turn != m_lastTurn)
        RecordTurn(turn);
    if (m_phase == kWaitingForClients) {
        if (AllClientsLeft() || SecondsSinceStart() > m_lastTurnAt + kClientLeaveSeconds)
            QueueLeave();
    } else if (!m_scriptPaused && SecondsSinceStart() > m_lastTurnAt + m_options.freezeSeconds) {
        std::printf("driver: frozen at turn %u of game %u\n", m_lastTurn, m_game);
        Quit(kFrozen);
        return;
    }
    if (m_options.endTurnEvery && m_gameFrames % m_options.endTurnEvery == 0)
        ScriptedInput::PressKey(VK_NUMPAD0);
    if (!m_steps.empty() && m_steps.front()())
        m_steps.pop_front();
}

// Turns run one at a time, so every turn number passes here once.
void ScriptedMachine::RecordTurn(u32 turn)
{
    m_lastTurn = turn;
    const std::vector<Player*>& players = App::Instance()->m_players;
    // Each line goes out at once: a watcher of a long game reads how far every machine has come.
    m_digest << turn << ' ' << std::hex << WorldDigest::Hash(players) << std::dec << std::endl;
    // Every machine's figures are of the same turn, the last one asked for: the host plays on while it
    // waits for the clients to leave, and a client may run one more turn while it leaves.
    if (turn <= m_options.lastTurn)
        m_state = WorldDigest::Describe(players);
    if (m_timing.is_open() && m_game == 1)
        m_timing << turn << ' '
                 << std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count()
                 << ' ' << m_frames << '\n';
    if (turn == m_options.dieAtTurn) {
        m_digest.flush();
        std::printf("driver: killed at turn %u\n", turn);
        std::fflush(stdout);
        raise(SIGKILL);
    }
    if (m_scriptPaused) {
        std::printf("driver: turn %u of game %u ran while paused\n", turn, m_game);
        Quit(kRanPaused);
        return;
    }
    if (m_phase != kPlaying)
        return;
    m_lastTurnAt = SecondsSinceStart();
    QueueCommands(turn);
    if (turn < m_options.lastTurn)
        return;
    if (m_options.host())
        m_phase = kWaitingForClients;
    else
        QueueLeave();
}

void ScriptedMachine::QueueCommands(u32 turn)
{
    for (const ScriptedCommand& command : m_options.commands)
        if (command.game == m_game && command.turn == turn)
            QueueCommand(command);
}

// A player waits until the money shows enough for what the command buys.
void ScriptedMachine::QueueCommand(const ScriptedCommand& command)
{
    if (const s32 price = Price(command))
        m_steps.push_back([price] {
            const Player* player = App::Instance()->m_localPlayer;
            return !player || player->GetMoney() >= price;
        });
    switch (command.kind) {
    case ScriptedCommand::kTroop: m_steps.push_back(Press(SendButton(command.objectKind))); break;
    case ScriptedCommand::kKey: m_steps.push_back(PressKeyStep(u32(command.objectKind))); break;
    case ScriptedCommand::kTower:
        m_steps.push_back(Press(TowerButton(command.objectKind)));
        QueueCellClick(command.dx, command.dy);
        break;
    case ScriptedCommand::kWall:
        m_steps.push_back(Press(kBuildWall));
        QueueCellClick(command.dx, command.dy);
        QueueCellClick(command.dx2, command.dy2);
        break;
    case ScriptedCommand::kFlag:
        m_steps.push_back(Press(kMoveFlag));
        QueueWorldClick(OwnFlag, false);
        QueueCellClick(command.dx, command.dy);
        break;
    case ScriptedCommand::kTree:
        m_steps.push_back(PressKeyStep(kMoveTreeKey));
        QueueWorldClick([this](D3DXVECTOR3* where) {
            // Two players share a base: each takes a tree of its own, not the one the other may be moving.
            const s32 along = kTreesApart * s32((App::Instance()->GetLocalPlayerId() - kFirstPlayerId) / 2);
            s32 column = 0, row = 0;
            return BaseCell(along, 0, &column, &row) && TreeNear(ScriptedInput::CellCentre(column, row), where);
        }, false);
        QueueCellClick(command.dx, command.dy);
        break;
    case ScriptedCommand::kBully: QueueCellClick(command.dx, command.dy, true); break;
    case ScriptedCommand::kRespawn: m_steps.push_back(Press(kRespawnBully)); break;
    case ScriptedCommand::kPause: QueuePause(command.frames); break;
    case ScriptedCommand::kChat: QueueChat(command.text); break;
    case ScriptedCommand::kCamera: QueueCameraJump(command.dx, command.dy); break;
    case ScriptedCommand::kLeave: QueueLeave(); break;
    case ScriptedCommand::kLeavePaused: QueueLeave(true); break;
    }
}

// Clicks the place where it shows; while it is out of view, the camera first jumps to it on the minimap.
void ScriptedMachine::QueueWorldClick(Place place, bool right)
{
    m_steps.push_back([place, right, tries = 0]() mutable {
        D3DXVECTOR3 where;
        if (!place(&where)) {
            std::fprintf(stderr, "driver: nothing to click\n");
            return true;
        }
        int x = 0, y = 0;
        if (ScriptedInput::ScreenPointOf(where, &x, &y)) {
            right ? ScriptedInput::RightClickAt(x, y) : ScriptedInput::ClickAt(x, y);
            return true;
        }
        int column = 0, row = 0, mapX = 0, mapY = 0;
        ScriptedInput::CameraCellFor(where, &column, &row);
        if (++tries > kCameraTries || !ScriptedInput::MinimapPointOf(column, row, &mapX, &mapY)) {
            std::fprintf(stderr, "driver: (%.1f, %.1f) stays out of view\n", where.x, where.z);
            return true;
        }
        ScriptedInput::ClickAt(mapX, mapY);
        return false;
    });
}

void ScriptedMachine::QueueCellClick(s32 dx, s32 dy, bool right)
{
    QueueWorldClick([this, dx, dy](D3DXVECTOR3* where) {
        s32 column = 0, row = 0;
        if (!BaseCell(dx, dy, &column, &row))
            return false;
        *where = ScriptedInput::CellCentre(column, row);
        return true;
    }, right);
}

void ScriptedMachine::QueueCameraJump(s32 column, s32 gridRow)
{
    m_steps.push_back([=] {
        int x = 0, y = 0;
        if (ScriptedInput::MinimapPointOf(column, gridRow, &x, &y))
            ScriptedInput::ClickAt(x, y);
        return true;
    });
}

// The heads-up display's Pause button is hidden: its key acts. A network game refuses the pause, so there
// the turns stay due.
void ScriptedMachine::QueuePause(u32 frames)
{
    m_steps.push_back([this] {
        ScriptedInput::PressKey(VK_PAUSE);
        m_scriptPaused = !m_options.networked();
        return true;
    });
    if (frames == 0)
        return;
    m_steps.push_back([this, frames, waited = u32(0)]() mutable {
        if (++waited < frames)
            return false;
        ScriptedInput::PressKey(VK_PAUSE);
        m_scriptPaused = false;
        m_lastTurnAt = SecondsSinceStart();
        return true;
    });
}

void ScriptedMachine::QueueChat(const std::string& text)
{
    m_steps.push_back([] {
        ScriptedInput::PressKey(VK_TAB);
        return true;
    });
    m_steps.push_back([text] {
        ScriptedInput::TypeText(text);
        return true;
    });
    m_steps.push_back([] {
        ScriptedInput::PressKey(VK_TAB);
        return true;
    });
}

// "Options" on the heads-up display, then "Back to Title" (after "Pause" there, if asked): the game ends
// (writing its recording) and the network is cancelled.
void ScriptedMachine::QueueLeave(bool paused)
{
    if (m_leaveQueued)
        return;
    m_leaveQueued = true;
    m_steps.clear();
    m_steps.push_back(Press(kHudOptions));
    if (paused)
        m_steps.push_back(Press(kPause));
    m_steps.push_back([this] {
        ClickButton(kBackToTitle);
        EndGame("left");
        return true;
    });
}

void ScriptedMachine::EndGame(const char* how)
{
    std::printf("driver: game %u %s after turn %u, %.2f s after that turn\n", m_game, how, m_lastTurn,
                SecondsSinceStart() - m_lastTurnAt);
    std::fflush(stdout);
    m_digest.close();
    m_filesWritten = m_filesWritten && !m_digest.fail();
    if (!m_options.statePath.empty())
        std::ofstream(DriverOptions::GamePath(m_options.statePath, m_game)) << m_state;
    m_phase = kLeaving;
}

void ScriptedMachine::NextGameOrQuit()
{
    if (m_game < m_options.games) {
        ++m_game;
        m_phase = kTitle;
        return;
    }
    Quit(m_filesWritten && (m_options.timingPath.empty() || m_timing) ? kPlayed : kNoFiles);
}

void ScriptedMachine::Quit(int exitCode)
{
    m_exitCode = exitCode;
    m_phase = kDone;
    SendMessageW(DXUTGetHWND(), WM_CLOSE, 0, 0);
}

bool ScriptedMachine::AtTitle() const
{
    return UI()->GetCurrentScreenId() == kTitleScreen;
}

bool ScriptedMachine::AllClientsLeft() const
{
    const App* app = App::Instance();
    for (const Player* player : app->m_players)
        if (player && player != app->m_localPlayer && !player->IsDisconnected())
            return false;
    return true;
}

// Red and Green build from the far corner of the map, Blue and Yellow from the near one.
bool ScriptedMachine::BaseCell(s32 dx, s32 dy, s32* column, s32* gridRow) const
{
    if (!World::Exists())
        return false;
    const u32 player = u32(App::Instance()->GetLocalPlayerId());
    const bool redSide = (player - u32(kFirstPlayerId)) % 2 == 0;
    const s32 width = s32(World::Instance()->GetWidth());
    const s32 base = redSide ? width - 1 - kBaseInset : kBaseInset;
    const s32 toMiddle = redSide ? -1 : 1;
    *column = base + toMiddle * dx;
    *gridRow = base + toMiddle * dy;
    return true;
}

double ScriptedMachine::SecondsSinceStart() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}
