#pragma once
// A radio button's description: its group and whether it starts checked.

#include "dxut/CDXUTDialog.h"
#include "ui/UIPlainControl.h"

class UIRadioButton : public UIPlainControl
{
public:
    UIRadioButton(int eventId, UINT group, const std::wstring& name, int x, int y, int wid, int hgt, bool checked,
                  int hotKey)
        : UIPlainControl(eventId, name, x, y, wid, hgt, hotKey), buttonGroup(group), isChecked(checked) {}

    // Adds the radio button in its group with its checked state and hotkey.
    HRESULT AddToDialog(CDXUTDialog& hud) override
    {
        return hud.AddRadioButton(eventId, buttonGroup, name.c_str(), x, y, wid, hgt, isChecked, UINT(hotKey));
    }

    UINT buttonGroup;
    bool isChecked;
};
