/*
 * Turns a press and its release, by mouse or by Space, into one click. Both paths set m_bPressed
 * and end in the virtual Act, which is where a derived control puts its own action in place of the
 * click event. DrawState reduces the flags to a single state, from which Render takes the colours
 * and the offset.
 */
#include "dxut/CDXUTButton.h"

#include "dxut/CDXUTDialog.h"
#include "dxut/DXUTRect.h"
#include "framework/DXUT.h"
#include "win32/WinInput.h"

namespace {

const float kFadeRate = 0.8f;

// How far a pressed face moves right and down, and a hovered one up and left.
const POINT kPressedOffset = { 1, 2 };
const POINT kHoverOffset = { -1, -2 };

} // namespace

CDXUTButton::CDXUTButton(CDXUTDialog* pDialog) : CDXUTStatic(pDialog) { m_Type = DXUT_CONTROL_BUTTON; }

DXUT_CONTROL_STATE CDXUTButton::DrawState() const
{
    if (!m_bVisible)
        return DXUT_STATE_HIDDEN;
    if (!m_bEnabled)
        return DXUT_STATE_DISABLED;
    // Tested before hover and focus: a button held down under the mouse has all three flags and
    // must draw as pressed.
    if (m_bPressed)
        return DXUT_STATE_PRESSED;
    if (m_bMouseOver)
        return DXUT_STATE_MOUSEOVER;
    if (m_bHasFocus)
        return DXUT_STATE_FOCUS;
    return DXUT_STATE_NORMAL;
}

float CDXUTButton::BlendRate(DXUT_CONTROL_STATE state) { return state == DXUT_STATE_PRESSED ? 0.0f : kFadeRate; }

void CDXUTButton::Render(IDirect3DDevice9*, float fElapsedTime)
{
    const DXUT_CONTROL_STATE state = DrawState();
    POINT offset = { 0, 0 };
    if (state == DXUT_STATE_PRESSED)
        offset = kPressedOffset;
    else if (state == DXUT_STATE_MOUSEOVER)
        offset = kHoverOffset;
    // Only the drawing moves. Hit tests keep using the unmoved box, so the button cannot slip away
    // from a mouse at its edge.
    const RECT rcWindow = DXUTRectOffset(m_rcBoundingBox, offset.x, offset.y);

    // The dim element goes first so that the lit one lands on top. A negative index leaves that
    // layer out.
    for (int index : { m_dimIndex, m_litIndex }) {
        CDXUTElement* element = index >= 0 ? GetElement(UINT(index)) : nullptr;
        if (!element)
            continue;
        element->TextureColor.Blend(state, fElapsedTime, BlendRate(state));
        element->FontColor.Blend(state, fElapsedTime, BlendRate(state));
        m_pDialog->DrawSprite(element, &rcWindow);
        m_pDialog->DrawText(m_strText, element, &rcWindow);
    }
}

bool CDXUTButton::HandleSpace(UINT uMsg, WPARAM wParam)
{
    if (!IsInteractive() || wParam != VK_SPACE)
        return false;
    if (uMsg == WM_KEYDOWN) {
        m_bPressed = true;
        return true;
    }
    if (uMsg == WM_KEYUP) {
        // A Space that went down while another control had the focus is taken here but does not
        // click.
        if (m_bPressed) {
            // Cleared before Act, since the button may no longer exist afterwards.
            m_bPressed = false;
            Act();
        }
        return true;
    }
    return false;
}

bool CDXUTButton::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM) { return HandleSpace(uMsg, wParam); }

bool CDXUTButton::HandlePress(UINT uMsg, POINT pt)
{
    // Windows sends a double-click message in place of the second press, so without it every other
    // fast click would be lost.
    if ((uMsg != WM_LBUTTONDOWN && uMsg != WM_LBUTTONDBLCLK) || !ContainsPoint(pt))
        return false;
    m_bPressed = true;
    // With the capture, the release arrives even when the mouse has left the window.
    SetCapture(DXUTGetHWND());
    if (!m_bHasFocus)
        CDXUTDialog::RequestFocus(this);
    return true;
}

bool CDXUTButton::HandleMouse(UINT uMsg, POINT pt, WPARAM, LPARAM)
{
    if (!IsInteractive())
        return false;
    if (HandlePress(uMsg, pt))
        return true;
    if (uMsg != WM_LBUTTONUP || !m_bPressed)
        return false;
    m_bPressed = false;
    ReleaseCapture();
    if (!KeepsFocusOnRelease())
        CDXUTDialog::ClearFocus();
    // Releasing outside cancels the click, but the message still counts as taken.
    if (ContainsPoint(pt))
        Act();
    return true;
}

bool CDXUTButton::KeepsFocusOnRelease() const { return m_pDialog->IsKeyboardInputEnabled(); }

void CDXUTButton::OnHotkey() { Act(); }

void CDXUTButton::Act() { m_pDialog->SendEvent(EVENT_BUTTON_CLICKED, true, this); }
