/*
 * Keeps a list of lines it owns, draws those from the scroll bar's position on and turns key and
 * mouse messages into selections. m_nSelected is the current line and m_nSelStart the anchor of a
 * range; in a multi-selection list the flag of each line decides what is shown as selected. There
 * a drag moves only m_nSelected while Render previews the range, and the release writes the flags.
 * Render also records the line height, so the list must have been drawn with lines before a click
 * can find one.
 */
#include "dxut/CDXUTListBox.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "dxut/CDXUTDialog.h"
#include "dxut/DXUTRect.h"
#include "framework/DXUT.h"
#include "win32/WinInput.h"

namespace {

enum ListElement { kBox = 0, kSelection = 1 };

const int kMaxItemChars = 255;

bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

} // namespace

CDXUTListBox::CDXUTListBox(CDXUTDialog* pDialog) : CDXUTControl(pDialog), m_ScrollBar(pDialog)
{
    m_Type = DXUT_CONTROL_LISTBOX;
}

CDXUTListBox::~CDXUTListBox() { RemoveAllItems(); }

HRESULT CDXUTListBox::OnInit() { return m_pDialog->InitControl(&m_ScrollBar); }

void CDXUTListBox::UpdateRects()
{
    CDXUTControl::UpdateRects();
    m_rcSelection = m_rcBoundingBox;
    m_rcSelection.right -= m_nSBWidth;
    // The scroll bar's strip comes off before the border: a box from 0 to 200 leaves 6 to 178 for
    // the selection bar and 11 to 173 for the text.
    m_rcSelection = DXUTRectInflate(m_rcSelection, -m_nBorder, -m_nBorder);
    m_rcText = DXUTRectInflate(m_rcSelection, -m_nMargin, 0);
    m_ScrollBar.SetLocation(m_rcBoundingBox.right - m_nSBWidth, m_rcBoundingBox.top);
    m_ScrollBar.SetSize(m_nSBWidth, m_height);

    CDXUTElement* box = GetElement(kBox);
    DXUTFontNode* font = box ? m_pDialog->GetFont(box->iFont) : nullptr;
    if (font && font->nHeight) {
        // Only whole lines count: a height of 88 with a font of 20 gives a page of 4. A new page
        // size can push the selected line out of view, so it is shown again.
        m_ScrollBar.SetPageSize(DXUTRectHeight(m_rcText) / font->nHeight);
        m_ScrollBar.ShowItem(m_nSelected);
    }
}

HRESULT CDXUTListBox::AddItem(const WCHAR* wszText, void* pData)
{
    DXUTListBoxItem* item = new (std::nothrow) DXUTListBoxItem();
    if (!item)
        return E_OUTOFMEMORY;
    // wcsncpy adds no zero when it stops at 255 characters; the item was created zeroed, so its
    // last character still ends the text.
    wcsncpy(item->strText, wszText ? wszText : L"", kMaxItemChars);
    item->pData = pData;
    const HRESULT hr = m_Items.Add(item);
    if (FAILED(hr)) {
        delete item;
        return hr;
    }
    m_ScrollBar.SetTrackRange(0, m_Items.GetSize());
    return S_OK;
}

DXUTListBoxItem* CDXUTListBox::GetItem(int nIndex) { return IsItem(nIndex) ? m_Items[nIndex] : nullptr; }

void CDXUTListBox::RemoveAllItems()
{
    // The array holds bare pointers, so the items are deleted before it is emptied. The indexes
    // kept may then lie outside the list, which is why HandleRelease and Render check them with
    // IsItem.
    for (int i = 0; i < m_Items.GetSize(); ++i)
        delete m_Items[i];
    m_Items.RemoveAll();
    m_ScrollBar.SetTrackRange(0, 1);
}

void CDXUTListBox::SendSelection() { m_pDialog->SendEvent(EVENT_LISTBOX_SELECTION, true, this); }

void CDXUTListBox::SelectItem(int nNewIndex)
{
    if (m_Items.GetSize() == 0)
        return;
    const int old = m_nSelected;
    m_nSelected = std::clamp(nNewIndex, 0, m_Items.GetSize() - 1);
    if (m_nSelected != old) {
        if (IsMultiSelection())
            m_Items[m_nSelected]->bSelected = true;
        m_nSelStart = m_nSelected;
        m_ScrollBar.ShowItem(m_nSelected);
    }
    SendSelection();
}

// Does no bounds check, so both ends must be valid indexes; 5 and 2 cover the same lines as 2 and
// 5.
void CDXUTListBox::SetSelectedRange(int first, int last, bool selected)
{
    for (int i = std::min(first, last); i <= std::max(first, last); ++i)
        m_Items[i]->bSelected = selected;
}

bool CDXUTListBox::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM)
{
    if (!IsInteractive())
        return false;
    if (uMsg != WM_KEYDOWN)
        return false;
    const int count = m_Items.GetSize();
    const int page = m_ScrollBar.GetPageSize();
    int selected = m_nSelected;
    switch (wParam) {
    case VK_UP: selected -= 1; break;
    case VK_DOWN: selected += 1; break;
    case VK_PRIOR: selected -= page - 1; break;
    case VK_NEXT: selected += page - 1; break;
    case VK_HOME: selected = 0; break;
    case VK_END: selected = count - 1; break;
    default: return false;
    }
    if (count == 0)
        return true;
    selected = std::clamp(selected, 0, count - 1);
    if (selected == m_nSelected)
        return true;

    m_nSelected = selected;
    if (IsMultiSelection()) {
        SetSelectedRange(0, count - 1, false);
        if (ShiftHeld()) {
            SetSelectedRange(m_nSelStart, m_nSelected, true);
        } else {
            m_Items[m_nSelected]->bSelected = true;
            m_nSelStart = m_nSelected;
        }
    } else {
        m_nSelStart = m_nSelected;
    }
    m_ScrollBar.ShowItem(m_nSelected);
    SendSelection();
    return true;
}

int CDXUTListBox::LineAt(LONG y) const
{
    if (m_nTextHeight == 0)
        return -1;
    return m_ScrollBar.GetTrackPos() + (y - m_rcText.top) / m_nTextHeight;
}

bool CDXUTListBox::HandlePress(UINT uMsg, POINT pt, WPARAM wParam)
{
    if (m_Items.GetSize() == 0 || !DXUTRectContains(m_rcSelection, pt))
        return false;
    const int line = LineAt(pt.y);
    const int position = m_ScrollBar.GetTrackPos();
    if (line < position || line >= m_Items.GetSize() || line >= position + m_ScrollBar.GetPageSize())
        return true;

    SetCapture(DXUTGetHWND());
    m_bDrag = true;
    if (uMsg == WM_LBUTTONDBLCLK) {
        m_pDialog->SendEvent(EVENT_LISTBOX_ITEM_DBLCLK, true, this);
        return true;
    }
    m_nSelected = line;
    const bool shift = (wParam & MK_SHIFT) != 0;
    const bool control = (wParam & MK_CONTROL) != 0;
    if (!shift)
        m_nSelStart = m_nSelected;
    if (IsMultiSelection()) {
        DXUTListBoxItem* clicked = m_Items[m_nSelected];
        if (control && !shift) {
            clicked->bSelected = !clicked->bSelected;
        } else if (shift && !control) {
            SetSelectedRange(0, m_Items.GetSize() - 1, false);
            SetSelectedRange(m_nSelStart, m_nSelected, true);
        } else if (shift && control) {
            const bool anchorSelected = m_Items[m_nSelStart]->bSelected;
            for (int i = std::min(m_nSelStart, m_nSelected) + 1; i < std::max(m_nSelStart, m_nSelected); ++i)
                m_Items[i]->bSelected = anchorSelected;
            clicked->bSelected = true;
            // Going back to the anchor keeps HandleRelease, when no drag follows, from copying the
            // anchor's state over the clicked line, which has just been selected whatever that
            // state is.
            m_nSelected = m_nSelStart;
        } else {
            SetSelectedRange(0, m_Items.GetSize() - 1, false);
            clicked->bSelected = true;
        }
    }
    SendSelection();
    return true;
}

void CDXUTListBox::HandleRelease()
{
    ReleaseCapture();
    m_bDrag = false;
    if (!IsItem(m_nSelected) || !IsItem(m_nSelStart))
        return;
    const bool anchorSelected = m_Items[m_nSelStart]->bSelected;
    for (int i = std::min(m_nSelStart, m_nSelected) + 1; i < std::max(m_nSelStart, m_nSelected); ++i)
        m_Items[i]->bSelected = anchorSelected;
    m_Items[m_nSelected]->bSelected = anchorSelected;
    if (m_nSelected != m_nSelStart)
        SendSelection();
}

void CDXUTListBox::HandleDrag(POINT pt)
{
    if (m_nTextHeight == 0)
        return;
    const int line = LineAt(pt.y);
    const int position = m_ScrollBar.GetTrackPos();
    const int page = m_ScrollBar.GetPageSize();
    if (line >= position && line < m_Items.GetSize() && line < position + page) {
        m_nSelected = line;
    } else if (line < position) {
        m_ScrollBar.Scroll(-1);
        m_nSelected = m_ScrollBar.GetTrackPos();
    } else if (line >= position + page) {
        m_ScrollBar.Scroll(1);
        m_nSelected = std::min(m_Items.GetSize(), m_ScrollBar.GetTrackPos() + page) - 1;
    } else {
        return;
    }
    SendSelection();
}

bool CDXUTListBox::HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam)
{
    if (!IsInteractive())
        return false;
    // The focus is requested before the scroll bar sees the message, so a press on the bar focuses
    // the list too. The bar then goes first, and a message it takes does not reach the lines.
    if (uMsg == WM_LBUTTONDOWN && !m_bHasFocus)
        CDXUTDialog::RequestFocus(this);
    if (m_ScrollBar.HandleMouse(uMsg, pt, wParam, lParam))
        return true;

    switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return HandlePress(uMsg, pt, wParam);
    case WM_LBUTTONUP:
        HandleRelease();
        return false;
    case WM_MOUSEMOVE:
        if (m_bDrag)
            HandleDrag(pt);
        return false;
    case WM_MOUSEWHEEL:
        m_ScrollBar.ScrollWheel(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return true;
    default:
        return false;
    }
}

void CDXUTListBox::Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime)
{
    CDXUTElement* box = GetElement(kBox);
    CDXUTElement* selection = GetElement(kSelection);
    if (!m_bVisible || !box || !selection)
        return;
    for (CDXUTElement* element : { box, selection }) {
        element->TextureColor.Blend(DXUT_STATE_NORMAL, fElapsedTime);
        element->FontColor.Blend(DXUT_STATE_NORMAL, fElapsedTime);
    }
    m_pDialog->DrawSprite(box, &m_rcBoundingBox);

    DXUTFontNode* font = m_pDialog->GetFont(box->iFont);
    if (m_Items.GetSize() > 0 && font) {
        RECT line = m_rcText;
        line.bottom = line.top + font->nHeight;
        m_nTextHeight = font->nHeight;

        // While dragging, the lines between the anchor and the selection show the anchor's state.
        const bool anchorSelected = IsItem(m_nSelStart) && m_Items[m_nSelStart]->bSelected;
        // An empty range, so no line matches without a drag. The anchor is left out since it
        // already shows its own state: anchor 5 and selection 2 give 2 to 4.
        int dragFirst = 0, dragLast = -1;
        if (m_bDrag && m_nSelected < m_nSelStart) {
            dragFirst = m_nSelected;
            dragLast = m_nSelStart - 1;
        } else if (m_bDrag && m_nSelected > m_nSelStart) {
            dragFirst = m_nSelStart + 1;
            dragLast = m_nSelected;
        }

        // Stops before a line that would stick out below the text area.
        for (int i = m_ScrollBar.GetTrackPos(); i < m_Items.GetSize() && line.bottom <= m_rcText.bottom; ++i) {
            const DXUTListBoxItem* item = m_Items[i];
            bool selected = IsMultiSelection() ? item->bSelected : i == m_nSelected;
            if (IsMultiSelection() && i >= dragFirst && i <= dragLast)
                selected = anchorSelected;
            if (selected) {
                RECT bar = m_rcSelection;
                bar.top = line.top;
                bar.bottom = line.bottom;
                m_pDialog->DrawSprite(selection, &bar);
                m_pDialog->DrawText(item->strText, selection, &line);
            } else {
                m_pDialog->DrawText(item->strText, box, &line);
            }
            line = DXUTRectOffset(line, 0, m_nTextHeight);
        }
    }
    m_ScrollBar.Render(pd3dDevice, fElapsedTime);
}
