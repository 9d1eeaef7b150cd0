#pragma once
// The pick handler's view of the interface: the tool modes in place and the mode setters with their
// buttons and hints.

#include "scene/Picker.h"

class UIState;

class UIPickerLink : public PickerLink
{
public:
    explicit UIPickerLink(UIState* ui) : m_ui(ui) {}

    // The interface's own tool modes.
    ToolModes& Modes() override;
    // The UI manager's mode setters.
    void SetBuildTool(bool on, int controlId) override;
    void SetSelectingFlag(bool on) override;
    void SetPlacingFlag(bool on) override;
    void SetSelectingTree(bool on) override;
    void SetPlacingTree(bool on) override;

private:
    UIState* m_ui;
};
