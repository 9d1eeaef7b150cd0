/*
 * Feeds hand-made SDL events to MessageTranslator and checks the Windows messages that come out,
 * along with the key state it keeps. Small builders make the events, Cases pairs event sequences
 * with expected messages, and one test runs them all. The remaining tests look at signed
 * coordinates and the key table. That table is shared by the whole process, so the fixture
 * releases the keys around each test, while click history and mouse position start fresh with each
 * translator.
 */
#include "framework/MessageTranslator.h"

#include <gtest/gtest.h>

#include <vector>

#include "win32/WinInput.h"

namespace {

// In the lParam of a key message bit 30 says that the key was already down and bit 31 that it is
// being released; the low word is the repeat count, 1 in these tests.
const LPARAM kRepeat = LPARAM(1) << 30;
const LPARAM kRelease = LPARAM(1) << 31;
const LPARAM kAnyLParam = -1;   // the case does not look at lParam

// Scancode and key symbol are given separately because they can disagree: numpad 0 without NumLock
// has the scancode KP_0 but the symbol SDLK_INSERT.
SDL_Event Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, bool down, bool repeat = false)
{
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so longer text would be cut to fit.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
}

SDL_Event Button(Uint8 button, bool down, int x, int y, Uint32 time)
{
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = time;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // SDL's own click count stays at 1 even for a double click, so the translator has to recognise
    // one from time, position and button.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The event's own button state stays 0, so the held buttons expected in a move must come from
// earlier button events.
SDL_Event Motion(int x, int y)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Wheel(int notches)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// What data1 and data2 mean depends on the event: for a size change they are width and height, and
// the other events here leave them at 0.
SDL_Event Window(Uint8 event, int data1 = 0, int data2 = 0)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

struct Expected {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One translator gets the events in order, and all messages together must match. The two lists
// need not be equally long: a key press can give a key message and a character, and suppressed
// text gives nothing.
struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Expected> messages;
};

SDL_Event Down(Uint8 button, int x, int y, Uint32 time) { return Button(button, true, x, y, time); }
SDL_Event Up(Uint8 button, int x, int y, Uint32 time) { return Button(button, false, x, y, time); }

// The modifier state of these presses already includes the key itself.
const SDL_Event kCtrlDown = Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, true);
const SDL_Event kAltDown = Key(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, true);
const SDL_Event kShiftDown = Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, true);

// The double-click cases probe the limits. Presses at 1000 and 1300 ms, 2 pixels apart each way,
// make a double click, and the press at 1400 is a plain one again although only 100 ms have
// passed. A press at 1501 ms is 501 ms after the first and too late, and one at x 13 is 3 pixels
// from 10 and too far.
std::vector<Case> Cases()
{
    // Position used by most click cases: x in the low word, y in the high word.
    const LPARAM at10 = MAKELPARAM(10, 10);
    // Ctrl with a letter gives the letter's place in the alphabet as its character: A is 1, V is
    // 22, X is 24. Typed text arrives as UTF-8 and leaves as UTF-16, so the three bytes E2 82 AC
    // become the one character 0x20AC. Alt alone suppresses text, but Ctrl and Alt together are
    // AltGr and let it through.
    return {
        { "double click within 500 ms and the box; a third click starts over",
          { Down(1, 10, 10, 1000), Up(1, 10, 10, 1050), Down(1, 12, 8, 1300), Up(1, 12, 8, 1350),
            Down(1, 12, 8, 1400) },
          { { WM_LBUTTONDOWN, MK_LBUTTON, at10 }, { WM_LBUTTONUP, 0, at10 },
            { WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(12, 8) }, { WM_LBUTTONUP, 0, kAnyLParam },
            { WM_LBUTTONDOWN, MK_LBUTTON, kAnyLParam } } },
        { "second click too late",
          { Down(1, 10, 10, 1000), Up(1, 10, 10, 1050), Down(1, 10, 10, 1501) },
          { { WM_LBUTTONDOWN, MK_LBUTTON, at10 }, { WM_LBUTTONUP, 0, at10 }, { WM_LBUTTONDOWN, MK_LBUTTON, at10 } } },
        { "second click outside the box",
          { Down(1, 10, 10, 1000), Up(1, 10, 10, 1050), Down(1, 13, 10, 1100) },
          { { WM_LBUTTONDOWN, MK_LBUTTON, at10 }, { WM_LBUTTONUP, 0, at10 },
            { WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(13, 10) } } },
        { "second click of another button",
          { Down(1, 10, 10, 1000), Up(1, 10, 10, 1050), Down(3, 10, 10, 1100) },
          { { WM_LBUTTONDOWN, MK_LBUTTON, at10 }, { WM_LBUTTONUP, 0, at10 }, { WM_RBUTTONDOWN, MK_RBUTTON, at10 } } },
        { "Ctrl+A is the key and character 1, and its text is not typed again",
          { kCtrlDown, Key(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, true), Text("a") },
          { { WM_KEYDOWN, VK_CONTROL, 1 }, { WM_KEYDOWN, 'A', 1 }, { WM_CHAR, 1, 1 } } },
        { "Ctrl+V and Ctrl+X",
          { kCtrlDown, Key(SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL, true), Key(SDL_SCANCODE_X, SDLK_x, KMOD_LCTRL, true) },
          { { WM_KEYDOWN, VK_CONTROL, 1 }, { WM_KEYDOWN, 'V', 1 }, { WM_CHAR, 22, 1 }, { WM_KEYDOWN, 'X', 1 },
            { WM_CHAR, 24, 1 } } },
        { "Backspace, Tab, Enter, Escape type their control characters",
          { Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, true), Key(SDL_SCANCODE_TAB, SDLK_TAB, 0, true),
            Key(SDL_SCANCODE_RETURN, SDLK_RETURN, 0, true), Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, true) },
          { { WM_KEYDOWN, VK_BACK, 1 }, { WM_CHAR, 8, 1 }, { WM_KEYDOWN, VK_TAB, 1 }, { WM_CHAR, 9, 1 },
            { WM_KEYDOWN, VK_RETURN, 1 }, { WM_CHAR, 13, 1 }, { WM_KEYDOWN, VK_ESCAPE, 1 }, { WM_CHAR, 27, 1 } } },
        { "Alt+Enter is a system key and types nothing",
          { kAltDown, Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true),
            Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false) },
          { { WM_SYSKEYDOWN, VK_MENU, kAnyLParam }, { WM_SYSKEYDOWN, VK_RETURN, kAnyLParam },
            { WM_SYSKEYUP, VK_RETURN, kAnyLParam } } },
        { "Alt+letter types nothing, AltGr (Ctrl+Alt) types its character",
          { kAltDown, Text("j"), kCtrlDown, Text("\xE2\x82\xAC") },
          { { WM_SYSKEYDOWN, VK_MENU, kAnyLParam }, { WM_KEYDOWN, VK_CONTROL, kAnyLParam }, { WM_CHAR, 0x20AC, 1 } } },
        { "F10 is a system key",
          { Key(SDL_SCANCODE_F10, SDLK_F10, 0, true) },
          { { WM_SYSKEYDOWN, VK_F10, 1 } } },
        { "a held key repeats with bit 30, its release sets bits 30 and 31",
          { Key(SDL_SCANCODE_J, SDLK_j, 0, true), Key(SDL_SCANCODE_J, SDLK_j, 0, true, true),
            Key(SDL_SCANCODE_J, SDLK_j, 0, true, true), Key(SDL_SCANCODE_J, SDLK_j, 0, false) },
          { { WM_KEYDOWN, 'J', 1 }, { WM_KEYDOWN, 'J', 1 | kRepeat }, { WM_KEYDOWN, 'J', 1 | kRepeat },
            { WM_KEYUP, 'J', 1 | kRepeat | kRelease } } },
        { "the wheel gives 120 per notch at the last mouse position",
          { Motion(300, 200), Wheel(-2), Wheel(1) },
          { { WM_MOUSEMOVE, 0, MAKELPARAM(300, 200) }, { WM_MOUSEWHEEL, MAKEWPARAM(0, -240), MAKELPARAM(300, 200) },
            { WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(300, 200) } } },
        { "numpad 0 with NumLock on and off",
          { Key(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, true), Key(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, false),
            Key(SDL_SCANCODE_KP_0, SDLK_INSERT, 0, true) },
          { { WM_KEYDOWN, VK_NUMPAD0, 1 }, { WM_KEYUP, VK_NUMPAD0, kAnyLParam }, { WM_KEYDOWN, VK_INSERT, 1 } } },
        { "Shift+click carries MK_SHIFT, a move with the button held MK_LBUTTON",
          { kShiftDown, Down(1, 5, 6, 1000), Motion(7, 8) },
          { { WM_KEYDOWN, VK_SHIFT, 1 }, { WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 6) },
            { WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(7, 8) } } },
        { "typed text becomes one WM_CHAR per character",
          { Text("a\xC3\xA9\xE2\x82\xAC") },
          { { WM_CHAR, 'a', 1 }, { WM_CHAR, 0xE9, 1 }, { WM_CHAR, 0x20AC, 1 } } },
        { "an X button names itself in the high word",
          { Down(5, 1, 2, 1000) },
          { { WM_XBUTTONDOWN, MK_XBUTTON2 | (WPARAM(XBUTTON2) << 16), MAKELPARAM(1, 2) } } },
        { "size, activation and close",
          { Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 1024), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
            Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_CLOSE) },
          { { WM_SIZE, SIZE_RESTORED, MAKELPARAM(1280, 1024) }, { WM_ACTIVATEAPP, TRUE, 0 },
            { WM_ACTIVATEAPP, FALSE, 0 }, { WM_CLOSE, 0, 0 } } },
    };
}

class MessageTranslatorTest : public ::testing::Test
{
protected:
    // Keys left down by another test would change modifier flags and message kinds here.
    void SetUp() override { ReleaseAllVirtualKeys(); }
    void TearDown() override { ReleaseAllVirtualKeys(); }
};

TEST_F(MessageTranslatorTest, EventSequencesBecomeWindowsMessages)
{
    for (const Case& c : Cases()) {
        // Several cases end with Ctrl, Alt or Shift still held, which would turn the next case's
        // keys into other messages.
        ReleaseAllVirtualKeys();
        // A new translator per case forgets the last click, so the first press of a case cannot
        // complete a double click from the one before.
        MessageTranslator translator(nullptr);
        std::vector<MSG> messages;
        for (const SDL_Event& e : c.events)
            translator.Translate(e, messages);
        // Stops here on a different count, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(messages.size(), c.messages.size()) << c.name;
        for (size_t i = 0; i < messages.size(); ++i) {
            const Expected& expected = c.messages[i];
            EXPECT_EQ(messages[i].message, expected.message) << c.name << ", message " << i;
            EXPECT_EQ(messages[i].wParam, expected.wParam) << c.name << ", message " << i;
            if (expected.lParam != kAnyLParam) {
                EXPECT_EQ(messages[i].lParam, expected.lParam) << c.name << ", message " << i;
            }
        }
    }
}

TEST_F(MessageTranslatorTest, CoordinatesOutsideTheWindowStaySigned)
{
    MessageTranslator translator(nullptr);
    std::vector<MSG> messages;
    // Each coordinate is packed into 16 bits, so -700 is stored as 0xFD44 and must be read back
    // with sign extension. Negative positions occur when the mouse is dragged out of the window.
    translator.Translate(Motion(-5, -700), messages);
    translator.Translate(Wheel(-1), messages);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(GET_X_LPARAM(messages[0].lParam), -5);
    EXPECT_EQ(GET_Y_LPARAM(messages[0].lParam), -700);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(messages[1].wParam), -WHEEL_DELTA);
    // The wheel event is built without a position, so this one comes from the move before it.
    EXPECT_EQ(GET_Y_LPARAM(messages[1].lParam), -700);
}

TEST_F(MessageTranslatorTest, KeyTableFollowsEachEvent)
{
    MessageTranslator translator(nullptr);
    std::vector<MSG> messages;
    translator.Translate(Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, true), messages);
    // Negative means down. A right Shift sets its own key and the generic one, but not the left.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);

    // Both shifts down, one released: the generic key stays down until the other goes up too.
    translator.Translate(kShiftDown, messages);
    translator.Translate(Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_LSHIFT, false), messages);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    translator.Translate(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, false), messages);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // The asynchronous state must agree with the state that follows the messages.
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);

    translator.Translate(Key(SDL_SCANCODE_LEFT, SDLK_LEFT, 0, true), messages);
    BYTE table[256] = {};
    ASSERT_TRUE(GetKeyboardState(table));
    // In the table of GetKeyboardState the high bit, 0x80, marks a key that is down.
    EXPECT_TRUE(table[VK_LEFT] & 0x80);
    EXPECT_LT(GetAsyncKeyState(VK_LEFT), 0);

    // A window that loses the keyboard hears no key-up: the held key must not stick.
    translator.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), messages);
    EXPECT_GE(GetKeyState(VK_LEFT), 0);
}

TEST_F(MessageTranslatorTest, EveryPressFlipsTheToggleBit)
{
    MessageTranslator translator(nullptr);
    std::vector<MSG> messages;
    // The toggle may already be on when the test starts, so the result is compared with this value
    // and not with a fixed one.
    int before = GetKeyState(VK_CAPITAL) & 1;
    translator.Translate(Key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, true), messages);
    translator.Translate(Key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, true, true), messages);
    translator.Translate(Key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, false), messages);
    // Of press, repeat and release only the press flips the bit. Had the repeat flipped it too, it
    // would be back at its old value.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before ^ 1);
    // The toggle stays changed while the key itself counts as up again.
    EXPECT_GE(GetKeyState(VK_CAPITAL), 0);
}

}
