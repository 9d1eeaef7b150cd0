#pragma once
// A push button: a static with a press state, drawn from two skin elements, element m_dimIndex under element
// m_litIndex. It clicks on a mouse release inside it, on Space released, and on its hotkey.

#include "dxut/CDXUTStatic.h"

class CDXUTButton : public CDXUTStatic
{
public:
    explicit CDXUTButton(CDXUTDialog* pDialog = nullptr);

    // Draws both elements over the bounding box, moved while pressed or hovered.
    void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

    // Space down presses, Space up clicks; only while visible and enabled.
    bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // A press inside captures the mouse and takes the focus; the release clicks when it is inside.
    bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;

    bool CanHaveFocus() override { return IsInteractive(); }

    // Inside the bounding box: unlike the static it derives from, a button takes the mouse.
    bool ContainsPoint(POINT pt) override { return CDXUTControl::ContainsPoint(pt); }

    // Clicks, whether the button is visible or enabled or not.
    void OnHotkey() override;

    int m_dimIndex = 1;
    int m_litIndex = 0;
    bool m_bPressed = false;

protected:
    // The state a pressable control draws in, first match wins: hidden, disabled, pressed, hover, focus.
    DXUT_CONTROL_STATE DrawState() const;

    // The blend rate of a state: pressed colours jump, the others fade.
    static float BlendRate(DXUT_CONTROL_STATE state);

    // Sends the click; the handler may delete this button, so nothing follows it.
    virtual void Act();

    // Space handling shared with the check boxes: true when taken, after acting on a release.
    bool HandleSpace(UINT uMsg, WPARAM wParam);

    // The press half of the mouse handling.
    bool HandlePress(UINT uMsg, POINT pt);

    // Whether a mouse release leaves the focus on the control; a button keeps it only while the dialog takes
    // keyboard input.
    virtual bool KeepsFocusOnRelease() const;
};
