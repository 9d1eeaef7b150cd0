/*
 * Turns mouse input into an item position and draws the bar that shows it. Position, range and
 * page size are the model; UpdateThumbRect derives m_rcThumb from them, so code that changes them
 * calls it afterwards. Dragging runs the other way: DragThumb places the thumb by pixels and
 * derives the position from it. Press starts an arrow step, a page or a drag, and Render drives
 * the repeat through RepeatArrow, so a held arrow steps only while the bar is being rendered.
 */
#include "dxut/CDXUTScrollBar.h"

#include <algorithm>

#include "dxut/CDXUTDialog.h"
#include "dxut/DXUTRect.h"
#include "framework/DXUT.h"
#include "win32/WinInput.h"

bool CDXUTScrollBar::s_bDrag = false;
int CDXUTScrollBar::s_nThumbOffsetY = 0;

namespace {

const float kFadeRate = 0.8f;

enum ScrollElement { kTrack = 0, kUpArrow = 1, kDownArrow = 2, kThumb = 3 };

} // namespace

CDXUTScrollBar::CDXUTScrollBar(CDXUTDialog* pDialog) : CDXUTControl(pDialog) { m_Type = DXUT_CONTROL_SCROLLBAR; }

void CDXUTScrollBar::UpdateRects()
{
    CDXUTControl::UpdateRects();
    // The arrows are squares, the bar's width serving as their height: a bar 20 wide and 200 high
    // leaves a track of 160.
    const LONG width = DXUTRectWidth(m_rcBoundingBox);
    m_rcUpButton = DXUTMakeRect(m_rcBoundingBox.left, m_rcBoundingBox.top, m_rcBoundingBox.right,
                                m_rcBoundingBox.top + width);
    m_rcDownButton = DXUTMakeRect(m_rcBoundingBox.left, m_rcBoundingBox.bottom - width, m_rcBoundingBox.right,
                                  m_rcBoundingBox.bottom);
    m_rcTrack = DXUTMakeRect(m_rcUpButton.left, m_rcUpButton.bottom, m_rcDownButton.right, m_rcDownButton.top);
    m_rcThumb.left = m_rcUpButton.left;
    m_rcThumb.right = m_rcUpButton.right;
    // Comes last because the thumb's top and height are computed from m_rcTrack.
    UpdateThumbRect();
}

void CDXUTScrollBar::UpdateThumbRect()
{
    const int range = m_nEnd - m_nStart;
    if (range > m_nPageSize) {
        const int trackHeight = DXUTRectHeight(m_rcTrack);
        // The thumb takes the page's share of the track: with a track of 100, a page of 10 and a
        // range of 50 it is 20 high.
        const int thumbHeight = std::max(trackHeight * m_nPageSize / range, SCROLLBAR_MINTHUMBSIZE);
        const int maxPosition = range - m_nPageSize;
        // The track left free by the thumb is spread over the possible positions: position 20 of
        // 40 with 80 pixels free puts the top at 40. The branch above keeps maxPosition at 1 or
        // more, so the division is defined.
        m_rcThumb.top = m_rcTrack.top + (m_nPosition - m_nStart) * (trackHeight - thumbHeight) / maxPosition;
        m_rcThumb.bottom = m_rcThumb.top + thumbHeight;
        m_bShowThumb = true;
    } else {
        // An empty rectangle contains no point, so Press cannot start a drag when everything fits
        // on one page.
        m_rcThumb.bottom = m_rcThumb.top;
        m_bShowThumb = false;
    }
}

void CDXUTScrollBar::Cap()
{
    // With items 0 to 50 and a page of 10, position 45 becomes 40. A range that fits on one page
    // pins the position to its start.
    if (m_nPosition < m_nStart || m_nEnd - m_nStart <= m_nPageSize)
        m_nPosition = m_nStart;
    else if (m_nPosition + m_nPageSize > m_nEnd)
        m_nPosition = m_nEnd - m_nPageSize;
}

void CDXUTScrollBar::SetTrackRange(int nStart, int nEnd)
{
    m_nStart = nStart;
    m_nEnd = nEnd;
    Cap();
    UpdateThumbRect();
}

void CDXUTScrollBar::SetPageSize(int nPageSize)
{
    m_nPageSize = nPageSize;
    Cap();
    UpdateThumbRect();
}

void CDXUTScrollBar::ScrollWheel(int notches)
{
    // Starts at 0 so that a failed query scrolls nothing.
    UINT lines = 0;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    Scroll(-notches * int(lines));
}

void CDXUTScrollBar::Scroll(int nDelta)
{
    m_nPosition += nDelta;
    Cap();
    UpdateThumbRect();
}

void CDXUTScrollBar::ShowItem(int nIndex)
{
    nIndex = std::min(std::max(nIndex, 0), m_nEnd - 1);
    // With a page of 10 at position 20, items 20 to 29 show: item 15 moves the position to 15,
    // item 35 moves it to 26, and item 25 leaves it alone.
    if (m_nPosition > nIndex)
        m_nPosition = nIndex;
    else if (m_nPosition + m_nPageSize <= nIndex)
        m_nPosition = nIndex - m_nPageSize + 1;
    UpdateThumbRect();
}

bool CDXUTScrollBar::Press(POINT pt)
{
    if (DXUTRectContains(m_rcUpButton, pt)) {
        // Capture keeps mouse messages coming when the cursor leaves the window, so the button
        // release that ends the press is still received.
        SetCapture(DXUTGetHWND());
        if (m_nPosition > m_nStart)
            --m_nPosition;
        UpdateThumbRect();
        m_Arrow = CLICKED_UP;
        // RepeatArrow measures the initial delay from this time.
        m_dArrowTS = DXUTGetTime();
        return true;
    }
    if (DXUTRectContains(m_rcDownButton, pt)) {
        SetCapture(DXUTGetHWND());
        if (m_nPosition + m_nPageSize < m_nEnd)
            ++m_nPosition;
        UpdateThumbRect();
        m_Arrow = CLICKED_DOWN;
        m_dArrowTS = DXUTGetTime();
        return true;
    }
    if (DXUTRectContains(m_rcThumb, pt)) {
        SetCapture(DXUTGetHWND());
        s_bDrag = true;
        // Remembers where the thumb was grabbed, so that it does not jump to put its top under the
        // cursor.
        s_nThumbOffsetY = pt.y - m_rcThumb.top;
        return true;
    }
    if (pt.x < m_rcThumb.left || pt.x >= m_rcThumb.right)
        return false;
    if (pt.y >= m_rcTrack.top && pt.y < m_rcThumb.top) {
        SetCapture(DXUTGetHWND());
        // Pages by one item less than a page, so one item stays in view: from position 20 with a
        // page of 10, paging up goes to 11.
        Scroll(-(m_nPageSize - 1));
        return true;
    }
    if (pt.y >= m_rcThumb.bottom && pt.y < m_rcTrack.bottom) {
        SetCapture(DXUTGetHWND());
        Scroll(m_nPageSize - 1);
        return true;
    }
    return false;
}

void CDXUTScrollBar::DragThumb(POINT pt)
{
    const int thumbHeight = DXUTRectHeight(m_rcThumb);
    m_rcThumb.top = pt.y - s_nThumbOffsetY;
    m_rcThumb.bottom = m_rcThumb.top + thumbHeight;
    // Shifts the whole thumb back onto the track, keeping its height, before the position is
    // derived from it.
    if (m_rcThumb.top < m_rcTrack.top)
        m_rcThumb = DXUTRectOffset(m_rcThumb, 0, m_rcTrack.top - m_rcThumb.top);
    else if (m_rcThumb.bottom > m_rcTrack.bottom)
        m_rcThumb = DXUTRectOffset(m_rcThumb, 0, m_rcTrack.bottom - m_rcThumb.bottom);

    // Rounds to the nearest item: half an item's travel is added before the division.
    const int maxFirstItem = m_nEnd - m_nStart - m_nPageSize;
    const int maxThumb = DXUTRectHeight(m_rcTrack) - thumbHeight;
    // Guards the divisions below when there is nothing to scroll or no room for the thumb to
    // travel.
    if (maxFirstItem <= 0 || maxThumb <= 0) {
        m_nPosition = m_nStart;
        return;
    }
    // With 40 positions over 80 pixels the added half is 1: an offset of 40 gives 41 * 40 / 80 =
    // 20, and 41 gives 21.
    m_nPosition = m_nStart + (m_rcThumb.top - m_rcTrack.top + maxThumb / (maxFirstItem * 2)) * maxFirstItem / maxThumb;
}

bool CDXUTScrollBar::HandleMouse(UINT uMsg, POINT pt, WPARAM, LPARAM)
{
    // Kept for every message, since RepeatArrow runs from Render and has no mouse position of its
    // own.
    m_LastMouse = pt;
    switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return Press(pt);
    case WM_LBUTTONUP:
        s_bDrag = false;
        ReleaseCapture();
        // A drag leaves the thumb at the cursor's pixel; this snaps it to the place that belongs
        // to the chosen position.
        UpdateThumbRect();
        m_Arrow = CLEAR;
        return false;
    case WM_MOUSEMOVE:
        if (!s_bDrag)
            return false;
        DragThumb(pt);
        return true;
    default:
        return false;
    }
}

void CDXUTScrollBar::RepeatArrow()
{
    const double now = DXUTGetTime();
    const double since = now - m_dArrowTS;
    // Repeats only while the cursor is over the arrow that was pressed; moving off pauses it
    // without clearing m_Arrow, and moving back resumes it.
    if (DXUTRectContains(m_rcUpButton, m_LastMouse)) {
        if ((m_Arrow == CLICKED_UP && since > SCROLLBAR_ARROWCLICK_DELAY) ||
            (m_Arrow == HELD_UP && since > SCROLLBAR_ARROWCLICK_REPEAT)) {
            Scroll(-1);
            m_Arrow = HELD_UP;
            // Counting again from now allows at most one step per frame, so a slow frame does not
            // cause a burst of steps.
            m_dArrowTS = now;
        }
    } else if (DXUTRectContains(m_rcDownButton, m_LastMouse)) {
        if ((m_Arrow == CLICKED_DOWN && since > SCROLLBAR_ARROWCLICK_DELAY) ||
            (m_Arrow == HELD_DOWN && since > SCROLLBAR_ARROWCLICK_REPEAT)) {
            Scroll(1);
            m_Arrow = HELD_DOWN;
            m_dArrowTS = now;
        }
    }
}

void CDXUTScrollBar::Render(IDirect3DDevice9*, float fElapsedTime)
{
    if (m_Arrow != CLEAR)
        RepeatArrow();

    DXUT_CONTROL_STATE state = DXUT_STATE_NORMAL;
    // The first match wins: a bar with nothing to scroll looks disabled even under the mouse.
    if (!m_bVisible)
        state = DXUT_STATE_HIDDEN;
    else if (!m_bEnabled || !m_bShowThumb)
        state = DXUT_STATE_DISABLED;
    else if (m_bMouseOver)
        state = DXUT_STATE_MOUSEOVER;
    else if (m_bHasFocus)
        state = DXUT_STATE_FOCUS;

    // The order must match ScrollElement, because the same index picks both the element and its
    // rectangle.
    const RECT* const parts[] = { &m_rcTrack, &m_rcUpButton, &m_rcDownButton, &m_rcThumb };
    for (UINT part = kTrack; part <= kThumb; ++part) {
        CDXUTElement* element = GetElement(part);
        if (!element)
            continue;
        element->TextureColor.Blend(state, fElapsedTime, kFadeRate);
        m_pDialog->DrawSprite(element, parts[part]);
    }
}
