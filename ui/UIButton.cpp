/*
 * Creates a toolkit button from its description and later changes the live one. The button is
 * looked up by id for each change, because showing a screen recreates it and a kept pointer would
 * go stale. When it is not in the dialog the setters do nothing, and their changes last only until
 * the button is created again.
 */
#include "ui/UIButton.h"

#include "dxut/DXUTgui.h"
#include "framework/DXUTMisc.h"

UIButton::UIButton(int eventId, const std::wstring& name, int x, int y, int wid, int hgt, int hotKey,
                   int litIndex, int dimIndex, bool enabled)
    : UIControl(eventId, name, x, y, wid, hgt, hotKey), _litIndex(litIndex), _dimIndex(dimIndex), _enabled(enabled)
{
}

HRESULT UIButton::AddToDialog(CDXUTDialog& hud)
{
    HRESULT hr = hud.AddButton(eventId, name.c_str(), x, y, wid, hgt, UINT(hotKey), _litIndex, _dimIndex, _enabled);
    if (FAILED(hr))
        DXUTTrace("UIState", __LINE__, hr,
                  L"hud.AddButton(eventId, name.c_str(), x, y, wid, hgt, hotKey, _litIndex, _dimIndex, _enabled)",
                  true);
    return hr;
}

CDXUTButton* UIButton::Live(CDXUTDialog& hud) const
{
    // Asking for the button type is what makes the downcast valid; a null result passes through it
    // unchanged.
    return static_cast<CDXUTButton*>(hud.GetControl(eventId, DXUT_CONTROL_BUTTON));
}

void UIButton::SetText(std::wstring text, CDXUTDialog& hud)
{
    if (CDXUTButton* button = Live(hud))
        button->SetText(text.c_str());
}

void UIButton::SetLocation(int left, int top, CDXUTDialog& hud)
{
    if (CDXUTButton* button = Live(hud))
        button->SetLocation(left, top);
}

void UIButton::SetSize(int w, int h, CDXUTDialog& hud)
{
    if (CDXUTButton* button = Live(hud))
        button->SetSize(w, h);
}

void UIButton::SetX(int left, CDXUTDialog& hud)
{
    // The other coordinate comes from the live button, not the description, so an earlier SetY is
    // kept.
    if (CDXUTButton* button = Live(hud))
        button->SetLocation(left, button->m_y);
}

void UIButton::SetY(int top, CDXUTDialog& hud)
{
    if (CDXUTButton* button = Live(hud))
        button->SetLocation(button->m_x, top);
}

void UIButton::SetWidth(int w, CDXUTDialog& hud)
{
    if (CDXUTButton* button = Live(hud))
        button->SetSize(w, button->m_height);
}

void UIButton::SetHeight(int h, CDXUTDialog& hud)
{
    if (CDXUTButton* button = Live(hud))
        button->SetSize(button->m_width, h);
}

void UIButton::SetHotkey(int key, CDXUTDialog& hud)
{
    if (CDXUTButton* button = Live(hud))
        button->SetHotkey(UINT(key));
}
