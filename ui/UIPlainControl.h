#pragma once
// The base of the kinds other than the button, which keep nothing live to change.

#include "ui/UIControl.h"

class UIPlainControl : public UIControl
{
public:
    using UIControl::UIControl;

    void SetText(std::wstring, CDXUTDialog&) override {}
    void SetLocation(int, int, CDXUTDialog&) override {}
    void SetSize(int, int, CDXUTDialog&) override {}
    void SetX(int, CDXUTDialog&) override {}
    void SetY(int, CDXUTDialog&) override {}
    void SetWidth(int, CDXUTDialog&) override {}
    void SetHeight(int, CDXUTDialog&) override {}
    void SetHotkey(int, CDXUTDialog&) override {}
};
