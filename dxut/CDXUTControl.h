#pragma once
// The base of every toolkit control: position and size in dialog coordinates, visibility, enabled state,
// hover and focus flags, a hotkey, and the skin elements it draws with. The base draws nothing and takes
// no input.

#include "d3d9/D3D9Types.h"
#include "dxut/CDXUTElement.h"
#include "framework/CGrowableArray.h"
#include "win32/WinMessages.h"

class CDXUTDialog;
class IDirect3DDevice9;

class CDXUTControl
{
public:
    explicit CDXUTControl(CDXUTDialog* pDialog = nullptr);
    virtual ~CDXUTControl();

    // Prepares the control once its elements are in place; the base has nothing to prepare.
    virtual HRESULT OnInit() { return S_OK; }

    // Drops hover and focus and puts every element at its hidden colours, so the control fades in again.
    virtual void Refresh();

    // Draws the control; the base draws nothing.
    virtual void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime);

    // Handles a message before the dialog's own routing; true when taken.
    virtual bool MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Handles a key message; true when taken.
    virtual bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Handles a mouse message at pt (dialog coordinates); true when taken.
    virtual bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam);

    // True when the control can take the keyboard focus.
    virtual bool CanHaveFocus() { return false; }

    virtual void OnFocusIn() { m_bHasFocus = true; }
    virtual void OnFocusOut() { m_bHasFocus = false; }
    virtual void OnMouseEnter() { m_bMouseOver = true; }
    virtual void OnMouseLeave() { m_bMouseOver = false; }

    // Acts on the control's hotkey, whether it is visible or enabled or not; the base does nothing.
    virtual void OnHotkey() {}

    // True when pt lies inside the bounding box (right and bottom edges excluded).
    virtual bool ContainsPoint(POINT pt);

    // Sets or reads the enabled and visible flags; nothing else changes.
    virtual void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    virtual bool GetEnabled() { return m_bEnabled; }
    virtual void SetVisible(bool bVisible) { m_bVisible = bVisible; }
    virtual bool GetVisible() { return m_bVisible; }

    // Sets element 0's normal text colour.
    virtual void SetTextColor(D3DCOLOR color);

    // Recomputes the bounding box (and the kind's own rectangles) from position and size.
    virtual void UpdateRects();

    // Stores the position or size and recomputes the rectangles.
    void SetLocation(int x, int y);
    void SetSize(int width, int height);

    int GetID() const { return m_ID; }
    void SetID(int ID) { m_ID = ID; }
    UINT GetHotkey() const { return m_nHotkey; }
    void SetHotkey(UINT nHotkey) { m_nHotkey = nHotkey; }
    void* GetUserData() const { return m_pUserData; }
    void SetUserData(void* pUserData) { m_pUserData = pUserData; }
    DXUT_CONTROL_TYPE GetType() const { return m_Type; }

    // Returns the element in a slot, or null when the control has no such element.
    CDXUTElement* GetElement(UINT iElement);

    // Copies an element into a slot, adding empty slots up to it; E_INVALIDARG for a null element.
    HRESULT SetElement(UINT iElement, const CDXUTElement* pElement);

    bool m_bVisible = true;
    bool m_bMouseOver = false;
    bool m_bHasFocus = false;
    bool m_bIsDefault = false;

    int m_x = 0, m_y = 0;
    int m_width = 0, m_height = 0;

    CDXUTDialog* m_pDialog;
    UINT m_Index = 0;

    CGrowableArray<CDXUTElement*> m_Elements;

protected:
    // Whether the control takes mouse and keys: visible and enabled.
    bool IsInteractive() const { return m_bVisible && m_bEnabled; }

    int m_ID = 0;
    DXUT_CONTROL_TYPE m_Type = DXUT_CONTROL_BUTTON;
    UINT m_nHotkey = 0;
    void* m_pUserData = nullptr;
    bool m_bEnabled = true;
    RECT m_rcBoundingBox = { 0, 0, 0, 0 };
};
