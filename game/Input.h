#pragma once
// The input module: turns the player's keys and mouse into camera moves and game commands during a game.
// Held arrow keys scroll the camera every frame; window messages become "Picker", "Move" and "OverCell" events
// for the pick handler, minimap jumps and bully moves, camera tilts, troops, music steps and turn ends.
// It is also the camera's link to the mouse and the interface (CameraLink).

#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/Types.h"
#include "d3d9/d3d9.h"
#include "scene/CameraLink.h"
#include "win32/WinTypes.h"

// What the input module reads and does in the user interface, which lives above the game: the heads-up
// buttons' help, the minimap, the music switch, the track combo box and the jukebox's names, the edge-scroll
// switch and the back buffer. The UI manager installs its implementation with InputLink::Set; until then a
// plain link stands in: no buttons, no minimap, music on with no tracks, the framework's back buffer.
class InputLink
{
public:
    virtual ~InputLink() = default;

    // UIState::ShowHelpAt: true when (x, y) lies over a visible heads-up button.
    virtual bool ShowHelpAt(float x, float y) = 0;

    // UIState::MinimapHitTest: true when (x, y) lies on the minimap, with its cell (mirrored for Blue and Yellow).
    virtual bool MinimapHitTest(float x, float y, int* column, int* row, bool centre) = 0;

    // The UI manager's m_musicOn.
    virtual bool MusicOn() = 0;

    // Sets the UI manager's m_edgeScroll.
    virtual void SetEdgeScroll(bool on) = 0;

    // The UI manager's m_backBufferWidth and m_backBufferHeight.
    virtual SIZE BackBufferSize() = 0;

    // The text of the track combo box's (control 67) selected item; false when the box is not shown or empty.
    virtual bool SelectedTrack(std::wstring* name) = 0;

    // Selects the track combo box's item of that text (CDXUTComboBox::SetSelectedByText).
    virtual void SelectTrack(const std::wstring& name) = 0;

    // The jukebox's track names, in play order.
    virtual std::vector<std::wstring> TrackNames() = 0;

    // Returns the installed link, or the plain one.
    static InputLink* Get();

    // Installs link (null puts the plain one back); the caller keeps ownership.
    static void Set(InputLink* link);
};

class Input : public Singleton<Input>, public CameraLink
{
public:
    // What the bound keys do.
    enum KeyAction {
        kCameraUp = 0, kCameraDown = 1, kCameraLeft = 2, kCameraRight = 3,
        kKeyNothing = 5, kNextTrack = 6, kPreviousTrack = 7,
        kSendFirstGrader = 13, kSendSecondGrader = 14, kSendThirdGrader = 15,
        kEndTurn = 21,
    };

    // What the bound mouse messages do.
    enum MouseAction { kPick = 0, kEndDrag = 1, kMouseMove = 2, kCommand = 3, kTilt = 4, kMouseNothing = 5 };

    // A mouse message as the module reads it.
    struct MouseRecord {
        int action = kMouseNothing;
        float x = 0.0f, y = 0.0f;   // back-buffer pixels, negative left of or above the window
        int steps = 0;              // whole wheel notches
        bool up = false;            // the wheel turned away from the user
    };

    // Within this many pixels of a back-buffer edge the mouse scrolls the camera.
    static constexpr float kEdgeScrollZone = 10.0f;
    // Degrees the camera tilts per wheel notch.
    static constexpr float kTiltPerNotch = 5.0f;

    // Binds the keys and mouse messages; on, not dragging; becomes the camera's link.
    Input();

    // Gives the camera its still link back when this module was its link.
    ~Input() override;

    // Per frame: every held key that is bound moves the camera; nothing while off.
    void Update();

    // Acts on one window message of a running game; nothing while off.
    void HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Switches the module off or on again (Tab).
    void ToggleEnabled() { m_off = !m_off; }

    // True while switched off.
    bool IsOff() const { return m_off != 0; }

    // Stores the device's viewport, which the pick handler's mouse ray reads; keeps the old one without a device.
    void ResetViewport(IDirect3DDevice9* device);

    // The viewport of the last ResetViewport.
    const D3DVIEWPORT9& GetViewport() const { return m_viewport; }

    // The last mouse position in back-buffer pixels.
    float GetMouseX() const { return m_mouseX; }
    float GetMouseY() const { return m_mouseY; }

    // True from a left click on the minimap until the left button goes up.
    bool IsDragging() const { return m_dragging != 0; }

    // Reads a bound mouse message into *out; false for an unbound one.
    bool TranslateMouse(UINT message, WPARAM wParam, LPARAM lParam, MouseRecord* out) const;

    // CameraLink: the application's local player, the stored mouse, the interface's back buffer and edge switch.
    int LocalPlayerId() override;
    POINT MousePosition() override;
    SIZE BackBufferSize() override;
    void StopEdgeScroll() override;

private:
    void BindKeys();
    void DoHeldAction(int action);
    void HandleMouse(const MouseRecord& mouse);
    void OnPickClick(float x, float y);
    void OnMouseDrag(float x, float y);
    void OnCommandClick(float x, float y);
    void Tilt(int steps, bool up);
    void HandleKey(int action);
    void SendTroop(s32 kind);
    void EndTurn();
    void StepTrack(bool next);
    void PostPicker(float x, float y);
    void PostMove(float x, float y);
    void OnMouseMove(float x, float y);
    bool CommandsBlocked() const;

    float m_mouseX = 0.0f, m_mouseY = 0.0f;
    std::map<int, int> m_heldKeys;        // virtual-key code -> action, acting every frame while down
    std::map<int, int> m_pressedKeys;     // virtual-key code -> action, acting on WM_KEYDOWN
    std::map<UINT, int> m_mouseBindings;  // window message -> action
    u8 m_off = 0;
    u8 m_dragging = 0;
    BYTE m_keyboardState[256] = {};
    D3DVIEWPORT9 m_viewport = {};
    bool m_turnEnded = false;   // the end-turn key has been used at least once
    u32 m_turnEndedAt = 0;      // the turn of its last use
};
