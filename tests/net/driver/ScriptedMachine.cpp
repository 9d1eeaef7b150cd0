#include "tests/net/driver/ScriptedMachine.h"

#include "app/App.h"
#include "app/Callback.h"
#include "core/EventNames.h"
#include "dxut/DXUTgui.h"
#include "framework/DXUT.h"
#include "core/BuildTowerData.h"
#include "game/Player.h"
#include "core/SendTroopData.h"
#include "game/World.h"
#include "net/Network.h"
#include "net/TurnManager.h"
#include "tests/net/driver/WorldDigest.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"
#include "win32/WinMessages.h"

#include <cstdio>
#include <string>

namespace {

// The host keeps its game this long after its last turn for the clients to leave first: a leave that is
// lost on the way is noticed by the host's silence limit.
const double kClientLeaveSeconds = 10.0;
// The base of either team stands this far in from its corner of the map.
const s32 kBaseInset = 2;

UIState* UI()
{
    return UIState::Instance();
}

void Deliver(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DXUTStaticWndProc(DXUTGetHWND(), message, wParam, lParam);
}

void PressKey(UINT vk)
{
    Deliver(WM_KEYDOWN, vk);
    Deliver(WM_KEYUP, vk);
}

void ClickAt(int x, int y)
{
    Deliver(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Deliver(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Deliver(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Clicks a control of the current screen: a button in its middle, a radio button on its box.
void Click(int id, UINT type = DXUT_CONTROL_BUTTON)
{
    const CDXUTControl* control = UI()->GetControl(id, type);
    if (!control) {
        std::fprintf(stderr, "driver: no control %d on screen %d\n", id, UI()->GetCurrentScreenId());
        return;
    }
    const bool box = type == DXUT_CONTROL_RADIOBUTTON;
    ClickAt(UI()->hud.m_x + control->m_x + (box ? 5 : control->m_width / 2),
            UI()->hud.m_y + control->m_y + (box ? 5 : control->m_height / 2));
}

// Types the address into the join box and confirms it with Enter, which checks it and enables OK.
void TypeAddress(const std::string& address)
{
    auto* box = static_cast<CDXUTEditBox*>(UI()->GetControl(kAddressBox, DXUT_CONTROL_EDITBOX));
    if (!box)
        return;
    box->SetText(std::wstring(address.begin(), address.end()).c_str());
    CDXUTDialog::RequestFocus(box);
    Deliver(WM_CHAR, VK_RETURN);
    CDXUTDialog::ClearFocus();
}

void IssueCommand(const EventType& type, EventData* data)
{
    TurnManager::Instance()->QueueLocalEvent(new Event(type, data, 0));
}

}

ScriptedMachine::ScriptedMachine(const DriverOptions& options)
    : m_options(options), m_digest(options.digestPath)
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
        std::fprintf(stderr, "driver: timed out in phase %d at turn %u\n", int(m_phase), m_lastTurn);
        Quit(kTimedOut);
        return;
    }
    // A turn runs in the first frame move after loading: the turns are counted from that frame on.
    if (g_gameLoaded && (m_phase == kLobby || m_phase == kLoading)) {
        m_phase = kPlaying;
        std::printf("driver: player %d\n", App::Instance()->GetLocalPlayerId());
        std::fflush(stdout);
    }
    if (m_phase == kPlaying || m_phase == kWaitingForClients) {
        const u32 turn = TurnManager::Instance()->GetCurrentTurn();
        if (turn != m_lastTurn)
            RecordTurn(turn);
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
        PressKey(VK_SPACE);
        PressKey(VK_SPACE);
        Click(m_options.replayName.empty() ? kMultiplayer : kSinglePlayer);
        m_phase = kStarting;
        break;
    case kStarting:
        if (!m_options.replayName.empty())
            ChooseRecording();
        else if (Network::Instance()->IsStarted())
            ChooseHostOrAddress();
        break;
    case kLobby:
        // The host begins once every client shows in its lobby; a client waits for the host's begin.
        if (m_options.host && app->m_playerCount == int(m_options.clients) + 1) {
            Click(kBegin);
            m_phase = kLoading;
        }
        break;
    case kLoading:
    case kPlaying: break;
    case kWaitingForClients:
        if (AllClientsLeft() || SecondsSinceStart() > m_lastTurnAt + kClientLeaveSeconds)
            Leave();
        break;
    case kLeaving:
        if (!Network::Instance()->IsRunning())
            Quit(m_digest && (m_options.timingPath.empty() || m_timing) ? kPlayed : kNoFiles);
        break;
    case kDone: break;
    }
}

void ScriptedMachine::ChooseHostOrAddress()
{
    if (m_options.host) {
        Click(kHostRadio, DXUT_CONTROL_RADIOBUTTON);
    } else {
        Click(kJoinIPRadio, DXUT_CONTROL_RADIOBUTTON);
        TypeAddress(m_options.address);
    }
    Click(kNetworkOk);
    m_phase = kLobby;
}

// "Playback", the recording in the list, "Ok": the game loads as a single-player game.
void ScriptedMachine::ChooseRecording()
{
    Click(kPlaybackRadio, DXUT_CONTROL_RADIOBUTTON);
    auto* list = static_cast<CDXUTComboBox*>(UI()->GetControl(kRecordingList, DXUT_CONTROL_COMBOBOX));
    const std::string& name = m_options.replayName;
    if (!list || FAILED(list->SetSelectedByText(std::wstring(name.begin(), name.end()).c_str()))) {
        std::fprintf(stderr, "driver: no recording %s in the list\n", name.c_str());
        Quit(kNoFiles);
        return;
    }
    Click(kRecordOk);
    m_phase = kLoading;
}

// Turns run one at a time, so every turn number passes here once.
void ScriptedMachine::RecordTurn(u32 turn)
{
    m_lastTurn = turn;
    const std::vector<Player*>& players = App::Instance()->m_players;
    m_digest << turn << ' ' << std::hex << WorldDigest::Hash(players) << std::dec << '\n';
    if (m_timing.is_open())
        m_timing << turn << ' '
                 << std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count()
                 << ' ' << m_frames << '\n';
    if (m_phase != kPlaying)
        return;
    IssueCommands(turn);
    if (turn < m_options.lastTurn)
        return;
    if (!m_options.statePath.empty())
        std::ofstream(m_options.statePath) << WorldDigest::Describe(players);
    m_lastTurnAt = SecondsSinceStart();
    m_phase = m_options.host ? kWaitingForClients : kLeaving;
    if (!m_options.host)
        Leave();
}

// What the send buttons and the tower tool's click post for the local player.
void ScriptedMachine::IssueCommands(u32 turn)
{
    const u32 player = u32(App::Instance()->GetLocalPlayerId());
    for (const ScriptedCommand& command : m_options.commands) {
        if (command.turn != turn)
            continue;
        if (command.kind == ScriptedCommand::kTroop) {
            SendTroopData* data = new SendTroopData;
            data->playerId = player;
            data->troopKind = command.objectKind;
            IssueCommand(Events::SendTroop, data);
        } else {
            BuildTowerNearBase(command);
        }
    }
}

// Red and Green build from the far corner of the map, Blue and Yellow from the near one.
void ScriptedMachine::BuildTowerNearBase(const ScriptedCommand& command)
{
    const u32 player = u32(App::Instance()->GetLocalPlayerId());
    const bool redSide = (player - u32(kFirstPlayerId)) % 2 == 0;
    const s32 width = s32(World::Instance()->GetWidth());
    const s32 base = redSide ? width - 1 - kBaseInset : kBaseInset;
    const s32 toMiddle = redSide ? -1 : 1;
    IssueCommand(Events::BuildTower, new BuildTowerData(player, base + toMiddle * command.dx,
                                                        base + toMiddle * command.dy, command.objectKind));
}

// "Back to title" in the game's options: the game ends (writing its recording) and the network is cancelled.
void ScriptedMachine::Leave()
{
    m_digest.flush();
    UI()->hud.SendEvent(kBackToTitle, true, nullptr);
    m_phase = kLeaving;
}

void ScriptedMachine::Quit(int exitCode)
{
    m_exitCode = exitCode;
    m_phase = kDone;
    SendMessageW(DXUTGetHWND(), WM_CLOSE, 0, 0);
}

bool ScriptedMachine::AllClientsLeft() const
{
    const App* app = App::Instance();
    for (const Player* player : app->m_players)
        if (player && player != app->m_localPlayer && !player->IsDisconnected())
            return false;
    return true;
}

double ScriptedMachine::SecondsSinceStart() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}
