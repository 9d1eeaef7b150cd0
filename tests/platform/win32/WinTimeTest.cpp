#include <gtest/gtest.h>

#include "win32/WinTime.h"

TEST(WinTime, CounterTicksInNanosecondsFromProcessStart)
{
    LARGE_INTEGER frequency, before, after;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000LL);

    ASSERT_TRUE(QueryPerformanceCounter(&before));
    DWORD milliseconds = timeGetTime();
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&after));

    EXPECT_GE(after.QuadPart - before.QuadPart, 20 * 1000000LL);
    // Both clocks share the start, so the counter's milliseconds and timeGetTime agree.
    EXPECT_NEAR((double)before.QuadPart / 1e6, (double)milliseconds, 5.0);
    // Counted from process start, not from boot: a test program is far younger than an hour.
    EXPECT_LT(before.QuadPart, 3600LL * 1000000000LL);
}

TEST(WinTime, NullPointersFail)
{
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST(WinTime, SleepWaitsAtLeastItsTime)
{
    DWORD start = timeGetTime();
    Sleep(30);
    EXPECT_GE(timeGetTime() - start, 30u);
    Sleep(0);
}
