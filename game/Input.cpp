/*
 * Turns window messages and polled key states into camera moves, interface calls and queued
 * events. Held arrow keys are read once per Update; mouse messages and single key presses come
 * through HandleMessage, which looks them up in the binding tables and hands the action found to
 * HandleMouse or HandleKey. Troop and minimap bully commands go to the turn manager's local queue,
 * while clicks in the world, cell hovering, turn ends and track changes go straight to the event
 * manager. Buttons, minimap, edge scrolling and track list are reached through the installed
 * InputLink.
 */
#include "game/Input.h"

#include <algorithm>
#include <cstdlib>

#include "core/App.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/MemoryPool.h"
#include "framework/DXUT.h"
#include "game/BullyCommandData.h"
#include "game/ObjectType.h"
#include "game/PositionEventData.h"
#include "game/SendTroopData.h"
#include "net/Network.h"
#include "net/TurnManager.h"
#include "scene/Graphics.h"
#include "scene/Terrain.h"
#include "win32/WinInput.h"
#include "win32/WinMessages.h"

namespace {

// The back buffer the game opens, for the plain link when the framework has none.
const LONG kDefaultWidth = 1024;
const LONG kDefaultHeight = 768;

// Stands in for the UI manager until it installs itself: no buttons or minimap to hit, music on, no tracks.
class PlainInputLink : public InputLink
{
public:
    bool ShowHelpAt(float, float) override { return false; }
    bool MinimapHitTest(float, float, int*, int*, bool) override { return false; }
    bool MusicOn() override { return true; }
    void SetEdgeScroll(bool) override {}
    SIZE BackBufferSize() override
    {
        // A missing or zero-sized description falls back to the default size. With a width of 0
        // the edge test in OnMouseMove would take nearly every position as lying in the right-hand
        // scroll zone.
        const D3DSURFACE_DESC* desc = DXUTGetBackBufferSurfaceDesc();
        if (!desc || desc->Width == 0 || desc->Height == 0)
            return { kDefaultWidth, kDefaultHeight };
        return { LONG(desc->Width), LONG(desc->Height) };
    }
    // Returning false makes StepTrack stop early, although MusicOn answers true.
    bool SelectedTrack(std::wstring*) override { return false; }
    void SelectTrack(const std::wstring&) override {}
    std::vector<std::wstring> TrackNames() override { return {}; }
};

PlainInputLink s_plainLink;
// Never null: it starts at the plain link and Set(nullptr) returns to it, so callers use Get()
// without a check.
InputLink* s_link = &s_plainLink;

Camera& GetCamera()
{
    return Graphics::Instance()->GetCamera();
}

int LocalPlayer()
{
    return App::Exists() ? App::Instance()->GetLocalPlayerId() : kFirstPlayerId;
}

bool NetworkGameRuns()
{
    const Network* network = Network::Instance();
    return network && network->IsRunning();
}

// Queues a "Picker", "Move" or "OverCell" at the mouse; no event when the pool is exhausted.
void QueuePosition(EventType type, float x, float y)
{
    // The block is taken before the event data is made, so an exhausted pool leaves nothing to
    // free. The other posting methods keep the same order.
    void* block = EventPool.Allocate();
    if (!block)
        return;
    EventManager::Instance()->QueueEvent(new (block) Event(type, new PositionEventData(Vector3(x, y, 1.0f)), 0));
}

}

InputLink* InputLink::Get()
{
    return s_link;
}

void InputLink::Set(InputLink* link)
{
    // Only the pointer is kept, so whoever installs a link must call Set(nullptr) before
    // destroying it.
    s_link = link ? link : &s_plainLink;
}

Input::Input()
{
    BindKeys();
    CameraLink::Set(this);
}

Input::~Input()
{
    // Clears the link only while it is still this object; another one installed in the meantime
    // stays.
    if (CameraLink::Get() == this)
        CameraLink::Set(nullptr);
}

void Input::BindKeys()
{
    m_heldKeys = { { VK_UP, kCameraUp }, { VK_DOWN, kCameraDown }, { VK_LEFT, kCameraLeft }, { VK_RIGHT, kCameraRight } };
    // kKeyNothing here and kMouseNothing below match no case in the handlers, so those inputs are
    // bound without effect.
    m_pressedKeys = {
        { 'J', kSendFirstGrader }, { 'K', kSendSecondGrader }, { 'L', kSendThirdGrader }, { VK_SPACE, kKeyNothing },
        { VK_PRIOR, kNextTrack }, { VK_NEXT, kPreviousTrack }, { VK_NUMPAD0, kEndTurn },
    };
    m_mouseBindings = {
        { WM_LBUTTONDOWN, kPick }, { WM_LBUTTONUP, kEndDrag }, { WM_MOUSEMOVE, kMouseMove },
        { WM_RBUTTONDOWN, kCommand }, { WM_MOUSEWHEEL, kTilt }, { WM_MBUTTONDOWN, kMouseNothing },
    };
}

void Input::ResetViewport(IDirect3DDevice9* device)
{
    if (device)
        device->GetViewport(&m_viewport);
}

void Input::Update()
{
    // The high bit of a key's byte means it is down. Each bound key that is down acts once per
    // call, so two arrows held together both move the camera.
    if (m_off || !GetKeyboardState(m_keyboardState))
        return;
    for (const auto& binding : m_heldKeys)
        if (m_keyboardState[binding.first] & 0x80)
            DoHeldAction(binding.second);
}

// A move that Clamp had to correct is dropped, so the camera cannot be pushed past its limits.
void Input::DoHeldAction(int action)
{
    Camera& camera = GetCamera();
    if (camera.Clamp())
        return;
    switch (action) {
    case kCameraUp: camera.MoveUp(); break;
    case kCameraDown: camera.MoveDown(); break;
    case kCameraLeft: camera.MoveLeft(); break;
    case kCameraRight: camera.MoveRight(); break;
    }
}

bool Input::TranslateMouse(UINT message, WPARAM wParam, LPARAM lParam, MouseRecord* out) const
{
    const auto binding = m_mouseBindings.find(message);
    if (binding == m_mouseBindings.end() || !out)
        return false;
    // Position and action are filled for every bound message, steps and up for the wheel alone. A
    // wheel message carries screen coordinates, which does no harm because kTilt uses neither x
    // nor y.
    out->action = binding->second;
    // Signed: a captured mouse left of or above the window has negative coordinates.
    out->x = float(GET_X_LPARAM(lParam));
    out->y = float(GET_Y_LPARAM(lParam));
    if (message == WM_MOUSEWHEEL) {
        const int rotation = GET_WHEEL_DELTA_WPARAM(wParam);
        // Whole notches only: a rotation of -240 gives 2 steps with up false, and 300 also gives
        // 2, the remainder being dropped.
        out->steps = std::abs(rotation) / WHEEL_DELTA;
        out->up = rotation > 0;
    }
    return true;
}

void Input::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_off)
        return;
    MouseRecord mouse;
    if (TranslateMouse(message, wParam, lParam, &mouse))
        HandleMouse(mouse);
    // Windows repeats WM_KEYDOWN while a key is held, so a held troop key keeps sending troops;
    // EndTurn guards itself against the repeats.
    if (message != WM_KEYDOWN)
        return;
    const auto binding = m_pressedKeys.find(int(wParam));
    if (binding != m_pressedKeys.end())
        HandleKey(binding->second);
}

void Input::HandleMouse(const MouseRecord& mouse)
{
    switch (mouse.action) {
    case kPick: OnPickClick(mouse.x, mouse.y); break;
    case kEndDrag: m_dragging = 0; break;
    case kMouseMove: OnMouseDrag(mouse.x, mouse.y); break;
    case kCommand: OnCommandClick(mouse.x, mouse.y); break;
    case kTilt: Tilt(mouse.steps, mouse.up); break;
    }
}

// A click on a heads-up button belongs to the interface alone; one on the minimap moves the camera.
void Input::OnPickClick(float x, float y)
{
    InputLink* link = InputLink::Get();
    if (link->ShowHelpAt(x, y))
        return;
    int column = 0, row = 0;
    if (link->MinimapHitTest(x, y, &column, &row, true)) {
        GetCamera().JumpToCell(u32(column), u32(row));
        m_dragging = 1;
        return;
    }
    // Tested only after the minimap, so the camera can still be moved from the map while paused or
    // playing back.
    if (!CommandsBlocked())
        PostPicker(x, y);
}

void Input::OnMouseDrag(float x, float y)
{
    InputLink* link = InputLink::Get();
    if (link->ShowHelpAt(x, y))
        return;
    int column = 0, row = 0;
    // The drag flag is set only by a press on the minimap, so a drag begun in the world does not
    // move the camera when it crosses the map. A map drag that leaves the map is treated as a
    // plain move, and resumes on return if the button is still down.
    if (link->MinimapHitTest(x, y, &column, &row, true) && m_dragging) {
        GetCamera().JumpToCell(u32(column), u32(row));
        return;
    }
    OnMouseMove(x, y);
}

// A right click on the minimap sends the bully to that cell; anywhere else it is a move click in the world.
void Input::OnCommandClick(float x, float y)
{
    if (CommandsBlocked())
        return;
    InputLink* link = InputLink::Get();
    if (link->ShowHelpAt(x, y))
        return;
    int column = 0, row = 0;
    if (!link->MinimapHitTest(x, y, &column, &row, false)) {
        PostMove(x, y);
        return;
    }
    const Terrain* terrain = Terrain::Instance();
    // The command needs the row passed through FlipIndex, whereas JumpToCell takes the hit test's
    // row as it is. Both indices are checked before anything is queued.
    const int gridRow = terrain->FlipIndex(row);
    if (!terrain->IsValidCell(column) || !terrain->IsValidCell(gridRow))
        return;
    void* block = EventPool.Allocate();
    if (!block)
        return;
    BullyCommandData* data = new BullyCommandData(u32(LocalPlayer()), column, gridRow, kObjectBully);
    TurnManager::Instance()->QueueLocalEvent(new (block) Event(Events::MoveBully, data, 0));
}

void Input::Tilt(int steps, bool up)
{
    Camera& camera = GetCamera();
    camera.m_rotateStep = float(steps) * kTiltPerNotch;
    if (!camera.Clamp())
        camera.Pitch(up);
    camera.ResetSpeeds();
}

// While paused or playing back only the music keys act.
void Input::HandleKey(int action)
{
    if (action == kNextTrack || action == kPreviousTrack) {
        StepTrack(action == kNextTrack);
        return;
    }
    if (CommandsBlocked())
        return;
    switch (action) {
    case kSendFirstGrader: SendTroop(kObjectFirstGrader); break;
    case kSendSecondGrader: SendTroop(kObjectSecondGrader); break;
    case kSendThirdGrader: SendTroop(kObjectThirdGrader); break;
    case kEndTurn: EndTurn(); break;
    }
}

void Input::SendTroop(s32 kind)
{
    void* block = EventPool.Allocate();
    if (!block)
        return;
    SendTroopData* data = new SendTroopData;
    data->playerId = u32(LocalPlayer());
    data->troopKind = kind;
    TurnManager::Instance()->QueueLocalEvent(new (block) Event(Events::SendTroop, data, 0));
}

// At most once per turn, and only without a network game: there the host's clock alone closes turns, and a
// turn ended here would run without a record that the other machines share.
void Input::EndTurn()
{
    if (NetworkGameRuns())
        return;
    const u32 turn = TurnManager::Instance()->GetCurrentTurn();
    // The separate flag tells "no turn ended yet" from a turn whose number equals the initial
    // m_turnEndedAt.
    if (m_turnEnded && m_turnEndedAt == turn)
        return;
    void* block = EventPool.Allocate();
    if (block)
        EventManager::Instance()->QueueEvent(new (block) Event(Events::TurnDone, nullptr, turn));
    m_turnEnded = true;
    m_turnEndedAt = turn;
}

// Steps the combo box's selection through the jukebox's names, wrapping at both ends; the audio module
// follows with the track.
void Input::StepTrack(bool next)
{
    InputLink* link = InputLink::Get();
    std::wstring selected;
    if (!link->MusicOn() || !link->SelectedTrack(&selected))
        return;
    const std::vector<std::wstring> names = link->TrackNames();
    if (names.empty())
        return;
    const size_t last = names.size() - 1;
    // A selection missing from the list gives index == names.size(). With three names (last = 2)
    // that is 3: next then picks 0 and previous picks 2, the same as wrapping from either end.
    const size_t index = size_t(std::find(names.begin(), names.end(), selected) - names.begin());
    size_t chosen = 0;
    if (next)
        chosen = index >= last ? 0 : index + 1;
    else
        chosen = index == 0 || index > last ? last : index - 1;
    link->SelectTrack(names[chosen]);
    void* block = EventPool.Allocate();
    if (block)
        EventManager::Instance()->QueueEvent(new (block) Event(next ? Events::NextTrack : Events::PrevTrack, nullptr, 0));
}

void Input::PostPicker(float x, float y)
{
    QueuePosition(Events::Picker, x, y);
}

void Input::PostMove(float x, float y)
{
    QueuePosition(Events::Move, x, y);
}

void Input::OnMouseMove(float x, float y)
{
    m_mouseX = x;
    m_mouseY = y;
    InputLink* link = InputLink::Get();
    const SIZE screen = link->BackBufferSize();
    // Evaluated on every plain move, so leaving the border zone switches the scrolling off again.
    link->SetEdgeScroll(x < kEdgeScrollZone || x > float(screen.cx) - kEdgeScrollZone || y < kEdgeScrollZone ||
                        y > float(screen.cy) - kEdgeScrollZone);
    QueuePosition(Events::OverCell, x, y);
}

bool Input::CommandsBlocked() const
{
    // Without an application object the game counts as not paused.
    const bool paused = App::Exists() && App::Instance()->m_paused;
    return paused || TurnManager::Instance()->IsPlayingBack();
}

int Input::LocalPlayerId()
{
    return LocalPlayer();
}

POINT Input::MousePosition()
{
    // The last position that reached OnMouseMove; moves over a heads-up button and minimap drags
    // leave it unchanged.
    return { LONG(m_mouseX), LONG(m_mouseY) };
}

SIZE Input::BackBufferSize()
{
    return InputLink::Get()->BackBufferSize();
}

void Input::StopEdgeScroll()
{
    // Holds until the next plain mouse move, which sets the state again from the pointer's
    // position.
    InputLink::Get()->SetEdgeScroll(false);
}
