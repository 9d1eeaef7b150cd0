/*
 * Runs the interface's main dialog: it sets up the controls, draws each frame, carries a game load
 * forward and turns chat and death events into what the player sees. The constructor connects the
 * toolkit callback, the event handlers and the audio, input and picker links; the destructor takes
 * the links back. Render follows one of three paths: loading, going back to the title, or plain
 * drawing. Other methods choose the path by setting m_loading or m_returnToTitle. Controls are
 * looked up by id and type at each use, so a change meant for a control that is not on the current
 * screen does nothing.
 */
#include "ui/UIState.h"

#include "audio/Audio.h"
#include "core/App.h"
#include "core/Callback.h"
#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ProcessManager.h"
#include "core/TextConversion.h"
#include "dxut/DXUTgui.h"
#include "framework/DXUT.h"
#include "net/Replay.h"
#include "net/TextEventData.h"
#include "scene/Fireworks.h"
#include "scene/Graphics.h"
#include "scene/Terrain.h"
#include "scene/Text.h"
#include "ui/ChatList.h"
#include "ui/ControlIds.h"
#include "ui/GuiEvents.h"
#include "ui/UIControl.h"

// Progress of the load under way, handed to App::LoadStep by address. Both ways out of loading set
// it back to 0, or the next load would begin at the old step.
int g_loadStep = 0;

// The toolkit's skin, under the name the file carries on disk.
static const WCHAR* const kSkinTexture = L"Assets\\UI\\DXUTControls.dds";
static const int kDialogSize = 300;
static const int kGameDialogOrigin = 10;
// Loading frames draw the dialog as if this much time had passed, whatever the real frame time.
static const float kLoadingFrameSeconds = 0.1f;

// The default hints of the modes are help texts kFirstModeHint + mode.
static const int kFirstModeHint = 71;
// Offsets from kFirstModeHint: kBuildHint, for one, shows help text 71 + 3 = 74. Renumbering a
// mode means moving its text as well.
static const int kNoToolHint = 0, kSelectFlagHint = 1, kPlaceFlagHint = 2, kBuildHint = 3, kSelectTreeHint = 4,
                 kPlaceTreeHint = 5;

// "Game Over!" rises from y 200 to 100 over five seconds, centred on this offset left of the middle.
static const int kGameOverLeftOfCentre = 180;
static const float kGameOverSeconds = 5.0f;
static const int kFireworksBursts = 5;
static const float kFireworksHeight = 10.0f;

UIState::UIState() : m_audioLink(this), m_inputLink(this), m_pickerLink(this)
{
    hud.SetTexture(0, kSkinTexture);
    hud.SetCallback(OnGUIEvent);
    hud.SetSize(kDialogSize, kDialogSize);
    // Must come before SetLocation, which centres the menu on these sizes. The halves are cast to
    // int before the subtraction, so a back buffer smaller than the menu gives a negative position
    // and not a huge unsigned one.
    ReadBackBufferSize();
    hud.SetLocation(int(m_backBufferWidth / 2) - kMenuHalfWidth, int(m_backBufferHeight / 2) - kMenuHalfHeight);
    CreateControls();
    CreateScreens();
    RegisterHandlers();
    Audio::Instance()->SetUiLink(&m_audioLink);
    InputLink::Set(&m_inputLink);
    PickerLink::Set(&m_pickerLink);
}

UIState::~UIState()
{
    // The three links are members of this object, so the modules must drop their pointers before
    // it goes. Audio is asked first whether it still exists.
    if (Audio::Exists())
        Audio::Instance()->SetUiLink(nullptr);
    InputLink::Set(nullptr);
    PickerLink::Set(nullptr);
    // The map owns the control descriptions, not the toolkit's live controls.
    for (auto& entry : m_controls)
        delete entry.second;
    m_controls.clear();
}

void UIState::ReadBackBufferSize()
{
    const D3DSURFACE_DESC* backBuffer = DXUTGetBackBufferSurfaceDesc();
    m_backBufferHeight = backBuffer->Height;
    m_backBufferWidth = backBuffer->Width;
}

void UIState::Render(float elapsedSeconds)
{
    if (m_loading) {
        // One call per frame, so the screen is redrawn between steps. True means that loading has
        // ended, well or badly; the error text tells which.
        if (App::Instance()->LoadStep(&g_loadStep)) {
            // Held as a local copy, so the text outlasts the Shutdown in AbandonLoading, which
            // still has to show it.
            const std::wstring error = App::Instance()->GetLoadError();
            if (!error.empty()) {
                AbandonLoading(error);
                return;
            }
            FinishLoading();
        }
        // In the frame that finishes a load this already draws the heads-up screen, because
        // FinishLoading has changed m_currentScreen.
        m_screenSprites.Render(m_currentScreen.id);
        hud.OnRender(kLoadingFrameSeconds);
        return;
    }
    // The screen change waits for this point instead of running inside the text's fade notice;
    // nothing else is drawn in this frame.
    if (m_returnToTitle) {
        hud.SendEvent(kBackToTitle, true, nullptr);
        return;
    }
    m_screenSprites.Render(m_currentScreen.id);
    hud.OnRender(elapsedSeconds);
    m_hintDialog.OnRender(elapsedSeconds);
}

void UIState::FinishLoading()
{
    m_loading = false;
    g_loadStep = 0;
    // The screen comes first: LayoutHud works on the controls of the screen being shown. The
    // dialog then moves from the menu's centred place to the top-left corner.
    SetScreen(kHudScreen);
    hud.SetLocation(kGameDialogOrigin, kGameDialogOrigin);
    m_hintDialog.SetVisible(true);
    LayoutHud();
}

// A game that cannot load is never played: what was made of it goes, and the title comes back with the
// reason; a network game is left, which ends it for the others when this machine hosts it.
void UIState::AbandonLoading(const std::wstring& error)
{
    m_loading = false;
    g_loadStep = 0;
    App::Instance()->Shutdown();
    hud.SendEvent(kBackToTitle, true, nullptr);
    // Comes after the return to the title, since the notice is written into a control of the
    // screen shown at that moment.
    ShowNotice(error.c_str());
}

void UIState::SetLoadingText(const wchar_t* text)
{
    if (CDXUTStatic* line = static_cast<CDXUTStatic*>(GetControl(kLoadingText, DXUT_CONTROL_STATIC)))
        line->SetText(text);
}

void UIState::ShowControl(int id, UINT type, bool show)
{
    if (CDXUTControl* control = GetControl(id, type))
        control->SetVisible(show);
}

void UIState::EnableControl(int id, UINT type, bool enable)
{
    if (CDXUTControl* control = GetControl(id, type))
        control->SetEnabled(enable);
}

void UIState::PlaceControl(int id, UINT type, int x, int y)
{
    if (CDXUTControl* control = GetControl(id, type))
        control->SetLocation(x, y);
}

bool UIState::ShowHelpAt(float x, float y)
{
    // Controls are placed relative to the dialog, so its origin is taken off first: with the
    // dialog at (10, 10), a pointer at (110.7, 60) tests the point (100, 50).
    const POINT p = { LONG(int(x) - hud.m_x), LONG(int(y) - hud.m_y) };
    for (int id : m_currentScreen.controls) {
        CDXUTControl* button = GetControl(id, DXUT_CONTROL_BUTTON);
        if (button && button->GetVisible() && button->ContainsPoint(p)) {
            m_hintDialog.SetText(GetHelpText(id));
            return true;
        }
    }
    // Over no visible button the hint falls back to that of the current mode, so a hover text does
    // not linger.
    m_hintDialog.SetText(GetHelpText(kFirstModeHint + m_hintMode));
    return false;
}

const std::wstring& UIState::GetHelpText(int id) const
{
    // Gives an unknown id a lasting empty string to refer to, since the method returns a
    // reference.
    static const std::wstring kNone;
    auto found = m_helpTexts.find(id);
    return found == m_helpTexts.end() ? kNone : found->second;
}

void UIState::SetBuildTool(bool on, int controlId)
{
    m_buildToolOn = on;
    EnableControl(controlId, DXUT_CONTROL_BUTTON, !on);
    // The tool can be switched while no renderer exists; the flag, button and hint still change.
    if (Graphics::Exists())
        Graphics::Instance()->SetPlacementMode(on);
    SetHintMode(on ? kBuildHint : kNoToolHint);
}

// A flag or tree mode disables its button while it or its partner mode is on; switching it off while the
// partner stays on leaves the button and the hint as they are.
void UIState::SetFlagOrTreeMode(bool& mode, bool on, const bool& partner, int buttonId, int onHint)
{
    mode = on;
    if (on) {
        EnableControl(buttonId, DXUT_CONTROL_BUTTON, false);
        SetHintMode(onHint);
        return;
    }
    // Example: placing goes on while selecting is still on, then selecting goes off. The partner
    // is on, so the button stays disabled and the placing hint remains. Only when the second mode
    // ends too is the button enabled again.
    if (partner)
        return;
    EnableControl(buttonId, DXUT_CONTROL_BUTTON, true);
    SetHintMode(kNoToolHint);
}

void UIState::SetSelectingFlag(bool on)
{
    SetFlagOrTreeMode(m_selectingFlag, on, m_placingFlag, kMoveFlag, kSelectFlagHint);
}

void UIState::SetPlacingFlag(bool on)
{
    SetFlagOrTreeMode(m_placingFlag, on, m_selectingFlag, kMoveFlag, kPlaceFlagHint);
}

void UIState::SetSelectingTree(bool on)
{
    SetFlagOrTreeMode(m_selectingTree, on, m_placingTree, kMoveTree, kSelectTreeHint);
}

void UIState::SetPlacingTree(bool on)
{
    SetFlagOrTreeMode(m_placingTree, on, m_selectingTree, kMoveTree, kPlaceTreeHint);
}

void UIState::OnLostDevice()
{
    m_screenSprites.OnLostDevice();
}

void UIState::OnResetDevice()
{
    m_screenSprites.OnCreateDevice();
    // The new size is read before anything is placed by it; PlaceTitle and the layouts below would
    // otherwise use the size from before the reset.
    ReadBackBufferSize();
    m_screenSprites.PlaceTitle(m_backBufferWidth, m_backBufferHeight);
    if (!g_gameLoaded)
        return;
    if (GetCurrentScreenId() == kHudScreen)
        LayoutHud();
    else if (GetCurrentScreenId() == kInGameOptionsScreen)
        LayoutInGameOptions();
}

void UIState::RegisterHandlers()
{
    EventManager* events = EventManager::Instance();
    events->RegisterHandler(Events::ChatText, new EventHandler<UIState>(this, &UIState::OnChatText));
    events->RegisterHandler(Events::PlayerDied, new EventHandler<UIState>(this, &UIState::OnPlayerDied));
    events->RegisterHandler(Events::RecordingFailed, new EventHandler<UIState>(this, &UIState::OnRecordingFailed));
    // One handler serves six event types and OnNetworkEvent sorts them out; a type given a branch
    // there must be listed here as well, or it never arrives through this handler.
    IEventHandler* network = new EventHandler<UIState>(this, &UIState::OnNetworkEvent);
    for (const EventType& type : { Events::ServerFound, Events::BeginGame, Events::ConnectedToServer,
                                   Events::NewNetworkConnection, Events::PlayerDisconnect,
                                   Events::UpdateNetConnections })
        events->RegisterHandler(type, network);
}

bool UIState::OnChatText(Event* e)
{
    // Guards the unchecked cast below, which relies on chat events carrying TextEventData.
    if (e->GetType() != Events::ChatText.Value())
        return false;
    const TextEventData* data = static_cast<const TextEventData*>(e->GetData());
    const int screen = GetCurrentScreenId();
    // On other screens the line is dropped, yet the event still counts as handled.
    if (!data || (screen != kLobbyScreen && screen != kHudScreen))
        return true;
    if (CDXUTListBox* list = static_cast<CDXUTListBox*>(GetControl(kChatList, DXUT_CONTROL_LISTBOX)))
        AppendChatLine(list, CStrToWide(data->text));
    return true;
}

bool UIState::OnPlayerDied(Event*)
{
    const u32 mapSize = Terrain::Exists() ? Terrain::Instance()->nCellsPerSide : 0;
    // Fireworks go up over the middle of the map: a side of 128 cells gives 64. Without a terrain,
    // or with another size, they stand at 0.
    const float centre = (mapSize == 64 || mapSize == 128 || mapSize == 256) ? float(mapSize / 2) : 0.0f;
    ProcessManager::Instance()->Attach(new FireworksProcess(centre, kFireworksHeight, centre, kFireworksBursts));
    FadeToTitle("Game Over!");
    return true;
}

void UIState::FadeToTitle(const char* line)
{
    Text* text = Text::Instance();
    // Set before the text is added, so the notice is in place when the fade ends. It only raises a
    // flag, which Render acts on.
    text->SetFadeNotice([this] { m_returnToTitle = true; });
    // On a back buffer 1024 wide the text starts at 512 - 180 = 332. The offset is fixed, whatever
    // the length of the line.
    text->AddFloatingTextNotify(line, int(m_backBufferWidth) / 2 - kGameOverLeftOfCentre, 200, 100, kGameOverSeconds);
}
