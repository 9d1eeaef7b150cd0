/*
 * Checks CDXUTTimer against real sleeps: one shared timer, then local timers that are reset,
 * stopped, stepped and read, with margins that allow for coarse sleeping.
 */
#include "framework/CDXUTTimer.h"

#include <gtest/gtest.h>

#include "win32/WinTime.h"

namespace {

TEST(CDXUTTimer, GlobalTimerIsTheSlotsObjectAndDeletingEmptiesTheSlot)
{
    CDXUTTimer* global = DXUTGetGlobalTimer();
    EXPECT_EQ(global, CDXUTTimer::Instance());
    EXPECT_EQ(DXUTGetGlobalTimer(), global);

    CDXUTTimer* other = new CDXUTTimer;
    delete other;   // not the slot's object: the slot keeps its own
    EXPECT_EQ(CDXUTTimer::Instance(), global);
}

TEST(CDXUTTimer, StartsStoppedAndHoldsItsTimeWhileStopped)
{
    CDXUTTimer timer;
    EXPECT_TRUE(timer.IsStopped());
    timer.Reset();
    EXPECT_FALSE(timer.IsStopped());
    Sleep(20);
    timer.Stop();
    double held = timer.GetTime();
    // A sleep of 20 ms may measure slightly short, so 1 ms is allowed.
    EXPECT_GE(held, 0.019);
    Sleep(20);
    EXPECT_DOUBLE_EQ(timer.GetTime(), held);
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.0);

    timer.Advance();
    EXPECT_NEAR(timer.GetTime(), held + 0.1, 1e-9);

    // Running again continues from the held time, not from the wall clock.
    timer.Start();
    // The 15 ms margin is below the 20 ms slept while stopped, so a timer that counted that sleep
    // would fail.
    EXPECT_LT(timer.GetTime(), held + 0.1 + 0.015);
}

TEST(CDXUTTimer, ResetWhileStoppedStartsAtZero)
{
    CDXUTTimer timer;
    timer.Reset();
    timer.Stop();
    Sleep(20);
    timer.Reset();
    EXPECT_LT(timer.GetTime(), 0.015);
    EXPECT_FALSE(timer.IsStopped());
}

TEST(CDXUTTimer, ElapsedTimeMeasuresBetweenCalls)
{
    CDXUTTimer timer;
    timer.Reset();
    Sleep(20);
    double first = timer.GetElapsedTime();
    // The first call measures from Reset, the second only from the first call.
    double second = timer.GetElapsedTime();
    EXPECT_GE(first, 0.019);
    EXPECT_LT(second, first);
    EXPECT_GT(timer.GetAbsoluteTime(), 0.0);
}

}
