/*
 * Turns key, character and mouse messages into caret moves and edits of one line of text, and
 * draws the result. The selection is the range between m_nSelStart and m_nCaret, empty when they
 * are equal, so code that moves the caret without selecting must set m_nSelStart to it afterwards.
 * PlaceCaret also scrolls through m_nFirstVisible, and it measures with the font that Render hands
 * to the buffer. Edits made by the user go on to the dialog as events, while text set by the
 * program does not.
 */
#include "dxut/CDXUTEditBox.h"

#include <algorithm>
#include <cwchar>

#include "dxut/CDXUTDialog.h"
#include "dxut/DXUTRect.h"
#include "framework/DXUT.h"
#include "win32/WinClipboard.h"
#include "win32/WinInput.h"

namespace {

// Element 0 fills the text area and elements 1 to 8 the border around it; the same index picks the
// rectangle in m_rcRender.
const int kFrameElements = 9;

// The control characters the box acts on; the other codes below 30 are ignored.
const WCHAR kCtrlA = 1, kCtrlC = 3, kBackspace = 8, kEnter = 13, kCtrlV = 22, kCtrlX = 24;
const WCHAR kFirstTypedCharacter = 30;

bool KeyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

double Now() { return DXUTGetGlobalTimer()->GetAbsoluteTime(); }

} // namespace

// Windows gives the blink time in milliseconds, and the factor turns 500 into 0.5 to match the
// timer's seconds.
CDXUTEditBox::CDXUTEditBox(CDXUTDialog* pDialog)
    : CDXUTControl(pDialog), m_dfBlink(GetCaretBlinkTime() * 0.001), m_dfLastBlink(Now())
{
    m_Type = DXUT_CONTROL_EDITBOX;
}

void CDXUTEditBox::UpdateRects()
{
    CDXUTControl::UpdateRects();
    const RECT& box = m_rcBoundingBox;
    const RECT text = DXUTRectInflate(box, -m_nBorder, -m_nBorder);
    m_rcRender[0] = text;
    // Pieces 1 to 3 form the top row, 4 and 5 the sides, 6 to 8 the bottom row. With a box from
    // 0,0 to 200,30 and a border of 5, piece 5 is 195,5 to 200,25.
    m_rcRender[1] = DXUTMakeRect(box.left, box.top, text.left, text.top);
    m_rcRender[2] = DXUTMakeRect(text.left, box.top, text.right, text.top);
    m_rcRender[3] = DXUTMakeRect(text.right, box.top, box.right, text.top);
    m_rcRender[4] = DXUTMakeRect(box.left, text.top, text.left, text.bottom);
    m_rcRender[5] = DXUTMakeRect(text.right, text.top, box.right, text.bottom);
    m_rcRender[6] = DXUTMakeRect(box.left, text.bottom, text.left, box.bottom);
    m_rcRender[7] = DXUTMakeRect(text.left, text.bottom, text.right, box.bottom);
    m_rcRender[8] = DXUTMakeRect(text.right, text.bottom, box.right, box.bottom);
    m_rcText = DXUTRectInflate(text, -m_nSpacing, -m_nSpacing);
}

void CDXUTEditBox::OnFocusIn()
{
    CDXUTControl::OnFocusIn();
    ResetCaretBlink();
}

void CDXUTEditBox::ResetCaretBlink()
{
    m_bCaretOn = true;
    m_dfLastBlink = Now();
}

void CDXUTEditBox::SendChange() { m_pDialog->SendEvent(EVENT_EDITBOX_CHANGE, true, this); }

// --- Text and caret ---

void CDXUTEditBox::SetText(const WCHAR* wszText, bool bSelected)
{
    m_Buffer.SetText(wszText);
    // The old scroll start may lie past the end of the new text, so it goes back to 0 before
    // PlaceCaret measures from it.
    m_nFirstVisible = 0;
    PlaceCaret(m_Buffer.GetTextSize());
    m_nSelStart = bSelected ? 0 : m_nCaret;
}

// Leaves m_nSelStart alone, so a caller can either extend the selection or collapse it.
void CDXUTEditBox::PlaceCaret(int nCP)
{
    m_nCaret = nCP;
    int firstX, x, x2;
    m_Buffer.CPtoX(m_nFirstVisible, FALSE, &firstX);
    m_Buffer.CPtoX(nCP, FALSE, &x);
    // No character follows the end of the text, so the caret's own x serves as the right edge;
    // elsewhere the whole character after the caret has to fit.
    if (nCP == m_Buffer.GetTextSize())
        x2 = x;
    else
        m_Buffer.CPtoX(nCP, TRUE, &x2);

    const int width = DXUTRectWidth(m_rcText);
    if (x < firstX) {
        m_nFirstVisible = nCP;
    } else if (x2 > firstX + width) {
        // Scrolls just far enough to show the right edge x2: with x2 at 120 and a width of 100,
        // the new left edge is 20. If the character found there starts at 18, the view would end
        // at 118 and cut x2 off, so the next character becomes the first visible.
        const int newLeft = x2 - width;
        int first, trail;
        m_Buffer.XtoCP(newLeft, &first, &trail);
        int firstLeft;
        m_Buffer.CPtoX(first, FALSE, &firstLeft);
        if (firstLeft < newLeft)
            ++first;
        m_nFirstVisible = first;
    }
}

void CDXUTEditBox::DeleteSelectionText()
{
    const int first = std::min(m_nCaret, m_nSelStart);
    const int last = std::max(m_nCaret, m_nSelStart);
    PlaceCaret(first);
    m_nSelStart = m_nCaret;
    // Each removal shifts the rest left, so the index stays put: for a selection from 2 to 5,
    // index 2 is removed three times. Without a selection the loop does not run.
    for (int i = first; i < last; ++i)
        m_Buffer.RemoveChar(first);
}

void CDXUTEditBox::CopyToClipboard()
{
    if (!HasSelection() || !OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    const int first = std::min(m_nCaret, m_nSelStart);
    const int count = std::max(m_nCaret, m_nSelStart) - first;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(WCHAR) * (size_t(count) + 1));
    if (block) {
        if (WCHAR* copy = static_cast<WCHAR*>(GlobalLock(block))) {
            wmemcpy(copy, m_Buffer.GetBuffer() + first, size_t(count));
            copy[count] = 0;
            GlobalUnlock(block);
        }
        // On success the system owns the block, so it is freed here only when the clipboard
        // refused it.
        if (!SetClipboardData(CF_UNICODETEXT, block))
            GlobalFree(block);
    }
    CloseClipboard();
}

void CDXUTEditBox::PasteFromClipboard()
{
    // Brings caret and anchor together as the insertion point. This happens before the clipboard
    // is read, so the selection goes even when no text is found there.
    DeleteSelectionText();
    if (!OpenClipboard(nullptr))
        return;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        // The text pointer is valid only while the block is locked and the clipboard open. The
        // block belongs to the clipboard, so it is unlocked but not freed.
        if (const WCHAR* text = static_cast<const WCHAR*>(GlobalLock(block))) {
            if (m_Buffer.InsertString(m_nCaret, text))
                PlaceCaret(m_nCaret + int(wcslen(text)));
            m_nSelStart = m_nCaret;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
}

// --- Input ---

bool CDXUTEditBox::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM)
{
    if (!IsInteractive() || uMsg != WM_KEYDOWN)
        return false;
    switch (wParam) {
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT: {
        const int length = m_Buffer.GetTextSize();
        if (wParam == VK_HOME) {
            PlaceCaret(0);
        } else if (wParam == VK_END) {
            PlaceCaret(length);
        } else if (wParam == VK_LEFT) {
            if (KeyHeld(VK_CONTROL)) {
                // The buffer writes the new position straight into m_nCaret; the PlaceCaret call
                // after it does the scrolling.
                m_Buffer.GetPriorItemPos(m_nCaret, &m_nCaret);
                PlaceCaret(m_nCaret);
            } else if (m_nCaret > 0) {
                PlaceCaret(m_nCaret - 1);
            }
        } else if (KeyHeld(VK_CONTROL)) {
            m_Buffer.GetNextItemPos(m_nCaret, &m_nCaret);
            PlaceCaret(m_nCaret);
        } else if (m_nCaret < length) {
            PlaceCaret(m_nCaret + 1);
        }
        // With Shift the anchor stays: from caret 3, two presses of Right give caret 5 and select
        // characters 3 and 4.
        if (!KeyHeld(VK_SHIFT))
            m_nSelStart = m_nCaret;
        ResetCaretBlink();
        return true;
    }
    case VK_UP:
    case VK_DOWN:
        return true;
    case VK_INSERT:
        if (KeyHeld(VK_CONTROL))
            CopyToClipboard();
        else if (KeyHeld(VK_SHIFT))
            PasteFromClipboard();
        else
            m_bInsertMode = !m_bInsertMode;
        return false;
    case VK_DELETE:
        ResetCaretBlink();
        if (HasSelection()) {
            DeleteSelectionText();
            SendChange();
        } else if (m_Buffer.RemoveChar(m_nCaret)) {
            SendChange();
        }
        return true;
    case VK_ESCAPE:
        return false;
    default:
        return true;
    }
}

void CDXUTEditBox::TypeCharacter(WCHAR c)
{
    if (HasSelection())
        DeleteSelectionText();
    // At the end of the text there is nothing to overwrite, so overwrite mode inserts there too.
    if (!m_bInsertMode && m_nCaret < m_Buffer.GetTextSize()) {
        m_Buffer.SetChar(m_nCaret, c);
        PlaceCaret(m_nCaret + 1);
        m_nSelStart = m_nCaret;
    } else if (m_Buffer.InsertChar(m_nCaret, c)) {
        PlaceCaret(m_nCaret + 1);
        m_nSelStart = m_nCaret;
    }
    ResetCaretBlink();
    SendChange();
}

bool CDXUTEditBox::MsgProc(UINT uMsg, WPARAM wParam, LPARAM)
{
    if (!IsInteractive() || uMsg != WM_CHAR)
        return false;
    const WCHAR c = WCHAR(LOWORD(wParam));
    switch (c) {
    case kCtrlA:
        if (!HasSelection()) {
            m_nSelStart = 0;
            PlaceCaret(m_Buffer.GetTextSize());
        }
        break;
    case kCtrlC:
        CopyToClipboard();
        break;
    case kCtrlX:
        // The copy must come first, since the deletion collapses the selection it reads.
        CopyToClipboard();
        DeleteSelectionText();
        SendChange();
        break;
    case kCtrlV:
        PasteFromClipboard();
        SendChange();
        break;
    case kBackspace:
        ResetCaretBlink();
        if (HasSelection()) {
            DeleteSelectionText();
            SendChange();
        } else if (m_nCaret > 0) {
            // Stepping back first makes the character to delete the one at the caret: from caret
            // 4, character 3 goes.
            PlaceCaret(m_nCaret - 1);
            m_nSelStart = m_nCaret;
            m_Buffer.RemoveChar(m_nCaret);
            SendChange();
        }
        break;
    case kEnter:
        m_pDialog->SendEvent(EVENT_EDITBOX_STRING, true, this);
        break;
    default:
        // Below the first typed character lie the ignored control codes, and NUL, which would end the text
        // where it was typed.
        if (c >= kFirstTypedCharacter)
            TypeCharacter(c);
        break;
    }
    return true;
}

int CDXUTEditBox::PositionAt(POINT pt)
{
    int firstX, position, trail;
    m_Buffer.CPtoX(m_nFirstVisible, FALSE, &firstX);
    // Turns the dialog x into a text x: with the text area at 9 and firstX 40, a press at 59 is
    // looked up at 90. A hit on the trailing half of a character puts the caret after it.
    if (FAILED(m_Buffer.XtoCP(pt.x - m_rcText.left + firstX, &position, &trail)))
        return -1;
    return trail && position < m_Buffer.GetTextSize() ? position + 1 : position;
}

bool CDXUTEditBox::HandleMouse(UINT uMsg, POINT pt, WPARAM, LPARAM)
{
    if (!IsInteractive())
        return false;
    switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!m_bHasFocus)
            CDXUTDialog::RequestFocus(this);
        if (!ContainsPoint(pt))
            return false;
        m_bMouseDrag = true;
        SetCapture(DXUTGetHWND());
        const int position = PositionAt(pt);
        if (position >= 0) {
            PlaceCaret(position);
            m_nSelStart = m_nCaret;
            ResetCaretBlink();
        }
        return true;
    }
    case WM_LBUTTONUP:
        ReleaseCapture();
        m_bMouseDrag = false;
        return false;
    case WM_MOUSEMOVE:
        if (m_bMouseDrag) {
            // Only the caret follows the mouse; m_nSelStart stays at the press, so the range
            // between them becomes the selection.
            const int position = PositionAt(pt);
            if (position >= 0)
                PlaceCaret(position);
        }
        return false;
    default:
        return false;
    }
}

// --- Drawing ---

void CDXUTEditBox::Render(IDirect3DDevice9*, float fElapsedTime)
{
    CDXUTElement* textElement = GetElement(0);
    if (!m_bVisible || !textElement)
        return;
    // The font has to be set before anything is measured, and the caret is placed again because
    // another font changes the widths behind the scroll position.
    m_Buffer.SetFontNode(m_pDialog->GetFont(textElement->iFont));
    PlaceCaret(m_nCaret);

    for (int i = 0; i < kFrameElements; ++i)
        if (CDXUTElement* element = GetElement(UINT(i))) {
            element->TextureColor.Blend(DXUT_STATE_NORMAL, fElapsedTime);
            m_pDialog->DrawSprite(element, &m_rcRender[i]);
        }

    int firstX, caretX, selectionX;
    m_Buffer.CPtoX(m_nFirstVisible, FALSE, &firstX);
    m_Buffer.CPtoX(m_nCaret, FALSE, &caretX);
    if (HasSelection())
        m_Buffer.CPtoX(m_nSelStart, FALSE, &selectionX);
    else
        selectionX = caretX;

    // Text x positions count from the start of the text; the first visible character sits at the left edge.
    const LONG shift = m_rcText.left - firstX;
    RECT selection = { 0, 0, 0, 0 };
    if (HasSelection()) {
        selection = DXUTMakeRect(std::min(caretX, selectionX) + shift, m_rcText.top,
                                 std::max(caretX, selectionX) + shift, m_rcText.bottom);
        selection = DXUTRectIntersect(selection, m_rcText);
        m_pDialog->DrawRect(&selection, m_SelBkColor);
    }

    textElement->FontColor.Current = D3DXCOLOR(m_TextColor);
    m_pDialog->DrawText(m_Buffer.GetBuffer() + m_nFirstVisible, textElement, &m_rcText);

    if (HasSelection()) {
        // The selected part is drawn again over the plain text in its own colour, starting no
        // earlier than the first visible character: a selection from 2 to 8 seen from 5 starts at
        // 5 with 3 characters.
        const int firstSelected = std::max(m_nFirstVisible, std::min(m_nSelStart, m_nCaret));
        const int count = std::max(m_nSelStart, m_nCaret) - firstSelected;
        textElement->FontColor.Current = D3DXCOLOR(m_SelTextColor);
        m_pDialog->DrawText(m_Buffer.GetBuffer() + firstSelected, textElement, &selection, false, count);
    }

    const double now = Now();
    if (now - m_dfLastBlink >= m_dfBlink) {
        m_bCaretOn = !m_bCaretOn;
        m_dfLastBlink = now;
    }
    if (m_bHasFocus && m_bCaretOn) {
        RECT caret = DXUTMakeRect(shift + caretX - 1, m_rcText.top, shift + caretX + 1, m_rcText.bottom);
        // Insert mode shows a two-pixel bar centred on caretX; overwrite mode stretches it to the
        // right edge of the character that typing would replace.
        if (!m_bInsertMode) {
            int trailX;
            m_Buffer.CPtoX(m_nCaret, TRUE, &trailX);
            caret.right = shift + trailX;
        }
        m_pDialog->DrawRect(&caret, m_CaretColor);
    }
}
