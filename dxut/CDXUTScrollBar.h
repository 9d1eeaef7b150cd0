#pragma once
// The vertical scroll bar that list boxes and combo boxes embed: up and down arrows that repeat while held,
// a track that pages, and a thumb that drags. It scrolls a range of items [start, end) a page at a time.
// Its owner places it, forwards mouse messages to it first and draws it.

#include "dxut/CDXUTControl.h"

enum ARROWSTATE { CLEAR = 0, CLICKED_UP = 1, CLICKED_DOWN = 2, HELD_UP = 3, HELD_DOWN = 4 };

// An arrow held down starts repeating after the delay, then steps once per repeat period (seconds).
const double SCROLLBAR_ARROWCLICK_DELAY = 0.33;
const double SCROLLBAR_ARROWCLICK_REPEAT = 0.05;
// The thumb is never drawn shorter than this, in pixels.
const int SCROLLBAR_MINTHUMBSIZE = 8;

class CDXUTScrollBar : public CDXUTControl
{
public:
    explicit CDXUTScrollBar(CDXUTDialog* pDialog = nullptr);

    // Repeats a held arrow, then draws track, arrows and thumb.
    void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

    // Arrows step, the track pages, the thumb drags; true for what it took.
    bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;

    // Places the arrows at both ends, the track between them and the thumb on it.
    void UpdateRects() override;

    // Sets the item range, the page size, or moves the position by nDelta; each keeps the position in range.
    void SetTrackRange(int nStart, int nEnd);
    void SetPageSize(int nPageSize);
    void Scroll(int nDelta);

    // Scrolls by the system's wheel lines for each of notches, a roll away from the user (positive) moving up.
    void ScrollWheel(int notches);

    // Scrolls the least that brings item nIndex onto the page.
    void ShowItem(int nIndex);

    // The first visible item, and the page size.
    int GetTrackPos() const { return m_nPosition; }
    int GetPageSize() const { return m_nPageSize; }

    bool m_bShowThumb = true;
    RECT m_rcUpButton = { 0, 0, 0, 0 };
    RECT m_rcDownButton = { 0, 0, 0, 0 };
    RECT m_rcTrack = { 0, 0, 0, 0 };
    RECT m_rcThumb = { 0, 0, 0, 0 };
    int m_nPosition = 0;
    int m_nPageSize = 1;
    int m_nStart = 0;
    int m_nEnd = 1;
    POINT m_LastMouse = { 0, 0 };
    ARROWSTATE m_Arrow = CLEAR;
    double m_dArrowTS = 0;

private:
    // Keeps the position within the range, so that a full page shows when there is one.
    void Cap();
    void UpdateThumbRect();
    void RepeatArrow();
    void DragThumb(POINT pt);
    bool Press(POINT pt);

    // One thumb drag at a time, for all scroll bars.
    static bool s_bDrag;
    static int s_nThumbOffsetY;
};
