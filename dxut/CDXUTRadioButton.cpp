/*
 * Checking a button normally clears its group through the dialog first, then sets the state and
 * sends the event.
 */
#include "dxut/CDXUTRadioButton.h"

#include "dxut/CDXUTDialog.h"

CDXUTRadioButton::CDXUTRadioButton(CDXUTDialog* pDialog) : CDXUTCheckBox(pDialog)
{
    m_Type = DXUT_CONTROL_RADIOBUTTON;
}

void CDXUTRadioButton::OnHotkey() { SetCheckedInternal(true, true, true); }

void CDXUTRadioButton::SetCheckedInternal(bool bChecked, bool bClearGroup, bool bFromInput)
{
    // After a false result this button no longer exists, so no member may be touched.
    if (bChecked && bClearGroup && !ClearGroup())
        return;
    m_bChecked = bChecked;
    m_pDialog->SendEvent(EVENT_RADIOBUTTON_CHANGED, bFromInput, this);
}

void CDXUTRadioButton::Act()
{
    if (!ClearGroup())
        return;
    // Clearing the group unchecked this button too, so the flip ends at checked.
    m_bChecked = !m_bChecked;
    m_pDialog->SendEvent(EVENT_RADIOBUTTON_CHANGED, true, this);
}

bool CDXUTRadioButton::ClearGroup()
{
    // Only the dialog, which outlives its controls, may be asked once the group's events went out.
    CDXUTDialog* dialog = m_pDialog;
    const UINT removalsBefore = dialog->GetRemovalCount();
    dialog->ClearRadioButtonGroup(m_nButtonGroup);
    return dialog->GetRemovalCount() == removalsBefore;
}
