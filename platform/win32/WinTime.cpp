#include "win32/WinTime.h"

#include <chrono>
#include <thread>

namespace {

typedef std::chrono::steady_clock Clock;

// A function-local static so that callers from other static initialisers still see one start.
Clock::time_point ProcessStart()
{
    static const Clock::time_point start = Clock::now();
    return start;
}

// Pins the start to load time rather than to the first query.
const Clock::time_point g_loadTime = ProcessStart();

Clock::duration SinceStart()
{
    return Clock::now() - ProcessStart();
}

}

DWORD timeGetTime()
{
    return (DWORD)std::chrono::duration_cast<std::chrono::milliseconds>(SinceStart()).count();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(SinceStart()).count();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

void Sleep(DWORD ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
