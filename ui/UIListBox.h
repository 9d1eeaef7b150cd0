#pragma once
// A list box's description: created empty, single selection.

#include "dxut/CDXUTDialog.h"
#include "ui/UIPlainControl.h"

class UIListBox : public UIPlainControl
{
public:
    UIListBox(int eventId, int x, int y, int wid, int hgt) : UIPlainControl(eventId, L"", x, y, wid, hgt, 0) {}

    // Adds the empty list box.
    HRESULT AddToDialog(CDXUTDialog& hud) override { return hud.AddListBox(eventId, x, y, wid, hgt, 0); }
};
