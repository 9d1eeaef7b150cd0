#pragma once
// A check box in a numbered group of its dialog: checking one unchecks the others of the group. A click
// always leaves it checked.

#include "dxut/CDXUTCheckBox.h"

class CDXUTRadioButton : public CDXUTCheckBox
{
public:
    explicit CDXUTRadioButton(CDXUTDialog* pDialog = nullptr);

    // Checks as the user (clearing the group first), whether visible or enabled or not.
    void OnHotkey() override;

    // Clears the group first when checking with bClearGroup, then sets the state and sends
    // EVENT_RADIOBUTTON_CHANGED with the by-user flag.
    void SetCheckedInternal(bool bChecked, bool bClearGroup, bool bFromInput);

    // Sets the state as the program (a non-user event).
    void SetChecked(bool bChecked, bool bClearGroup = true) { SetCheckedInternal(bChecked, bClearGroup, false); }

    UINT GetButtonGroup() const { return m_nButtonGroup; }
    void SetButtonGroup(UINT nButtonGroup) { m_nButtonGroup = nButtonGroup; }

    UINT m_nButtonGroup = 0;

protected:
    // Space released or a click inside: the group is cleared and this button ends checked.
    void Act() override;

private:
    // Unchecks the group; false when a handler of the group's events removed the dialog's controls, this one
    // included.
    bool ClearGroup();
};
