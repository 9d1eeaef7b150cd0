/*
 * Measures seconds since construction with the performance counter, from the tick length and start
 * count the constructor stores.
 */
#include "core/Timer.h"

#include "win32/WinTime.h"

Timer::Timer()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 || !QueryPerformanceCounter(&start))
        return;
    m_secondsPerTick = (float)(1.0 / (double)frequency.QuadPart);
    m_startCounter = start.QuadPart;
}

float Timer::GetTime()
{
    LARGE_INTEGER counter;
    if (m_secondsPerTick == 0.0f || !QueryPerformanceCounter(&counter))
        return 0.0f;
    // Subtracting as integers keeps full precision; at 10,000,000 ticks per second, 25,000,000
    // elapsed ticks give about 2.5.
    m_lastCounter = counter.QuadPart - m_startCounter;
    return (float)((double)m_lastCounter * m_secondsPerTick);
}
