#pragma once
// The one-line text entry: caret movement, selection by Shift and mouse, overwrite mode, the clipboard,
// horizontal scrolling and a blinking caret. Enter and every change the user makes are events.

#include "dxut/CDXUTControl.h"
#include "dxut/CUniBuffer.h"

class CDXUTEditBox : public CDXUTControl
{
public:
    explicit CDXUTEditBox(CDXUTDialog* pDialog = nullptr);

    // Draws the frame, the text from the first visible character, the selection and the caret.
    void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

    // Typed characters and the Ctrl shortcuts; every WM_CHAR is taken while visible and enabled.
    bool MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Caret keys, Delete and Insert; every key but Escape (and the Insert shortcuts) is taken.
    bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // A press places the caret and takes the focus; a drag selects.
    bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;

    bool CanHaveFocus() override { return IsInteractive(); }

    // Takes the focus with the caret shown.
    void OnFocusIn() override;

    // Sets the colour of the unselected text.
    void SetTextColor(D3DCOLOR color) override { m_TextColor = color; }

    // Lays out the nine frame pieces around the text area.
    void UpdateRects() override;

    // Replaces the text (a text too long for the box is refused) with the caret at its end, all of it
    // selected when bSelected.
    void SetText(const WCHAR* wszText, bool bSelected = false);
    const WCHAR* GetText() const { return m_Buffer.GetBuffer(); }
    int GetTextLength() const { return m_Buffer.GetTextSize(); }

    // Moves the caret, scrolling the text so that the caret stays inside the text area.
    void PlaceCaret(int nCP);
    // Removes the selected characters; the caret goes to where they began.
    void DeleteSelectionText();
    // Copies the selection to the clipboard as CF_UNICODETEXT; nothing without a selection.
    void CopyToClipboard();
    // Replaces the selection with the clipboard's text.
    void PasteFromClipboard();
    // Shows the caret and restarts its blink.
    void ResetCaretBlink();

    CUniBuffer m_Buffer;
    int m_nBorder = 5;
    int m_nSpacing = 4;
    RECT m_rcText = { 0, 0, 0, 0 };
    RECT m_rcRender[9] = {};
    double m_dfBlink;
    double m_dfLastBlink;
    bool m_bCaretOn = true;
    int m_nCaret = 0;
    bool m_bInsertMode = true;
    int m_nSelStart = 0;
    int m_nFirstVisible = 0;
    D3DCOLOR m_TextColor = 0xFF101010;
    D3DCOLOR m_SelTextColor = 0xFFFFFFFF;
    D3DCOLOR m_SelBkColor = 0xFF28325C;
    D3DCOLOR m_CaretColor = 0xFF000000;
    bool m_bMouseDrag = false;

private:
    bool HasSelection() const { return m_nCaret != m_nSelStart; }
    // The caret position under a point of the dialog, or -1 when the text cannot be measured.
    int PositionAt(POINT pt);
    void TypeCharacter(WCHAR c);
    void SendChange();
};
