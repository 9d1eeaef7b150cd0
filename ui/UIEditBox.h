#pragma once
// An edit box's description.

#include "dxut/CDXUTDialog.h"
#include "ui/UIPlainControl.h"

class UIEditBox : public UIPlainControl
{
public:
    UIEditBox(int eventId, const std::wstring& name, int x, int y, int wid, int hgt)
        : UIPlainControl(eventId, name, x, y, wid, hgt, 0) {}

    // Adds the edit box with its starting text.
    HRESULT AddToDialog(CDXUTDialog& hud) override { return hud.AddEditBox(eventId, name.c_str(), x, y, wid, hgt); }
};
