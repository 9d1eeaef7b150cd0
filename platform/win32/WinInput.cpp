/*
 * Answers key queries from a table of down and toggle bits that SetVirtualKeyDown and
 * ReleaseAllVirtualKeys update. The capture window is kept apart in s_capture, and SDL is told
 * only whether there is one.
 */
#include "win32/WinInput.h"

#include <cstring>

#include <SDL.h>

namespace {

const BYTE kDownBit = 0x80;
const BYTE kToggleBit = 0x01;
const short kDownState = (short)0x8000;
const int kKeyCount = 256;

// The input side runs on the main thread only, like the window it belongs to.
BYTE s_keys[kKeyCount];
HWND s_capture;

bool IsKey(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < kKeyCount;
}

}

short GetKeyState(int virtualKey)
{
    if (!IsKey(virtualKey))
        return 0;
    // A key held after its first press is stored as 0x81 and returned as 0x8001, a negative short.
    short state = (s_keys[virtualKey] & kDownBit) ? kDownState : 0;
    return state | (s_keys[virtualKey] & kToggleBit);
}

short GetAsyncKeyState(int virtualKey)
{
    return GetKeyState(virtualKey) & kDownState;
}

BOOL GetKeyboardState(BYTE* keyTable)
{
    if (!keyTable)
        return FALSE;
    std::memcpy(keyTable, s_keys, sizeof(s_keys));
    return TRUE;
}

HWND SetCapture(HWND window)
{
    HWND previous = s_capture;
    s_capture = window;
    // SDL refuses capture without keyboard focus (and on the offscreen driver); the messages still flow.
    SDL_CaptureMouse(window ? SDL_TRUE : SDL_FALSE);
    return previous;
}

BOOL ReleaseCapture()
{
    if (s_capture)
        SDL_CaptureMouse(SDL_FALSE);
    s_capture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    return s_capture;
}

UINT GetCaretBlinkTime()
{
    return kCaretBlinkMilliseconds;
}

BOOL SystemParametersInfoW(UINT action, UINT, void* param, UINT)
{
    if (action != SPI_GETWHEELSCROLLLINES || !param)
        return FALSE;
    *static_cast<UINT*>(param) = kWheelScrollLines;
    return TRUE;
}

void SetVirtualKeyDown(int virtualKey, bool down)
{
    if (!IsKey(virtualKey))
        return;
    BYTE& key = s_keys[virtualKey];
    // Only a change from up to down flips the toggle, so key repeats leave it alone. This test
    // must come before the down bit is written: press, repeat, release and press again give 0x81,
    // 0x81, 0x01, 0x80.
    if (down && !(key & kDownBit))
        key ^= kToggleBit;
    key = down ? (key | kDownBit) : (key & ~kDownBit);
}

void ReleaseAllVirtualKeys()
{
    for (BYTE& key : s_keys)
        key &= ~kDownBit;
}
