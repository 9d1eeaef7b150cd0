#pragma once
// A scrollable column of text lines with one selected line, or several in a MULTISELECTION list. Keys move
// the selection, clicks and drags select, the wheel scrolls, and every selection is a user event.

#include "dxut/CDXUTScrollBar.h"

// The list box style that lets several lines be selected.
const DWORD MULTISELECTION = 1;

struct DXUTListBoxItem {
    WCHAR strText[256];
    void* pData;
    bool bSelected;
};

class CDXUTListBox : public CDXUTControl
{
public:
    explicit CDXUTListBox(CDXUTDialog* pDialog = nullptr);
    // Deletes the items.
    ~CDXUTListBox() override;

    // Gives the embedded scroll bar its skin elements.
    HRESULT OnInit() override;

    // Draws the box, the lines from the scroll position on, and the scroll bar.
    void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

    // Up, Down, Page Up, Page Down, Home and End move the selection; only while visible and enabled.
    bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Clicks select lines (with Shift and Ctrl in a MULTISELECTION list), drags extend, the wheel scrolls.
    bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;

    bool CanHaveFocus() override { return IsInteractive(); }

    // Lays out the selection and text areas and the scroll bar; sizes the page from element 0's font.
    void UpdateRects() override;

    // Appends a line (at most 255 characters), unselected; E_OUTOFMEMORY when it cannot be stored.
    HRESULT AddItem(const WCHAR* wszText, void* pData);

    // Selects the line nearest nNewIndex, scrolls it into view and sends EVENT_LISTBOX_SELECTION, also when
    // the selection did not change; nothing without lines.
    void SelectItem(int nNewIndex);

    // Deletes every line; the selected index and the anchor keep their values.
    void RemoveAllItems();

    DWORD GetStyle() const { return m_dwStyle; }
    void SetStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    int GetSize() const { return m_Items.GetSize(); }
    // Returns the line at nIndex, or null outside the list.
    DXUTListBoxItem* GetItem(int nIndex);
    int GetSelectedIndex() const { return m_nSelected; }

    RECT m_rcText = { 0, 0, 0, 0 };
    RECT m_rcSelection = { 0, 0, 0, 0 };
    CDXUTScrollBar m_ScrollBar;
    int m_nSBWidth = 16;
    int m_nBorder = 6;
    int m_nMargin = 5;
    int m_nTextHeight = 0;
    DWORD m_dwStyle = 0;
    int m_nSelected = -1;
    int m_nSelStart = 0;
    bool m_bDrag = false;
    CGrowableArray<DXUTListBoxItem*> m_Items;

private:
    bool IsMultiSelection() const { return (m_dwStyle & MULTISELECTION) != 0; }
    bool IsItem(int index) const { return index >= 0 && index < m_Items.GetSize(); }

    // The line under y relative to the scroll position, or -1 while the line height is unknown.
    int LineAt(LONG y) const;

    // Sets bSelected of the lines from first to last inclusive, in either order.
    void SetSelectedRange(int first, int last, bool selected);

    bool HandlePress(UINT uMsg, POINT pt, WPARAM wParam);
    void HandleRelease();
    void HandleDrag(POINT pt);
    void SendSelection();
};
