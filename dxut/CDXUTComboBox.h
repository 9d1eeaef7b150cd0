#pragma once
// A button-like box that shows its selected item and opens a scrollable dropdown of items. The user's
// choices are user events; the program's (the first item, SetSelectedBy...) are non-user events.

#include "dxut/CDXUTButton.h"
#include "dxut/CDXUTScrollBar.h"

struct DXUTComboBoxItem {
    WCHAR strText[256];
    void* pData;
    RECT rcActive;      // where the item lay in the dropdown at the last layout
    bool bVisible;      // whether it lay there at all
};

class CDXUTComboBox : public CDXUTButton
{
public:
    explicit CDXUTComboBox(CDXUTDialog* pDialog = nullptr);
    // Deletes the items.
    ~CDXUTComboBox() override;

    // Gives the embedded scroll bar its skin elements.
    HRESULT OnInit() override;

    // Lays out the dropdown items, then draws the dropdown while open and the box with its selected item.
    void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

    // Enter takes the highlighted item, F4 opens and closes, the arrows step; only while visible and enabled.
    bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Clicks open, choose and close; the mouse highlights; the wheel scrolls or steps.
    bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;

    // Closes the dropdown without an event.
    void OnFocusOut() override;

    // Steps to the next item, wrapping, while closed with an item selected.
    void OnHotkey() override;

    // Sets the normal text colour of the box and of the dropdown items.
    void SetTextColor(D3DCOLOR color) override;

    // Lays out the text box, the drop button, the dropdown and its scroll bar; sizes the page from the font.
    void UpdateRects() override;

    // Appends an item (at most 255 characters); the first item becomes the selection as a program change.
    // E_INVALIDARG for a null text, E_OUTOFMEMORY when it cannot be stored.
    HRESULT AddItem(const WCHAR* strText, void* pData);

    // Deletes every item; nothing is selected.
    void RemoveAllItems();

    // Returns the first index from iStart whose text equals strText exactly (letter case counts), or -1.
    int FindItem(const WCHAR* strText, UINT iStart = 0);
    bool ContainsItem(const WCHAR* strText, UINT iStart = 0) { return FindItem(strText, iStart) != -1; }

    // Returns the selected item or its data; null while nothing is selected.
    DXUTComboBoxItem* GetSelectedItem();
    void* GetSelectedData();

    // Selects the first item with that text or data as a program change; E_FAIL when none matches.
    HRESULT SetSelectedByText(const WCHAR* strText);
    HRESULT SetSelectedByData(void* pData);

    UINT GetNumItems() const { return UINT(m_Items.GetSize()); }
    // Returns the item at index, or null outside the list.
    DXUTComboBoxItem* GetItem(UINT index);

    int m_iSelected = -1;
    int m_iFocused = -1;
    int m_nDropHeight = 100;
    CDXUTScrollBar m_ScrollBar;
    int m_nSBWidth = 16;
    bool m_bOpened = false;
    RECT m_rcText = { 0, 0, 0, 0 };
    RECT m_rcButton = { 0, 0, 0, 0 };
    RECT m_rcDropdown = { 0, 0, 0, 0 };
    RECT m_rcDropdownText = { 0, 0, 0, 0 };
    CGrowableArray<DXUTComboBoxItem*> m_Items;

private:
    void SelectIndex(int index, bool bFromInput);
    void SendSelection(bool bFromInput);
    void ClearFocusWithoutKeyboardInput();
    bool HandlePress(POINT pt);
    bool HandleWheel(WPARAM wParam);
    void LayoutItems(CDXUTElement* dropdown, CDXUTElement* selection, int lineHeight);
};
