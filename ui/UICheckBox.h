#pragma once
// A check box's description; the box is always created unchecked and without a hotkey.

#include "dxut/CDXUTDialog.h"
#include "ui/UIPlainControl.h"

class UICheckBox : public UIPlainControl
{
public:
    UICheckBox(int eventId, const std::wstring& name, int x, int y, int wid, int hgt)
        : UIPlainControl(eventId, name, x, y, wid, hgt, 0) {}

    // Adds the check box, unchecked.
    HRESULT AddToDialog(CDXUTDialog& hud) override { return hud.AddCheckBox(eventId, name.c_str(), x, y, wid, hgt, false, 0); }
};
