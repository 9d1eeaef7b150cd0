#pragma once
// A text label's description.

#include "dxut/CDXUTDialog.h"
#include "ui/UIPlainControl.h"

class UIStatic : public UIPlainControl
{
public:
    UIStatic(int eventId, const std::wstring& name, int x, int y, int wid, int hgt)
        : UIPlainControl(eventId, name, x, y, wid, hgt, 0) {}

    // Adds the static with its label.
    HRESULT AddToDialog(CDXUTDialog& hud) override { return hud.AddStatic(eventId, name.c_str(), x, y, wid, hgt); }
};
