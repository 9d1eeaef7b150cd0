#pragma once
// The description of one interface control: the state a toolkit control is created in each time its screen
// is shown. The description keeps no pointer to the live control; it finds it again by id in the dialog.

#include <string>

#include "win32/WinTypes.h"

class CDXUTDialog;

class UIControl
{
public:
    UIControl(int id, const std::wstring& label, int left, int top, int width, int height, int key)
        : eventId(id), name(label), x(left), y(top), wid(width), hgt(height), hotKey(key) {}
    virtual ~UIControl() = default;

    // Creates the toolkit control in hud as described and returns the toolkit's result.
    virtual HRESULT AddToDialog(CDXUTDialog& hud) = 0;

    // Change the live control while its screen is shown; the description stays as it is, and a control
    // that is not in hud is left alone. Only buttons act on them.
    virtual void SetText(std::wstring text, CDXUTDialog& hud) = 0;
    virtual void SetLocation(int x, int y, CDXUTDialog& hud) = 0;
    virtual void SetSize(int w, int h, CDXUTDialog& hud) = 0;
    virtual void SetX(int x, CDXUTDialog& hud) = 0;
    virtual void SetY(int y, CDXUTDialog& hud) = 0;
    virtual void SetWidth(int w, CDXUTDialog& hud) = 0;
    virtual void SetHeight(int h, CDXUTDialog& hud) = 0;
    virtual void SetHotkey(int key, CDXUTDialog& hud) = 0;

    int eventId;        // the control id: toolkit id, description key and event-handler case
    std::wstring name;  // the label; empty for the kinds that show none
    int x, y;           // relative to the dialog's top-left corner
    int wid, hgt;
    int hotKey;         // virtual-key code; 0 for none
};
