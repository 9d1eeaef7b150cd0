#pragma once
// A combo box's description: created empty, without a label or hotkey.

#include "dxut/CDXUTDialog.h"
#include "ui/UIPlainControl.h"

class UIComboBox : public UIPlainControl
{
public:
    UIComboBox(int eventId, int x, int y, int wid, int hgt) : UIPlainControl(eventId, L"", x, y, wid, hgt, 0) {}

    // Adds the empty combo box.
    HRESULT AddToDialog(CDXUTDialog& hud) override { return hud.AddComboBox(eventId, x, y, wid, hgt, 0); }
};
