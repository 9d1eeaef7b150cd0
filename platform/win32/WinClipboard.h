#pragma once
// The clipboard's text over SDL's, and the movable memory blocks that carry it. Only CF_UNICODETEXT exists:
// a block of WCHARs ending in a terminator.

#include "win32/WinTypes.h"

typedef HANDLE HGLOBAL;

#define CF_TEXT 1u
#define CF_UNICODETEXT 13u

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Allocates a block of bytes (always zero-filled); null when bytes is 0 or memory runs out.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);

// Returns the block's memory and counts one lock; null for a null handle.
LPVOID GlobalLock(HGLOBAL block);

// Drops one lock; TRUE while locks remain, FALSE when none is left.
BOOL GlobalUnlock(HGLOBAL block);

// Frees a block that the caller owns; returns null on success, the handle when it is the clipboard's.
HGLOBAL GlobalFree(HGLOBAL block);

// Returns the block's size in bytes; 0 for a null handle.
SIZE_T GlobalSize(HGLOBAL block);

// Opens the clipboard for this program; fails while it is open already or without SDL's video.
BOOL OpenClipboard(HWND owner);

// Closes the clipboard; fails when it was not open.
BOOL CloseClipboard();

// Empties the open clipboard; fails when it is not open.
BOOL EmptyClipboard();

// Hands a CF_UNICODETEXT block to the open clipboard, which then owns it; returns the block, or null on
// failure (the block then stays the caller's).
HANDLE SetClipboardData(UINT format, HANDLE block);

// Returns the open clipboard's CF_UNICODETEXT as a block the clipboard owns (valid until the clipboard's
// contents change); null when it is not open or holds no text.
HANDLE GetClipboardData(UINT format);

// True when the clipboard holds text in the format.
BOOL IsClipboardFormatAvailable(UINT format);
