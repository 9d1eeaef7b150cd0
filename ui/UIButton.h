#pragma once
// A push button's description: its two skin elements and whether it starts enabled.

#include "ui/UIControl.h"

class CDXUTButton;

class UIButton : public UIControl
{
public:
    UIButton(int eventId, const std::wstring& name, int x, int y, int wid, int hgt, int hotKey, int litIndex,
             int dimIndex, bool enabled);

    // Adds the button; a failure is traced and returned.
    HRESULT AddToDialog(CDXUTDialog& hud) override;

    // Change the live button found by id in hud (rectangles recomputed after a move or resize).
    void SetText(std::wstring text, CDXUTDialog& hud) override;
    void SetLocation(int x, int y, CDXUTDialog& hud) override;
    void SetSize(int w, int h, CDXUTDialog& hud) override;
    void SetX(int x, CDXUTDialog& hud) override;
    void SetY(int y, CDXUTDialog& hud) override;
    void SetWidth(int w, CDXUTDialog& hud) override;
    void SetHeight(int h, CDXUTDialog& hud) override;
    void SetHotkey(int key, CDXUTDialog& hud) override;

    int _litIndex;   // skin element drawn on top
    int _dimIndex;   // skin element drawn first
    bool _enabled;

private:
    CDXUTButton* Live(CDXUTDialog& hud) const;
};
