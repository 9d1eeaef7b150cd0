/*
 * Each SDL event goes to the handler for its kind, which first brings the shared key table and the
 * remembered mouse position up to date where the event affects them, then appends messages through
 * Post. Mouse flags, the repeat bit and the text filter are read back from that table, so events
 * must be translated in arrival order. A caller that wants GetKeyState to match the message being
 * handled must deliver one event's messages before translating the next. The output vector is
 * appended to, not cleared.
 */
#include "framework/MessageTranslator.h"

#include <cstdlib>
#include <string>

#include "win32/WinInput.h"
#include "win32/WinText.h"

namespace {

// Bits of a key message's lParam: the repeat count sits in the low word, Alt in bit 29, the key's
// earlier state in bit 30 and its release in bit 31. A first press is 0x00000001, an auto-repeat
// 0x40000001 and a release 0xC0000001.
const LPARAM kSingleKeyPress = 1;
const LPARAM kAltContextBit = LPARAM(1) << 29;
const LPARAM kPreviousStateBit = LPARAM(1) << 30;
const LPARAM kTransitionBit = LPARAM(1) << 31;
const WCHAR kFirstControlLetter = 1;   // Ctrl+A; Ctrl+Z is 26

// A key that has no ASCII code as its virtual key, with the side key Windows also tracks for it.
struct KeyName {
    SDL_Scancode scancode;
    int virtualKey;
    // 0 marks a key with no left and right pair; SetKeyDown relies on that to choose its simple
    // path.
    int sideKey;
};

// Looked up by scancode, so punctuation is named by its place on a US keyboard. Several scancodes
// may share a virtual key, as Return and keypad Enter do, but a scancode should appear once
// because the first match wins.
const KeyName kKeyNames[] = {
    { SDL_SCANCODE_BACKSPACE, VK_BACK, 0 }, { SDL_SCANCODE_TAB, VK_TAB, 0 },
    { SDL_SCANCODE_RETURN, VK_RETURN, 0 }, { SDL_SCANCODE_KP_ENTER, VK_RETURN, 0 },
    { SDL_SCANCODE_LSHIFT, VK_SHIFT, VK_LSHIFT }, { SDL_SCANCODE_RSHIFT, VK_SHIFT, VK_RSHIFT },
    { SDL_SCANCODE_LCTRL, VK_CONTROL, VK_LCONTROL }, { SDL_SCANCODE_RCTRL, VK_CONTROL, VK_RCONTROL },
    { SDL_SCANCODE_LALT, VK_MENU, VK_LMENU }, { SDL_SCANCODE_RALT, VK_MENU, VK_RMENU },
    { SDL_SCANCODE_PAUSE, VK_PAUSE, 0 }, { SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0 },
    { SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0 }, { SDL_SCANCODE_SPACE, VK_SPACE, 0 },
    { SDL_SCANCODE_PAGEUP, VK_PRIOR, 0 }, { SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0 },
    { SDL_SCANCODE_END, VK_END, 0 }, { SDL_SCANCODE_HOME, VK_HOME, 0 },
    { SDL_SCANCODE_LEFT, VK_LEFT, 0 }, { SDL_SCANCODE_UP, VK_UP, 0 },
    { SDL_SCANCODE_RIGHT, VK_RIGHT, 0 }, { SDL_SCANCODE_DOWN, VK_DOWN, 0 },
    { SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0 }, { SDL_SCANCODE_INSERT, VK_INSERT, 0 },
    { SDL_SCANCODE_DELETE, VK_DELETE, 0 }, { SDL_SCANCODE_LGUI, VK_LWIN, 0 }, { SDL_SCANCODE_RGUI, VK_RWIN, 0 },
    { SDL_SCANCODE_APPLICATION, VK_APPS, 0 }, { SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0 },
    { SDL_SCANCODE_KP_PLUS, VK_ADD, 0 }, { SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0 },
    { SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0 }, { SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0 },
    { SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0 }, { SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0 },
    { SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0 }, { SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0 },
    { SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0 }, { SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0 },
    { SDL_SCANCODE_SLASH, VK_OEM_2, 0 }, { SDL_SCANCODE_GRAVE, VK_OEM_3, 0 },
    { SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0 }, { SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0 },
    { SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0 }, { SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0 },
    { SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0 },
};

// The keypad keys that mean a digit with NumLock on and a cursor key with it off.
struct KeypadName {
    SDL_Scancode scancode;
    int withNumLock;
    int withoutNumLock;
};

// Kept apart from kKeyNames because the answer depends on the event's modifiers: keypad 7 is
// VK_NUMPAD7 with NumLock on and VK_HOME with it off.
const KeypadName kKeypadNames[] = {
    { SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT }, { SDL_SCANCODE_KP_1, VK_NUMPAD1, VK_END },
    { SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN }, { SDL_SCANCODE_KP_3, VK_NUMPAD3, VK_NEXT },
    { SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT }, { SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR },
    { SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT }, { SDL_SCANCODE_KP_7, VK_NUMPAD7, VK_HOME },
    { SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP }, { SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR },
    { SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE },
};

// The messages and key of one mouse button.
struct ButtonMessages {
    Uint8 button;
    UINT down, up, doubleClick;
    int virtualKey;
    // Goes into the high word of wParam, the one thing that tells the two X buttons apart, since
    // they share their messages; 0 for the other buttons.
    WORD xButton;
};

const ButtonMessages kButtons[] = {
    { SDL_BUTTON_LEFT, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, VK_LBUTTON, 0 },
    { SDL_BUTTON_RIGHT, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, VK_RBUTTON, 0 },
    { SDL_BUTTON_MIDDLE, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, VK_MBUTTON, 0 },
    { SDL_BUTTON_X1, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, VK_XBUTTON1, XBUTTON1 },
    { SDL_BUTTON_X2, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, VK_XBUTTON2, XBUTTON2 },
};

// Null is an ordinary answer here: letters, digits, function keys and the keypad digits are not in
// the table.
const KeyName* FindKeyName(SDL_Scancode scancode)
{
    for (const KeyName& name : kKeyNames)
        if (name.scancode == scancode)
            return &name;
    return nullptr;
}

const ButtonMessages* FindButton(Uint8 button)
{
    for (const ButtonMessages& messages : kButtons)
        if (messages.button == button)
            return &messages;
    return nullptr;
}

bool IsDown(int virtualKey)
{
    // The sign bit means held; the low bit of a key state is the toggle, so testing for nonzero
    // would mistake an active CapsLock for a pressed one.
    return GetKeyState(virtualKey) < 0;
}

bool IsAltKey(int virtualKey)
{
    return virtualKey == VK_MENU;
}

// Windows sends Alt combinations (without Ctrl, which makes them AltGr) and F10 as system keys.
bool IsSystemKey(int virtualKey, Uint16 modifiers)
{
    // The key itself is tested too, because the modifiers that come with Alt's own release may no
    // longer include Alt.
    bool alt = (modifiers & KMOD_ALT) || IsAltKey(virtualKey);
    return (alt && !(modifiers & KMOD_CTRL)) || virtualKey == VK_F10;
}

}

MessageTranslator::MessageTranslator(HWND window)
    : m_window(window)
{
}

int MessageTranslator::VirtualKey(const SDL_Keysym& key)
{
    // The layout's letter is tried before the key's position, so the key that types "a" on a
    // French keyboard gives 'A' although a US keyboard has Q there. Virtual keys of letters are
    // the capital ASCII codes: 'q' becomes 81.
    if (key.sym >= 'a' && key.sym <= 'z')
        return int(key.sym - 'a' + 'A');
    if (key.sym >= '0' && key.sym <= '9')
        return int(key.sym);
    // Reached when the layout gives no Latin letter or digit, as on a Cyrillic keyboard or the
    // French top row; the US position then decides, so shortcuts keep working.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return 'A' + (key.scancode - SDL_SCANCODE_A);
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return '1' + (key.scancode - SDL_SCANCODE_1);
    // SDL numbers the 0 key after 9, so it cannot share the range above.
    if (key.scancode == SDL_SCANCODE_0)
        return '0';
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (key.scancode - SDL_SCANCODE_F1);
    for (const KeypadName& name : kKeypadNames)
        if (name.scancode == key.scancode)
            return (key.mod & KMOD_NUM) ? name.withNumLock : name.withoutNumLock;
    const KeyName* name = FindKeyName(key.scancode);
    // 0 makes TranslateKey drop the event, leaving both the key table and the output untouched.
    return name ? name->virtualKey : 0;
}

void MessageTranslator::Translate(const SDL_Event& event, std::vector<MSG>& out)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, out);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text, out);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(event.motion, out);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button, out);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel, out);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindow(event.window, out);
        break;
    default:
        break;
    }
}

void MessageTranslator::TranslateKey(const SDL_KeyboardEvent& key, std::vector<MSG>& out)
{
    int virtualKey = VirtualKey(key.keysym);
    if (!virtualKey)
        return;
    bool down = key.type == SDL_KEYDOWN;
    // Must be read before SetKeyDown overwrites the state; otherwise every press would look like
    // an auto-repeat.
    bool wasDown = IsDown(virtualKey);
    SetKeyDown(key.keysym, virtualKey, down);

    bool system = IsSystemKey(virtualKey, key.keysym.mod);
    LPARAM flags = kSingleKeyPress;
    // F10 is left out because it is a system key even with no Alt held.
    if (system && virtualKey != VK_F10)
        flags |= kAltContextBit;
    if (wasDown)
        flags |= kPreviousStateBit;
    if (!down) {
        // A released key was down by definition, so bit 30 is set whatever the table said, for
        // example after a focus loss cleared it.
        flags |= kTransitionBit | kPreviousStateBit;
        Post(out, system ? WM_SYSKEYUP : WM_KEYUP, WPARAM(virtualKey), flags, key.timestamp);
        return;
    }
    Post(out, system ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(virtualKey), flags, key.timestamp);
    // The character follows its key-down, the order in which Windows' TranslateMessage would give
    // them. System keys type nothing.
    WCHAR character = system ? 0 : ControlCharacter(virtualKey, key.keysym.mod);
    if (character)
        Post(out, WM_CHAR, WPARAM(character), flags, key.timestamp);
}

WCHAR MessageTranslator::ControlCharacter(int virtualKey, Uint16 modifiers)
{
    switch (virtualKey) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        // These virtual keys equal their ASCII control codes: 8, 9, 13 and 27.
        return WCHAR(virtualKey);
    default:
        break;
    }
    // Ctrl with Alt is AltGr, whose text arrives as SDL_TEXTINPUT; a control character here would
    // add a second one. Ctrl+C alone gives 1 + ('C' - 'A') = 3.
    bool control = (modifiers & KMOD_CTRL) && !(modifiers & KMOD_ALT);
    if (control && virtualKey >= 'A' && virtualKey <= 'Z')
        return WCHAR(kFirstControlLetter + (virtualKey - 'A'));
    return 0;
}

void MessageTranslator::SetKeyDown(const SDL_Keysym& key, int virtualKey, bool down)
{
    const KeyName* name = FindKeyName(key.scancode);
    if (!name || !name->sideKey) {
        SetVirtualKeyDown(virtualKey, down);
        return;
    }
    // The side key is recorded first because the generic key is then worked out from both sides.
    // With both Shifts held, releasing the left one clears VK_LSHIFT but leaves VK_SHIFT down, as
    // VK_RSHIFT still is.
    SetVirtualKeyDown(name->sideKey, down);
    bool eitherDown = false;
    for (const KeyName& other : kKeyNames)
        if (other.virtualKey == virtualKey && other.sideKey && IsDown(other.sideKey))
            eitherDown = true;
    SetVirtualKeyDown(virtualKey, eitherDown);
}

void MessageTranslator::TranslateText(const SDL_TextInputEvent& text, std::vector<MSG>& out)
{
    // Ctrl+letter was typed as its control character already, and an Alt combination is a system key that
    // types nothing; AltGr (Ctrl with Alt) types real text.
    if (IsDown(VK_CONTROL) != IsDown(VK_MENU))
        return;
    // One event can carry several characters, for instance from an input method; each gets its own
    // WM_CHAR with a repeat count of 1.
    std::wstring characters = Utf8ToWide(text.text);
    for (wchar_t character : characters)
        Post(out, WM_CHAR, WPARAM(character), kSingleKeyPress, text.timestamp);
}

void MessageTranslator::TranslateMotion(const SDL_MouseMotionEvent& motion, std::vector<MSG>& out)
{
    // Stored before Post, which copies the position into the message, and kept for wheel events,
    // which are sent with the last known position.
    m_mouseX = motion.x;
    m_mouseY = motion.y;
    Post(out, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(m_mouseX, m_mouseY), motion.timestamp);
}

// Called for presses only, since it changes the remembered click; a release passing through here
// would count as a click.
bool MessageTranslator::IsDoubleClick(const SDL_MouseButtonEvent& button)
{
    // The unsigned subtraction stays right when the millisecond counter wraps. After a click at
    // (100, 100), one at (102, 98) up to 500 ms later is its second; one at (103, 100) is not.
    bool second = m_haveClick && button.button == m_clickButton
        && button.timestamp - m_clickTime <= kDoubleClickMilliseconds
        && std::abs(button.x - m_clickX) <= kDoubleClickWidth / 2
        && std::abs(button.y - m_clickY) <= kDoubleClickHeight / 2;
    // A completed pair is forgotten, so four quick clicks give down, double, down, double. A press
    // that fails the test becomes the new first click.
    m_haveClick = !second;
    m_clickButton = button.button;
    m_clickTime = button.timestamp;
    m_clickX = button.x;
    m_clickY = button.y;
    return second;
}

void MessageTranslator::TranslateButton(const SDL_MouseButtonEvent& button, std::vector<MSG>& out)
{
    const ButtonMessages* messages = FindButton(button.button);
    if (!messages)
        return;
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    m_mouseX = button.x;
    m_mouseY = button.y;
    // Set before MouseKeyFlags reads the table, so a press carries its own MK_* flag and a release
    // does not.
    SetVirtualKeyDown(messages->virtualKey, down);
    UINT message = messages->up;
    if (down)
        message = IsDoubleClick(button) ? messages->doubleClick : messages->down;
    // Pressing the second X button alone gives 0x00020040: XBUTTON2 in the high word, MK_XBUTTON2
    // in the low.
    WPARAM wParam = MouseKeyFlags() | (WPARAM(messages->xButton) << 16);
    Post(out, message, wParam, MAKELPARAM(m_mouseX, m_mouseY), button.timestamp);
}

void MessageTranslator::TranslateWheel(const SDL_MouseWheelEvent& wheel, std::vector<MSG>& out)
{
    // A flipped wheel reports its steps with the opposite sign; negating restores the usual
    // meaning, positive away from the user. Purely sideways scrolling leaves 0 and sends nothing.
    int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (!notches)
        return;
    // The distance is a signed value in the high word: one notch towards the user is -120, stored
    // as 0xFF88, so handlers must read it as a signed short.
    WPARAM wParam = MAKEWPARAM(MouseKeyFlags(), notches * WHEEL_DELTA);
    Post(out, WM_MOUSEWHEEL, wParam, MAKELPARAM(m_mouseX, m_mouseY), wheel.timestamp);
}

void MessageTranslator::TranslateWindow(const SDL_WindowEvent& window, std::vector<MSG>& out)
{
    switch (window.event) {
    // SDL sends this for size changes made by the program as well as by the user; data1 and data2
    // are the new width and height.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Post(out, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window.data1, window.data2), window.timestamp);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(out, WM_SIZE, SIZE_MINIMIZED, 0, window.timestamp);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(out, WM_ACTIVATEAPP, TRUE, 0, window.timestamp);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // No key-up will come for keys held while the keyboard goes elsewhere.
        ReleaseAllVirtualKeys();
        Post(out, WM_ACTIVATEAPP, FALSE, 0, window.timestamp);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Post(out, WM_CLOSE, 0, 0, window.timestamp);
        break;
    default:
        break;
    }
}

// Built from the key table, not from SDL's current mouse state, so the flags describe the moment
// of the event even when later events are already queued.
WPARAM MessageTranslator::MouseKeyFlags() const
{
    struct Flag { int virtualKey; WPARAM flag; };
    static const Flag kFlags[] = {
        { VK_LBUTTON, MK_LBUTTON }, { VK_RBUTTON, MK_RBUTTON }, { VK_SHIFT, MK_SHIFT },
        { VK_CONTROL, MK_CONTROL }, { VK_MBUTTON, MK_MBUTTON }, { VK_XBUTTON1, MK_XBUTTON1 },
        { VK_XBUTTON2, MK_XBUTTON2 },
    };
    WPARAM flags = 0;
    for (const Flag& f : kFlags)
        if (IsDown(f.virtualKey))
            flags |= f.flag;
    return flags;
}

// The time is the SDL event's own millisecond stamp, and pt holds the last client position, also
// for key and window messages.
void MessageTranslator::Post(std::vector<MSG>& out, UINT message, WPARAM wParam, LPARAM lParam, Uint32 time) const
{
    MSG msg = {};
    msg.hwnd = m_window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = time;
    msg.pt.x = m_mouseX;
    msg.pt.y = m_mouseY;
    out.push_back(msg);
}
