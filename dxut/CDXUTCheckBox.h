#pragma once
// A button with a check state: a square box at the left, the text to its right. A click, Space or the
// hotkey toggles it; a change made by the program is a non-user event.

#include "dxut/CDXUTButton.h"

class CDXUTCheckBox : public CDXUTButton
{
public:
    explicit CDXUTCheckBox(CDXUTDialog* pDialog = nullptr);

    // Draws the box with the text, and the tick fading with the check state.
    void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

    // Space toggles on its release; only while visible and enabled.
    bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Toggles as the user, whether the box is visible or enabled or not.
    void OnHotkey() override;

    // True inside the bounding box or the box square.
    bool ContainsPoint(POINT pt) override;

    // Places the box square at the left and the text area right of it.
    void UpdateRects() override;

    // Sets the state and sends EVENT_CHECKBOX_CHANGED with the by-user flag, also when nothing changed.
    virtual void SetCheckedInternal(bool bChecked, bool bFromInput);

    // Sets the state as the program (a non-user event).
    void SetChecked(bool bChecked) { SetCheckedInternal(bChecked, false); }
    bool GetChecked() const { return m_bChecked; }

    bool m_bChecked = false;
    RECT m_rcButton = { 0, 0, 0, 0 };
    RECT m_rcText = { 0, 0, 0, 0 };

protected:
    void Act() override;

    // The button's mouse handling toggles on a release inside, and the focus stays after the click.
    bool KeepsFocusOnRelease() const override;
};
