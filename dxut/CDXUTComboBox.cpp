/*
 * Shows the selected item in a text box and opens a dropdown with a scroll bar to choose another.
 * m_iFocused is the highlighted row and m_iSelected the chosen one; hovering moves only the first.
 * UpdateRects places the fixed parts, while LayoutItems, run from Render, gives each row the
 * rectangle and visible flag that the mouse handling tests. Mouse hits on rows therefore depend on
 * the last drawn frame. The box owns its items but not the data they point to.
 */
#include "dxut/CDXUTComboBox.h"

#include <cwchar>
#include <new>

#include "dxut/CDXUTDialog.h"
#include "dxut/DXUTRect.h"
#include "framework/DXUT.h"
#include "win32/WinInput.h"

namespace {

enum ComboElement { kTextBox = 0, kDropButton = 1, kDropdown = 2, kSelection = 3 };

const int kMaxItemChars = 255;
const float kFadeRate = 0.8f;

// The dropdown starts this far down the text box, and its text keeps this share of its size as margins.
const float kDropdownOverlap = 0.9f;
const float kDropdownTextMargin = 0.1f;

// The highlight bar reaches this far above and below its item.
const LONG kHighlightPad = 2;

const POINT kPressedOffset = { 1, 2 };
const POINT kHoverOffset = { -1, -2 };

} // namespace

CDXUTComboBox::CDXUTComboBox(CDXUTDialog* pDialog) : CDXUTButton(pDialog), m_ScrollBar(pDialog)
{
    m_Type = DXUT_CONTROL_COMBOBOX;
}

CDXUTComboBox::~CDXUTComboBox() { RemoveAllItems(); }

// The scroll bar is a member and not a control added to the dialog, so the box itself initialises
// it, draws it and passes it the mouse messages.
HRESULT CDXUTComboBox::OnInit() { return m_pDialog->InitControl(&m_ScrollBar); }

void CDXUTComboBox::SetTextColor(D3DCOLOR color)
{
    for (UINT index : { UINT(kTextBox), UINT(kDropdown) })
        if (CDXUTElement* element = GetElement(index))
            element->FontColor.States[DXUT_STATE_NORMAL] = color;
}

void CDXUTComboBox::UpdateRects()
{
    CDXUTButton::UpdateRects();
    m_rcButton = m_rcBoundingBox;
    // A square button at the right end: a box 224 wide and 24 high gets a button 24 wide and 200
    // pixels of text area.
    m_rcButton.left = m_rcButton.right - DXUTRectHeight(m_rcButton);
    m_rcText = m_rcBoundingBox;
    m_rcText.right = m_rcButton.left;

    // For a text box 24 high the shift is LONG(0.9 * 24) = 21, so the dropdown starts 3 pixels
    // above the box's lower edge. Its height is the text box's plus m_nDropHeight.
    m_rcDropdown = DXUTRectOffset(m_rcText, 0, LONG(kDropdownOverlap * float(DXUTRectHeight(m_rcText))));
    m_rcDropdown.bottom += m_nDropHeight;
    // Frees a strip at the right for the scroll bar, which is placed there below.
    m_rcDropdown.right -= m_nSBWidth;

    m_rcDropdownText = DXUTRectInflate(m_rcDropdown, -LONG(kDropdownTextMargin * float(DXUTRectWidth(m_rcDropdown))),
                                       -LONG(kDropdownTextMargin * float(DXUTRectHeight(m_rcDropdown))));

    // Two pixels lower and two shorter, so the scroll bar still ends level with the dropdown.
    m_ScrollBar.SetLocation(m_rcDropdown.right, m_rcDropdown.top + 2);
    m_ScrollBar.SetSize(m_nSBWidth, DXUTRectHeight(m_rcDropdown) - 2);

    CDXUTElement* dropdown = GetElement(kDropdown);
    DXUTFontNode* font = dropdown ? m_pDialog->GetFont(dropdown->iFont) : nullptr;
    // A font height of 0 would divide by zero below.
    if (font && font->nHeight) {
        // A page is the number of whole lines that fit, the same count LayoutItems shows. It is
        // set before ShowItem, which scrolls the selection into view.
        m_ScrollBar.SetPageSize(DXUTRectHeight(m_rcDropdownText) / font->nHeight);
        m_ScrollBar.ShowItem(m_iSelected);
    }
}

// --- Items ---

HRESULT CDXUTComboBox::AddItem(const WCHAR* strText, void* pData)
{
    if (!strText)
        return E_INVALIDARG;
    DXUTComboBoxItem* item = new (std::nothrow) DXUTComboBoxItem();
    if (!item)
        return DXUT_ERR_MSGBOX(L"new", E_OUTOFMEMORY);
    // Longer texts are cut at 255 characters. wcsncpy writes no terminator then, so the zero after
    // them has to come from the item's own initialisation.
    wcsncpy(item->strText, strText, kMaxItemChars);
    item->pData = pData;
    const HRESULT hr = m_Items.Add(item);
    if (FAILED(hr)) {
        // The list did not take the item, so it is still owned here.
        delete item;
        return hr;
    }
    m_ScrollBar.SetTrackRange(0, m_Items.GetSize());
    // The first item becomes the selection at once, with a non-user event, so handlers must expect
    // an event while the box is being filled.
    if (m_Items.GetSize() == 1)
        SelectIndex(0, false);
    return S_OK;
}

void CDXUTComboBox::RemoveAllItems()
{
    for (int i = 0; i < m_Items.GetSize(); ++i)
        delete m_Items[i];
    m_Items.RemoveAll();
    m_ScrollBar.SetTrackRange(0, 1);
    // -1 stands for no row. Emptying the box sends no event.
    m_iFocused = m_iSelected = -1;
}

int CDXUTComboBox::FindItem(const WCHAR* strText, UINT iStart)
{
    if (!strText)
        return -1;
    // Starts at iStart itself and compares whole texts, case included.
    for (int i = int(iStart); i < m_Items.GetSize(); ++i)
        if (wcscmp(m_Items[i]->strText, strText) == 0)
            return i;
    return -1;
}

DXUTComboBoxItem* CDXUTComboBox::GetItem(UINT index)
{
    return int(index) < m_Items.GetSize() ? m_Items[int(index)] : nullptr;
}

DXUTComboBoxItem* CDXUTComboBox::GetSelectedItem() { return m_iSelected < 0 ? nullptr : GetItem(UINT(m_iSelected)); }

void* CDXUTComboBox::GetSelectedData()
{
    DXUTComboBoxItem* item = GetSelectedItem();
    return item ? item->pData : nullptr;
}

HRESULT CDXUTComboBox::SetSelectedByText(const WCHAR* strText)
{
    if (!strText)
        return E_INVALIDARG;
    const int index = FindItem(strText);
    if (index == -1)
        return E_FAIL;
    SelectIndex(index, false);
    return S_OK;
}

HRESULT CDXUTComboBox::SetSelectedByData(void* pData)
{
    // Compares addresses, not what they point to, and takes the first match. The event goes out
    // even when that item was already selected.
    for (int i = 0; i < m_Items.GetSize(); ++i)
        if (m_Items[i]->pData == pData) {
            SelectIndex(i, false);
            return S_OK;
        }
    return E_FAIL;
}

void CDXUTComboBox::SelectIndex(int index, bool bFromInput)
{
    // Both indices are set before the event, so a handler already reads the new selection.
    m_iFocused = m_iSelected = index;
    SendSelection(bFromInput);
}

void CDXUTComboBox::SendSelection(bool bFromInput)
{
    m_pDialog->SendEvent(EVENT_COMBOBOX_SELECTION_CHANGED, bFromInput, this);
}

// --- Input ---

void CDXUTComboBox::ClearFocusWithoutKeyboardInput()
{
    if (!m_pDialog->IsKeyboardInputEnabled())
        CDXUTDialog::ClearFocus();
}

void CDXUTComboBox::OnFocusOut()
{
    CDXUTButton::OnFocusOut();
    m_bOpened = false;
}

void CDXUTComboBox::OnHotkey()
{
    // An empty box has no selection, so this test also keeps the modulo below from dividing by
    // zero. From the last of three items, (2 + 1) % 3 = 0 goes back to the first.
    if (m_bOpened || m_iSelected == -1)
        return;
    SelectIndex((m_iSelected + 1) % m_Items.GetSize(), true);
}

bool CDXUTComboBox::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int kRepeatBit = 1 << 30;
    if (!IsInteractive())
        return false;
    if (uMsg != WM_KEYDOWN)
        return false;
    switch (wParam) {
    case VK_RETURN:
        // Refused while closed, which leaves Return to the rest of the dialog, such as a button
        // that has it as its hotkey.
        if (!m_bOpened)
            return false;
        m_bOpened = false;
        ClearFocusWithoutKeyboardInput();
        // The two differ after the mouse has moved the highlight; Return then takes the
        // highlighted row.
        if (m_iSelected != m_iFocused) {
            m_iSelected = m_iFocused;
            SendSelection(true);
        }
        return true;
    case VK_F4:
        // Bit 30 of lParam is set when the key was already down. Without this test, holding F4
        // would open and close the dropdown over and over.
        if (lParam & kRepeatBit)
            return true;
        m_bOpened = !m_bOpened;
        if (!m_bOpened) {
            ClearFocusWithoutKeyboardInput();
            SendSelection(true);
        }
        return true;
    case VK_LEFT:
    case VK_UP:
        // The arrows stop at either end instead of wrapping. With the dropdown open they change
        // the selection silently; closed, each step sends an event.
        if (m_iFocused > 0) {
            --m_iFocused;
            m_iSelected = m_iFocused;
            if (!m_bOpened)
                SendSelection(true);
        }
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        if (m_iFocused + 1 < int(GetNumItems())) {
            ++m_iFocused;
            m_iSelected = m_iFocused;
            if (!m_bOpened)
                SendSelection(true);
        }
        return true;
    default:
        return false;
    }
}

bool CDXUTComboBox::HandlePress(POINT pt)
{
    // A press on the box itself opens or closes the dropdown.
    if (ContainsPoint(pt)) {
        m_bPressed = true;
        SetCapture(DXUTGetHWND());
        if (!m_bHasFocus)
            CDXUTDialog::RequestFocus(this);
        // Read again because the request may not have given the focus. The dropdown opens only
        // with the focus, since losing it is what closes the dropdown.
        if (!m_bHasFocus)
            return true;
        m_bOpened = !m_bOpened;
        if (!m_bOpened)
            ClearFocusWithoutKeyboardInput();
        return true;
    }
    if (m_bOpened && DXUTRectContains(m_rcDropdown, pt)) {
        // Starts at the first scrolled row, as LayoutItems does: rows above it may still hold
        // rectangles from an earlier scroll position.
        for (int i = m_ScrollBar.GetTrackPos(); i < m_Items.GetSize(); ++i) {
            DXUTComboBoxItem* item = m_Items[i];
            if (item->bVisible && DXUTRectContains(item->rcActive, pt)) {
                // The selection and the closed state are complete before the event goes out, and
                // the break leaves the items alone after the handler has run.
                m_iFocused = m_iSelected = i;
                m_bOpened = false;
                ClearFocusWithoutKeyboardInput();
                SendSelection(true);
                break;
            }
        }
        // A press in the margin between rows is taken too, and leaves the dropdown open.
        return true;
    }
    // Losing the focus closes the dropdown silently, so whether it was open is taken first.
    const bool wasOpen = m_bOpened;
    // A press elsewhere puts the highlight back on the selection and returns false, so that it can
    // still reach the control it hit.
    m_bPressed = false;
    m_bOpened = false;
    if (wasOpen)
        m_iFocused = m_iSelected;
    ClearFocusWithoutKeyboardInput();
    if (wasOpen)
        SendSelection(true);
    return false;
}

bool CDXUTComboBox::HandleWheel(WPARAM wParam)
{
    // Whole notches of 120: a roll of 120 gives 1, -240 gives -2 and 60 gives 0.
    const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    // With the dropdown open the wheel only scrolls the list; the selection stays.
    if (m_bOpened) {
        m_ScrollBar.ScrollWheel(steps);
        return true;
    }
    // Any roll that is not a whole notch up, a small one included, moves down.
    if (steps > 0) {
        if (m_iFocused > 0)
            SelectIndex(m_iFocused - 1, true);
    } else if (m_iFocused + 1 < int(GetNumItems())) {
        SelectIndex(m_iFocused + 1, true);
    }
    return true;
}

bool CDXUTComboBox::HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam)
{
    if (!IsInteractive())
        return false;
    // The scroll bar comes first because it lies outside both the box and m_rcDropdown:
    // HandlePress would take a press on it for one elsewhere and close the dropdown.
    if (m_ScrollBar.HandleMouse(uMsg, pt, wParam, lParam))
        return true;
    switch (uMsg) {
    case WM_MOUSEMOVE:
        if (!m_bOpened || !DXUTRectContains(m_rcDropdown, pt))
            return false;
        for (int i = 0; i < m_Items.GetSize(); ++i)
            if (m_Items[i]->bVisible && DXUTRectContains(m_Items[i]->rcActive, pt))
                m_iFocused = i;
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return HandlePress(pt);
    case WM_LBUTTONUP:
        if (!m_bPressed || !ContainsPoint(pt))
            return false;
        m_bPressed = false;
        ReleaseCapture();
        return true;
    case WM_MOUSEWHEEL:
        return HandleWheel(wParam);
    default:
        return false;
    }
}

// --- Drawing ---

void CDXUTComboBox::LayoutItems(CDXUTElement* dropdown, CDXUTElement* selection, int lineHeight)
{
    int remaining = DXUTRectHeight(m_rcDropdownText);
    LONG y = m_rcDropdownText.top;
    for (int i = m_ScrollBar.GetTrackPos(); i < m_Items.GetSize(); ++i) {
        DXUTComboBoxItem* item = m_Items[i];
        remaining -= lineHeight;
        // Only whole rows show. With 100 pixels and lines of 16, six rows leave 4, and the seventh
        // brings it to -12. It stays negative from there on, so the later rows are hidden too.
        if (remaining < 0) {
            item->bVisible = false;
            continue;
        }
        item->rcActive = DXUTMakeRect(m_rcDropdownText.left, y, m_rcDropdownText.right, y + lineHeight);
        y += lineHeight;
        item->bVisible = true;
        // Rows are placed even while closed, so their rectangles are ready when the dropdown
        // opens; only the drawing is skipped.
        if (!m_bOpened)
            continue;
        if (i == m_iFocused) {
            // The bar spans the whole dropdown, margins included, while the text keeps to the
            // row's own rectangle.
            const RECT bar = DXUTMakeRect(m_rcDropdown.left, item->rcActive.top - kHighlightPad, m_rcDropdown.right,
                                          item->rcActive.bottom + kHighlightPad);
            m_pDialog->DrawSprite(selection, &bar);
            m_pDialog->DrawText(item->strText, selection, &item->rcActive);
        } else {
            m_pDialog->DrawText(item->strText, dropdown, &item->rcActive);
        }
    }
}

void CDXUTComboBox::Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime)
{
    CDXUTElement* textBox = GetElement(kTextBox);
    CDXUTElement* button = GetElement(kDropButton);
    CDXUTElement* dropdown = GetElement(kDropdown);
    CDXUTElement* selection = GetElement(kSelection);
    if (!textBox || !button || !dropdown || !selection)
        return;

    if (m_bOpened)
        m_ScrollBar.Render(pd3dDevice, fElapsedTime);
    // The dropdown is drawn in both states and blends towards hidden when closed, so its
    // background fades out while the rows disappear at once.
    const DXUT_CONTROL_STATE dropState = m_bOpened ? DXUT_STATE_NORMAL : DXUT_STATE_HIDDEN;
    dropdown->TextureColor.Blend(dropState, fElapsedTime);
    dropdown->FontColor.Blend(dropState, fElapsedTime);
    m_pDialog->DrawSprite(dropdown, &m_rcDropdown);
    // The highlight bar takes the dropdown's current colour instead of blending by itself, so the
    // two fade together.
    selection->TextureColor.Current = dropdown->TextureColor.Current;
    selection->FontColor.Current = D3DXCOLOR(selection->FontColor.States[DXUT_STATE_NORMAL]);

    DXUTFontNode* font = m_pDialog->GetFont(dropdown->iFont);
    if (font)
        LayoutItems(dropdown, selection, font->nHeight);

    DXUT_CONTROL_STATE state = DrawState();
    POINT offset = { 0, 0 };
    if (state == DXUT_STATE_PRESSED)
        offset = kPressedOffset;
    else if (state == DXUT_STATE_MOUSEOVER)
        offset = kHoverOffset;
    const float rate = BlendRate(state);
    button->TextureColor.Blend(state, fElapsedTime, rate);
    const RECT buttonRect = DXUTRectOffset(m_rcButton, offset.x, offset.y);
    m_pDialog->DrawSprite(button, &buttonRect);

    // Changed only after the drop button has been drawn: an open box shows its text area as
    // pressed, while the button keeps its own state.
    if (m_bOpened)
        state = DXUT_STATE_PRESSED;
    textBox->TextureColor.Blend(state, fElapsedTime, BlendRate(state));
    textBox->FontColor.Blend(state, fElapsedTime, BlendRate(state));
    m_pDialog->DrawSprite(textBox, &m_rcText);
    if (DXUTComboBoxItem* item = GetSelectedItem())
        m_pDialog->DrawText(item->strText, textBox, &m_rcText);
}
