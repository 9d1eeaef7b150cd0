/*
 * Turns the events of the interface's controls into actions: screen changes, panels, game
 * commands, chat and network requests. OnGUIEvent offers an id to HandleScreenOrSwitch first, then
 * guards the command range for HandleCommand, and leaves the rest to HandlePanel. The helpers look
 * controls up through the shared UIState by id and type. Results leave by three routes: the event
 * manager's local queue, its network queue, and the turn manager for moves in the game. Handlers
 * that change the screen do so before they show, hide or fill its controls.
 */
#include "ui/GuiEvents.h"

#include "audio/Audio.h"
#include "app/App.h"   // up: the interface starts, pauses and ends the application's games
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/TextConversion.h"
#include "dxut/DXUTgui.h"
#include "framework/DXUT.h"
#include "core/BullyCommandData.h"
#include "scene/ObjectType.h"
#include "core/SendTroopData.h"
#include "game/Values.h"
#include "net/Network.h"
#include "net/TextEventData.h"
#include "net/TurnManager.h"
#include "ui/AddressCheck.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"

namespace {


const int kBuildButtons[] = { kBuildAttack, kBuildSlow, kBuildSplash, kBuildWall };
// Ids 50 to 52 follow kFirstLobbyName (49), and ids 33 to 35 below follow kFirstTeamList (32).
// EnterJoinerLobby hides these by id, not the first of either run.
const int kLobbyRowsOfOthers[] = { 50, 51, 52 };
const int kTeamListsOfOthers[] = { 33, 34, 35 };

const int kAddressBoxX = 150, kAddressBoxY = 43, kAddressBoxWidth = 200, kAddressBoxHeight = 35;

UIState* UI()
{
    return UIState::Instance();
}

// An event from the pool; the payload is deleted when the pool has no block for it.
Event* MakeEvent(const EventType& type, EventData* data = nullptr, u32 value = 0)
{
    Event* e = new Event(type, data, value);
    if (!e)
        delete data;
    return e;
}

void Post(const EventType& type)
{
    EventManager::Instance()->QueueEvent(MakeEvent(type));
}

// Turn 0 is the default for requests such as hosting, joining or cancelling; SendChatLine passes
// the current turn instead.
void PostToNetwork(Event* e, u32 turn = 0)
{
    EventManager::Instance()->QueueNetworkEvent(e, turn);
}

// Game commands wait while the game is paused or a recording plays.
bool CommandsAllowed()
{
    return !App::Instance()->m_paused && !TurnManager::Instance()->IsPlayingBack();
}

// Works for check boxes and radio buttons alike, because the toolkit's radio button derives from
// its check box. A missing control counts as unchecked, so callers need no null test.
bool IsChecked(int id, UINT type)
{
    const CDXUTCheckBox* box = static_cast<CDXUTCheckBox*>(UI()->GetControl(id, type));
    return box && box->GetChecked();
}

// Checks a radio button as the program, clearing its group, without an event.
void CheckRadioQuietly(int id)
{
    if (CDXUTRadioButton* radio = static_cast<CDXUTRadioButton*>(UI()->GetControl(id, DXUT_CONTROL_RADIOBUTTON)))
        radio->SetCheckedInternal(true, true, false);
}

void SetStaticText(int id, const wchar_t* text)
{
    if (CDXUTStatic* line = static_cast<CDXUTStatic*>(UI()->GetControl(id, DXUT_CONTROL_STATIC)))
        line->SetText(text);
}

CDXUTComboBox* Combo(int id)
{
    return static_cast<CDXUTComboBox*>(UI()->GetControl(id, DXUT_CONTROL_COMBOBOX));
}

CDXUTEditBox* EditBox(int id)
{
    return static_cast<CDXUTEditBox*>(UI()->GetControl(id, DXUT_CONTROL_EDITBOX));
}

void EnableButton(int id, bool enable)
{
    UI()->EnableControl(id, DXUT_CONTROL_BUTTON, enable);
}

// The title screen with its panels closed and the join-by-address box added.
void ShowTitle()
{
    UIState* ui = UI();
    ui->SetScreen(UIState::kTitleScreen);
    ui->hud.AddEditBox(kAddressBox, L"", kAddressBoxX, kAddressBoxY, kAddressBoxWidth, kAddressBoxHeight);
}

// Works on controls of the title screen, so EnterTitle and BackToTitle call it after ShowTitle has
// put that screen up.
void ClosePanels()
{
    UIState* ui = UI();
    ui->ShowRecordPanel(false);
    ui->ShowJoinIPPanel(false);
    ui->ShowMultiplayerPanel(false);
    ui->ShowControl(kLoadingLabel, DXUT_CONTROL_STATIC, false);
    ui->ShowControl(kLoadingText, DXUT_CONTROL_STATIC, false);
}

void EnterTitle()
{
    ShowTitle();
    ClosePanels();
}

void BackToTitle()
{
    UIState* ui = UI();
    // Centres the dialog: a back buffer of 1280 by 720 gives 640 - 63 = 577 and 360 - 11 = 349.
    ui->hud.SetLocation(int(ui->m_backBufferWidth) / 2 - kMenuHalfWidth,
                        int(ui->m_backBufferHeight) / 2 - kMenuHalfHeight);
    // The screen id must be read before ShowTitle replaces it. Only the heads-up display and the
    // in-game options shut a game down here; coming back from the title options or the credits
    // does not.
    const int screen = ui->GetCurrentScreenId();
    if (screen == UIState::kHudScreen || screen == UIState::kInGameOptionsScreen)
        App::Instance()->Shutdown();
    if (Network::Instance()->IsRunning())
        PostToNetwork(MakeEvent(Events::CancelNetwork));
    ShowTitle();
    ui->m_returnToTitle = false;
    ClosePanels();
    ui->m_hintDialog.SetVisible(false);
}

// The command goes to the turn manager, not to the event manager, and carries the local player's
// id to tell whose troop it is. MakeEvent takes charge of the data, even when it can make no
// event.
void SendTroop(s32 kind)
{
    SendTroopData* data = new SendTroopData;
    data->playerId = u32(App::Instance()->GetLocalPlayerId());
    data->troopKind = kind;
    TurnManager::Instance()->QueueLocalEvent(MakeEvent(Events::SendTroop, data));
}

void RespawnBully()
{
    EventData* data = new BullyCommandData(u32(App::Instance()->GetLocalPlayerId()), 0, 0, kObjectBully);
    TurnManager::Instance()->QueueLocalEvent(MakeEvent(Events::CreateBully, data));
}

// Switches off the build tools except one button's. Passing -1, which is no control id, switches
// all four off, as MoveFlag and MoveTree do.
void ClearBuildTools(int except)
{
    for (int id : kBuildButtons)
        if (id != except)
            UI()->SetBuildTool(false, id);
}

// Keeps one tool active at a time: the other build buttons and the flag and tree modes go off
// before the new tool goes on. Picking the wall (20) clears 17, 18 and 19 and leaves 20 for the
// last line to set. The object type is stored before that, so the tool goes on with its own type
// in place.
void SelectBuildTool(int button, int objectType)
{
    UIState* ui = UI();
    ClearBuildTools(button);
    ui->SetSelectingFlag(false);
    ui->SetSelectingTree(false);
    ui->m_toolObjectType = objectType;
    ui->SetBuildTool(true, button);
}

void MoveFlag()
{
    ClearBuildTools(-1);
    UI()->SetSelectingFlag(true);
    UI()->SetSelectingTree(false);
}

void MoveTree()
{
    ClearBuildTools(-1);
    UI()->SetSelectingFlag(false);
    UI()->SetSelectingTree(true);
}

void TogglePause()
{
    // While the network runs, the request is ignored, so neither the button nor its key pauses the
    // game.
    if (Network::Instance()->IsRunning())
        return;
    if (App::Instance()->m_paused)
        App::Instance()->Unpause();
    else
        App::Instance()->Pause();
}

void SwitchMusic()
{
    UIState* ui = UI();
    // The flag is copied from the check box, not flipped, so a click leaves the two in step. The
    // source list is then shown and enabled to match, and filled only when the music is on.
    ui->m_musicOn = IsChecked(kMusicSwitch, DXUT_CONTROL_CHECKBOX);
    ui->EnableControl(kMusicSources, DXUT_CONTROL_COMBOBOX, ui->m_musicOn);
    ui->ShowControl(kMusicSources, DXUT_CONTROL_COMBOBOX, ui->m_musicOn);
    if (ui->m_musicOn)
        ui->FillMusicSources();
    else
        Audio::Instance()->StopMusic();
}

// Enters the lobby as a player who joined: once EnterLobby has run, Begin is disabled and the chat
// and the other players' rows and team lists are hidden. SetupLobby gets false here, where the
// host's path passes true.
void EnterJoinerLobby()
{
    UIState* ui = UI();
    ui->EnterLobby();
    EnableButton(kBegin, false);
    SetStaticText(kStatusLine, L"Waiting for game to begin.");
    ui->ShowControl(kChatList, DXUT_CONTROL_LISTBOX, false);
    ui->ShowControl(kChatEdit, DXUT_CONTROL_EDITBOX, false);
    ui->ShowLobbySlot(1, false);
    for (int id : kLobbyRowsOfOthers)
        ui->ShowControl(id, DXUT_CONTROL_STATIC, false);
    for (int id : kTeamListsOfOthers)
        ui->ShowControl(id, DXUT_CONTROL_COMBOBOX, false);
    ui->SetupLobby(false);
    ui->PostNetworkRecording();
}

void ConfirmNetworkChoice()
{
    // The radios are tried in this order, and with none checked nothing happens. Each branch
    // queues its network request before it enters the lobby.
    if (IsChecked(kHostRadio, DXUT_CONTROL_RADIOBUTTON)) {
        PostToNetwork(MakeEvent(Events::HostGame));
        UI()->EnterLobby();
        SetStaticText(kStatusLine, L"Waiting for other players to join");
        UI()->SetupLobby(true);
        UI()->PostNetworkRecording();
    } else if (IsChecked(kJoinIPRadio, DXUT_CONTROL_RADIOBUTTON)) {
        PostToNetwork(MakeEvent(Events::ConnectToIP, new TextEventData(UI()->GetIPAddress().c_str())));
        EnterJoinerLobby();
    } else if (IsChecked(kJoinRadio, DXUT_CONTROL_RADIOBUTTON)) {
        CDXUTComboBox* servers = Combo(kServerList);
        // With no server to choose, the panel stays open and no event is sent.
        if (!servers || servers->GetNumItems() == 0)
            return;
        // The item's data pointer carries a number, not an address; it travels on as the event's
        // value, with no payload.
        const u32 server = u32(reinterpret_cast<uintptr_t>(servers->GetSelectedData()));
        PostToNetwork(MakeEvent(Events::JoinGame, nullptr, server));
        EnterJoinerLobby();
    }
}

void CancelNetworkChoice()
{
    UI()->ShowJoinIPPanel(false);
    UI()->ShowMultiplayerPanel(false);
    // Gives back the two title buttons that opening the multiplayer panel disabled.
    EnableButton(kSinglePlayer, true);
    EnableButton(kTitleOptions, true);
    PostToNetwork(MakeEvent(Events::CancelNetwork));
}

void ToggleChat()
{
    UIState* ui = UI();
    if (ui->GetCurrentScreenId() != UIState::kHudScreen)
        return;
    const int x = int(ui->m_backBufferWidth) - kChatFromRight;
    ui->PlaceControl(kChatList, DXUT_CONTROL_LISTBOX, x, kChatListY);
    ui->PlaceControl(kChatEdit, DXUT_CONTROL_EDITBOX, x, kChatEditY);
    CDXUTControl* edit = ui->GetControl(kChatEdit, DXUT_CONTROL_EDITBOX);
    CDXUTControl* list = ui->GetControl(kChatList, DXUT_CONTROL_LISTBOX);
    // List and edit box each flip their own visibility; they move together because LayoutHud hides
    // both when it lays out the screen.
    if (edit)
        edit->SetVisible(!edit->GetVisible());
    if (!list)
        return;
    list->SetVisible(!list->GetVisible());
    if (list->GetVisible())
        CDXUTDialog::RequestFocus(edit);
    else if (edit && CDXUTDialog::s_pControlFocus == edit)
        // A hidden chat line that kept the focus would swallow every hot key (Pause, T) after a chat.
        CDXUTDialog::ClearFocus();
}

void StartSinglePlayerGame()
{
    const bool record = IsChecked(kRecordRadio, DXUT_CONTROL_RADIOBUTTON);
    const bool playback = IsChecked(kPlaybackRadio, DXUT_CONTROL_RADIOBUTTON);
    if (!IsChecked(kDontRecordRadio, DXUT_CONTROL_RADIOBUTTON) && !record && !playback)
        return;
    UIState* ui = UI();
    // A recording that cannot be read or written is shown to the player, who chooses again.
    if ((playback && !ui->PostReplayGame()) || (record && !ui->PostRecordGame()))
        return;
    // Reached only when the replay or recording request, if there was one, succeeded; a failure
    // leaves m_loading unset and the panel as it was.
    ui->ShowControl(kLoadingLabel, DXUT_CONTROL_STATIC, true);
    ui->ShowControl(kLoadingText, DXUT_CONTROL_STATIC, true);
    ui->m_loading = true;
    ui->SetLoadingText(L"Process Module");
}

void CheckAddress()
{
    const CDXUTEditBox* box = EditBox(kAddressBox);
    std::string address;
    if (!box || !WideToAnsi(address, box->GetText()))
        return;
    const bool valid = IsValidIP(address);
    SetStaticText(kStatusLine, valid ? L"Valid Ip Entered. You may press OK to Connect" : L"Invalid Ip Entered.");
    EnableButton(kNetworkOk, valid);
    if (valid)
        UI()->SetIPAddress(address);
}

void SendChatLine()
{
    CDXUTEditBox* box = EditBox(kChatEdit);
    if (!box)
        return;
    // The player's own list gets the whole line at once, before the cut and the conversion,
    // whatever becomes of the copy that is sent.
    UI()->AddChatLine(box->GetText());
    // The line travels in a text field of 99 characters: a longer one is cut to it, never refused (a line
    // beyond the conversion's limit would otherwise stay in the box and Enter seem dead).
    const std::wstring sent = std::wstring(box->GetText()).substr(0, TextEventData::kTextSize - 1);
    std::string line;
    if (!WideToAnsi(line, sent))
        return;
    // Without a network the line is first given to Values as a command and then queued locally as
    // chat. With one it is not executed here, but sent with the current turn.
    if (!Network::Instance()->IsRunning()) {
        Values::Instance()->ExecuteCommand(line);
        EventManager::Instance()->QueueEvent(MakeEvent(Events::ChatText, new TextEventData(line.c_str())));
    } else {
        PostToNetwork(MakeEvent(Events::ChatText, new TextEventData(line.c_str())),
                      TurnManager::Instance()->GetCurrentTurn());
    }
    box->SetText(L"", false);
}

void PlaySelectedTrack()
{
    CDXUTComboBox* tracks = Combo(kTrackList);
    if (!tracks || tracks->GetNumItems() == 0 || !tracks->GetSelectedItem())
        return;
    // Each item keeps its playlist entry: names alone would shift every pick after a repeated file name.
    Audio::Instance()->PlayTrackAt(u32(reinterpret_cast<uintptr_t>(tracks->GetSelectedData())));
}

// Screen changes, the title panels' openers, the switches, full screen, settings, the track list and quitting.
bool HandleScreenOrSwitch(int id)
{
    // Returns true for each id listed here, even when the action found nothing to do, so that
    // OnGUIEvent stops; false passes the id on.
    UIState* ui = UI();
    switch (id) {
    // The switch can change the back buffer, so its size is read again for the layouts that depend
    // on it.
    case kFullScreen: DXUTToggleFullScreen(); ui->ReadBackBufferSize(); return true;
    case kSettings: DXUTSetShowSettingsDialog(!DXUTGetShowSettingsDialog()); return true;
    case kSinglePlayer:
        App::Instance()->m_playerCount = 1;
        ui->ShowRecordPanel(true);
        EnableButton(kMultiplayer, false);
        EnableButton(kTitleOptions, false);
        if (Network::Instance()->IsStarted())
            PostToNetwork(MakeEvent(Events::CancelNetwork));
        return true;
    case kMultiplayer:
        App::Instance()->m_playerCount = 0;
        ui->ShowMultiplayerPanel(true);
        Post(Events::Multiplayer);
        EnableButton(kSinglePlayer, false);
        EnableButton(kTitleOptions, false);
        return true;
    case kQuit: SendMessageW(DXUTGetHWND(), WM_CLOSE, 0, 0); return true;
    case kFirstLogo:
        ui->SetScreen(UIState::kSecondLogoScreen);
        ui->ShowControl(kSecondLogo, DXUT_CONTROL_BUTTON, false);
        return true;
    case kSecondLogo: EnterTitle(); return true;
    case kTitleOptions: ui->SetScreen(UIState::kOptionsScreen); ui->SetupOptionsScreen(); return true;
    case kHudOptions: ui->SetScreen(UIState::kInGameOptionsScreen); ui->LayoutInGameOptions(); return true;
    case kBackToTitle: BackToTitle(); return true;
    case kBackToGame: ui->SetScreen(UIState::kHudScreen); ui->LayoutHud(); return true;
    case kPause: TogglePause(); return true;
    case kMusicSwitch: SwitchMusic(); return true;
    case kSoundSwitch: ui->m_soundOn = IsChecked(kSoundSwitch, DXUT_CONTROL_CHECKBOX); return true;
    case kCredits: ui->SetScreen(UIState::kCreditsScreen); return true;
    case kTab: ToggleChat(); return true;
    case kTrackList: PlaySelectedTrack(); return true;
    default: return false;
    }
}

// The heads-up command buttons, each behind the command guard.
bool HandleCommand(int id)
{
    // Relies on the caller having asked CommandsAllowed; nothing here checks again.
    switch (id) {
    case kSendFirst: SendTroop(kObjectFirstGrader); return true;
    case kSendSecond: SendTroop(kObjectSecondGrader); return true;
    case kSendThird: SendTroop(kObjectThirdGrader); return true;
    case kBuildAttack: SelectBuildTool(id, kObjectAttackTower); return true;
    case kBuildSlow: SelectBuildTool(id, kObjectSlowTower); return true;
    case kBuildSplash: SelectBuildTool(id, kObjectSplashTower); return true;
    case kBuildWall: SelectBuildTool(id, kObjectWall); return true;
    case kMoveFlag: MoveFlag(); return true;
    case kRespawnBully: RespawnBully(); return true;
    case kMoveTree: MoveTree(); return true;
    default: return false;
    }
}

// The panels of the title screen and the lobby's Begin.
void HandlePanel(UINT nEvent, int id)
{
    UIState* ui = UI();
    switch (id) {
    case kBegin: PostToNetwork(MakeEvent(Events::BeginGame)); break;
    case kNetworkOk: ConfirmNetworkChoice(); break;
    case kNetworkCancel: CancelNetworkChoice(); break;
    case kRecordOk: StartSinglePlayerGame(); break;
    case kRecordCancel:
        ui->ShowRecordPanel(false);
        EnableButton(kMultiplayer, true);
        EnableButton(kTitleOptions, true);
        break;
    case kHostRadio:
        ui->ShowJoinIPPanel(false);
        ui->EnableControl(kServerList, DXUT_CONTROL_COMBOBOX, false);
        ui->ShowControl(kStatusLine, DXUT_CONTROL_STATIC, false);
        break;
    case kJoinRadio:
        ui->ShowJoinIPPanel(false);
        ui->ShowControl(kStatusLine, DXUT_CONTROL_STATIC, true);
        ui->EnableControl(kServerList, DXUT_CONTROL_COMBOBOX, true);
        break;
    case kJoinIPRadio:
        ui->ShowJoinIPPanel(true);
        SetStaticText(kStatusLine, L"No Ip Entered");
        ui->ShowControl(kStatusLine, DXUT_CONTROL_STATIC, true);
        break;
    case kAddressBox:
        // Edit boxes also report changes while the user types; acting on Enter's event alone keeps
        // a half-typed address from being judged.
        if (nEvent == EVENT_EDITBOX_STRING)
            CheckAddress();
        break;
    case kDontRecordRadio:
        ui->ShowRecordPanel(true);
        // Checked without an event, because an event from this id would come back into this same
        // case.
        CheckRadioQuietly(kDontRecordRadio);
        ui->EnableControl(kRecordingList, DXUT_CONTROL_COMBOBOX, false);
        break;
    case kRecordRadio:
        ui->ShowRecordPanel(true);
        ui->EnableControl(kRecordingList, DXUT_CONTROL_COMBOBOX, false);
        break;
    case kPlaybackRadio:
        CheckRadioQuietly(kPlaybackRadio);
        ui->ShowControl(kRecordingList, DXUT_CONTROL_COMBOBOX, true);
        ui->EnableControl(kRecordingList, DXUT_CONTROL_COMBOBOX, true);
        ui->FillRecordedGames();
        break;
    case kLoadSelected: ui->LoadSelectedMusic(); break;
    case kChatEdit:
        if (nEvent == EVENT_EDITBOX_STRING)
            SendChatLine();
        break;
    default: break;
    }
}

}

// The order matters: Pause (11) is settled before the command guard, so it can still lift a pause.
// Ids 14 to 23 are tested as a range, so a new id placed among them would fall under the guard as
// well. A command refused during a pause or a playback ends here: it is dropped, not kept for
// later.
void CALLBACK OnGUIEvent(UINT nEvent, int nControlID, CDXUTControl*)
{
    if (HandleScreenOrSwitch(nControlID))
        return;
    if (kSendFirst <= nControlID && nControlID <= kMoveTree) {
        if (CommandsAllowed())
            HandleCommand(nControlID);
        return;
    }
    HandlePanel(nEvent, nControlID);
}
