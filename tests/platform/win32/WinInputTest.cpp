/*
 * Checks mouse capture, key states, system settings and the message macros, with no real window or
 * input events. Capture and keys are shared by the whole process, so the tests release what they
 * set.
 */
#include "win32/WinInput.h"

#include <gtest/gtest.h>

#include "win32/WinMessages.h"

namespace {

TEST(WinInput, CaptureIsHeldUntilReleased)
{
    // An invented handle is enough, as it is only stored and compared.
    HWND window = reinterpret_cast<HWND>(uintptr_t(0x1000));
    EXPECT_EQ(GetCapture(), nullptr);
    // SetCapture returns the previous holder, which is null the first time.
    EXPECT_EQ(SetCapture(window), nullptr);
    EXPECT_EQ(GetCapture(), window);
    EXPECT_EQ(SetCapture(window), window);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(ReleaseCapture());
}

TEST(WinInput, KeyStatesFromTheRecordedKeys)
{
    SetVirtualKeyDown(VK_LBUTTON, true);
    SetVirtualKeyDown('Q', true);
    EXPECT_LT(GetKeyState('Q'), 0);
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    ReleaseAllVirtualKeys();
    EXPECT_GE(GetKeyState('Q'), 0);
    EXPECT_EQ(GetKeyState('Q') & 1, 1);   // the press flipped the toggle; releasing keeps it
    // Key codes run from 0 to 255; those outside read as not pressed.
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(256), 0);
    EXPECT_FALSE(GetKeyboardState(nullptr));
}

TEST(WinInput, WindowsDefaultsForCaretAndWheel)
{
    EXPECT_EQ(GetCaretBlinkTime(), 530u);
    UINT lines = 0;
    EXPECT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    EXPECT_FALSE(SystemParametersInfo(0x0001, 0, &lines, 0));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, nullptr, 0));
}

TEST(WinMessages, SignedFieldsOfMessages)
{
    LPARAM point = MAKELPARAM(-3, 70);
    EXPECT_EQ(GET_X_LPARAM(point), -3);
    EXPECT_EQ(GET_Y_LPARAM(point), 70);
    // As 16 bits, -3 is 0xFFFD, or 65533 when read unsigned.
    EXPECT_EQ(LOWORD(point), 0xFFFDu);   // the input module reads it unsigned
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(MK_SHIFT, -WHEEL_DELTA)), -120);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(MAKEWPARAM(MK_SHIFT, -WHEEL_DELTA)), MK_SHIFT);
}

}
