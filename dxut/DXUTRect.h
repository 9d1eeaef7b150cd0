#pragma once
// Rectangle arithmetic of the toolkit's layouts and hit tests; right and bottom edges lie outside.

#include "win32/WinTypes.h"

// Returns the rectangle (left, top, right, bottom).
inline RECT DXUTMakeRect(LONG left, LONG top, LONG right, LONG bottom) { return RECT{ left, top, right, bottom }; }

// True when the point lies inside, right and bottom edges excluded.
inline bool DXUTRectContains(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// Returns the rectangle moved by (dx, dy).
inline RECT DXUTRectOffset(const RECT& rc, LONG dx, LONG dy)
{
    return RECT{ rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy };
}

// Returns the rectangle grown by dx on the left and right and dy at the top and bottom (negative shrinks).
inline RECT DXUTRectInflate(const RECT& rc, LONG dx, LONG dy)
{
    return RECT{ rc.left - dx, rc.top - dy, rc.right + dx, rc.bottom + dy };
}

// Returns the overlap of two rectangles, or an empty rectangle at 0 when they do not overlap.
inline RECT DXUTRectIntersect(const RECT& a, const RECT& b)
{
    RECT r{ a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom };
    if (r.left >= r.right || r.top >= r.bottom)
        return RECT{ 0, 0, 0, 0 };
    return r;
}

inline LONG DXUTRectWidth(const RECT& rc) { return rc.right - rc.left; }
inline LONG DXUTRectHeight(const RECT& rc) { return rc.bottom - rc.top; }
