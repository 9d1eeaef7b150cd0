/*
 * Adds a check state to the button and keeps its press handling: Act toggles where the button
 * would send a click. User toggles and SetChecked all pass through SetCheckedInternal, so a
 * derived class can extend that one place.
 */
#include "dxut/CDXUTCheckBox.h"

#include "dxut/CDXUTDialog.h"
#include "dxut/DXUTRect.h"
#include "win32/WinInput.h"

namespace {

// The text starts this many box widths right of the control's left edge.
const float kTextIndent = 1.25f;

} // namespace

CDXUTCheckBox::CDXUTCheckBox(CDXUTDialog* pDialog) : CDXUTButton(pDialog) { m_Type = DXUT_CONTROL_CHECKBOX; }

void CDXUTCheckBox::Render(IDirect3DDevice9*, float fElapsedTime)
{
    const DXUT_CONTROL_STATE state = DrawState();
    const float rate = BlendRate(state);
    if (CDXUTElement* box = GetElement(0)) {
        box->TextureColor.Blend(state, fElapsedTime, rate);
        box->FontColor.Blend(state, fElapsedTime, rate);
        m_pDialog->DrawSprite(box, &m_rcButton);
        m_pDialog->DrawText(m_strText, box, &m_rcText, true);
    }
    if (CDXUTElement* tick = GetElement(1)) {
        // The tick is drawn in either state; unchecked, it blends towards hidden and so fades out
        // instead of vanishing.
        tick->TextureColor.Blend(m_bChecked ? state : DXUT_STATE_HIDDEN, fElapsedTime, rate);
        m_pDialog->DrawSprite(tick, &m_rcButton);
    }
}

bool CDXUTCheckBox::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM) { return HandleSpace(uMsg, wParam); }

bool CDXUTCheckBox::KeepsFocusOnRelease() const { return true; }

void CDXUTCheckBox::OnHotkey() { SetCheckedInternal(!m_bChecked, true); }

bool CDXUTCheckBox::ContainsPoint(POINT pt)
{
    // The square is as wide as the control is high, so in a control narrower than its height it
    // reaches past the bounding box.
    return DXUTRectContains(m_rcBoundingBox, pt) || DXUTRectContains(m_rcButton, pt);
}

void CDXUTCheckBox::UpdateRects()
{
    CDXUTButton::UpdateRects();
    m_rcButton = m_rcBoundingBox;
    m_rcButton.right = m_rcButton.left + DXUTRectHeight(m_rcButton);
    m_rcText = m_rcBoundingBox;
    // For a control 24 high the square is 24 wide and the text starts LONG(1.25 * 24) = 30 pixels
    // from the left edge.
    m_rcText.left += LONG(kTextIndent * float(DXUTRectWidth(m_rcButton)));
}

void CDXUTCheckBox::SetCheckedInternal(bool bChecked, bool bFromInput)
{
    // Stored before the event, so that a handler calling GetChecked sees the new state.
    m_bChecked = bChecked;
    m_pDialog->SendEvent(EVENT_CHECKBOX_CHANGED, bFromInput, this);
}

void CDXUTCheckBox::Act() { SetCheckedInternal(!m_bChecked, true); }
