#include <gtest/gtest.h>

#include "core/Timer.h"
#include "win32/WinTime.h"

TEST(Timer, CountsSecondsFromItsConstruction)
{
    // An older process must not show through: a new timer starts near zero.
    Sleep(100);
    Timer timer;
    float first = timer.GetTime();
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 0.05f);

    Sleep(1000);
    float elapsed = timer.GetTime() - first;
    EXPECT_GT(elapsed, 0.99f);
    EXPECT_LT(elapsed, 1.5f);
}
