#pragma once
// Turns SDL's events into the Win32 messages the game's handlers expect: virtual keys with the repeat bit,
// WM_CHAR for typed text and for the control keys, WM_SYSKEY* under Alt, Windows' double-click rule,
// mouse messages with MK_* flags and signed client coordinates, the wheel in WHEEL_DELTA steps, and the
// window's size, activation and close. The shared key table follows each event as it is translated.
// SDL_QUIT means nothing here: it is only the wake-up call that PostQuitMessage sends the event loop.

#include <vector>

#include <SDL.h>

#include "win32/WinMessages.h"

// Windows' double-click time and the box around the first click that the second must hit.
const Uint32 kDoubleClickMilliseconds = 500;
const int kDoubleClickWidth = 4;
const int kDoubleClickHeight = 4;

class MessageTranslator
{
public:
    // A translator whose messages are addressed to window.
    explicit MessageTranslator(HWND window);

    // Appends the messages that the event becomes, in delivery order, and updates the key table; events
    // that mean nothing to the game append none.
    void Translate(const SDL_Event& event, std::vector<MSG>& out);

    // Returns the virtual key of an SDL key under the given modifiers (NumLock picks the keypad's meaning);
    // 0 for keys that have none.
    static int VirtualKey(const SDL_Keysym& key);

private:
    void TranslateKey(const SDL_KeyboardEvent& key, std::vector<MSG>& out);
    void TranslateText(const SDL_TextInputEvent& text, std::vector<MSG>& out);
    void TranslateMotion(const SDL_MouseMotionEvent& motion, std::vector<MSG>& out);
    void TranslateButton(const SDL_MouseButtonEvent& button, std::vector<MSG>& out);
    void TranslateWheel(const SDL_MouseWheelEvent& wheel, std::vector<MSG>& out);
    void TranslateWindow(const SDL_WindowEvent& window, std::vector<MSG>& out);

    // The character a key-down types that SDL gives no text for (Backspace, Tab, Enter, Escape, Ctrl+letter).
    static WCHAR ControlCharacter(int virtualKey, Uint16 modifiers);

    // Records the side key and its generic key (VK_LSHIFT and VK_SHIFT, ...).
    static void SetKeyDown(const SDL_Keysym& key, int virtualKey, bool down);

    // A press that completes a double click by Windows' rule; it also forgets the first click then.
    bool IsDoubleClick(const SDL_MouseButtonEvent& button);

    WPARAM MouseKeyFlags() const;
    void Post(std::vector<MSG>& out, UINT message, WPARAM wParam, LPARAM lParam, Uint32 time) const;

    HWND m_window;
    int m_mouseX = 0, m_mouseY = 0;   // the last client position, where the wheel turns
    bool m_haveClick = false;           // a first click waits for its second
    Uint8 m_clickButton = 0;
    Uint32 m_clickTime = 0;
    int m_clickX = 0, m_clickY = 0;
};
