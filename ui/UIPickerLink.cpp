/*
 * Forwards the pick handler's calls to one UIState, which is itself the ToolModes that Modes
 * returns, so both sides share the same members.
 */
#include "ui/UIPickerLink.h"

#include "ui/UIState.h"

ToolModes& UIPickerLink::Modes()
{
    return *m_ui;
}

void UIPickerLink::SetBuildTool(bool on, int controlId)
{
    m_ui->SetBuildTool(on, controlId);
}

void UIPickerLink::SetSelectingFlag(bool on)
{
    m_ui->SetSelectingFlag(on);
}

void UIPickerLink::SetPlacingFlag(bool on)
{
    m_ui->SetPlacingFlag(on);
}

void UIPickerLink::SetSelectingTree(bool on)
{
    m_ui->SetSelectingTree(on);
}

void UIPickerLink::SetPlacingTree(bool on)
{
    m_ui->SetPlacingTree(on);
}
