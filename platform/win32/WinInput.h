#pragma once
// Keyboard and mouse state as the game's message handlers see it, mouse capture, and the two user settings
// the toolkit reads. The key table is kept by the framework from the messages it delivers, not read from SDL:
// events injected with SDL_PushEvent never change SDL's own state, and a handler must see the keys as of the
// message it handles.

#include "win32/WinTypes.h"

#define SPI_GETWHEELSCROLLLINES 0x0068u

// Windows' defaults for the caret blink period and the lines one wheel notch scrolls.
const UINT kCaretBlinkMilliseconds = 530;
const UINT kWheelScrollLines = 3;

// Returns the key's state: bit 15 set while it is down, bit 0 toggled by every press.
short GetKeyState(int virtualKey);

// Returns bit 15 set while the key is down; the layer has no state newer than the delivered messages.
short GetAsyncKeyState(int virtualKey);

// Copies the 256-byte key table (bit 7 down, bit 0 toggled); fails on a null pointer.
BOOL GetKeyboardState(BYTE* keyTable);

// Routes mouse input to the window even outside it; returns the window that held the capture before.
HWND SetCapture(HWND window);

// Ends the mouse capture; true also when there was none.
BOOL ReleaseCapture();

// Returns the window holding the mouse capture, or null.
HWND GetCapture();

// Returns the caret blink period in milliseconds.
UINT GetCaretBlinkTime();

// Answers SPI_GETWHEELSCROLLLINES into the UINT that param points to; any other action fails.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* param, UINT winIni);
#define SystemParametersInfo SystemParametersInfoW

// Layer side, for the framework's window procedure: records a key or mouse button going down or up. A press
// of a key that was up flips its toggle bit.
void SetVirtualKeyDown(int virtualKey, bool down);

// Layer side: every key and button up, toggles kept (the window lost the keyboard).
void ReleaseAllVirtualKeys();
