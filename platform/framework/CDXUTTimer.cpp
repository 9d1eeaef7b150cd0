/*
 * Keeps a pausable clock by storing raw counter ticks and dividing by the tick rate only when a
 * time is read. Readings go through AdjustedTime, so a held clock gives its stop time, while the
 * absolute time reads the counter directly. Start, Stop and Reset also move the mark that
 * GetElapsedTime measures from.
 */
#include "framework/CDXUTTimer.h"

#include "win32/WinTime.h"

namespace {

const LONGLONG kAdvanceDivisor = 10;   // Advance moves a tenth of a second

}

CDXUTTimer* CDXUTTimer::s_instance = nullptr;

CDXUTTimer::CDXUTTimer()
{
    LARGE_INTEGER frequency = {};
    m_bUsingQPF = QueryPerformanceFrequency(&frequency) != FALSE;
    m_llQPFTicksPerSec = frequency.QuadPart;
}

CDXUTTimer::~CDXUTTimer()
{
    // Destroying a timer that is not in the slot leaves the slot's own object in place.
    if (s_instance == this)
        s_instance = nullptr;
}

CDXUTTimer* CDXUTTimer::Instance()
{
    if (!s_instance)
        s_instance = new CDXUTTimer;
    return s_instance;
}

LONGLONG CDXUTTimer::Counter()
{
    LARGE_INTEGER count = {};
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

// A stop time of 0 means running, which is why Start and Reset clear it.
LONGLONG CDXUTTimer::AdjustedTime() const
{
    return m_llStopTime != 0 ? m_llStopTime : Counter();
}

void CDXUTTimer::Reset()
{
    // The counter itself, not the stop time: a timer reset while stopped starts at 0, not at the stopped span.
    LONGLONG now = Counter();
    m_llBaseTime = now;
    m_llLastElapsedTime = now;
    m_llStopTime = 0;
    m_bTimerStopped = false;
}

void CDXUTTimer::Start()
{
    LONGLONG now = Counter();
    // Moving the base by the stopped span hides the pause: base 100, stopped at 500, started at
    // 800 gives base 400, and the clock still reads 400 ticks.
    if (m_bTimerStopped)
        m_llBaseTime += now - m_llStopTime;
    m_llStopTime = 0;
    m_llLastElapsedTime = now;
    m_bTimerStopped = false;
}

void CDXUTTimer::Stop()
{
    // A second Stop must keep the first stop time, or the held clock would jump forward.
    if (m_bTimerStopped)
        return;
    LONGLONG now = Counter();
    m_llStopTime = now;
    m_llLastElapsedTime = now;
    m_bTimerStopped = true;
}

void CDXUTTimer::Advance()
{
    m_llStopTime += m_llQPFTicksPerSec / kAdvanceDivisor;
}

double CDXUTTimer::GetAbsoluteTime()
{
    if (!m_bUsingQPF)
        return 0.0;
    return double(Counter()) / double(m_llQPFTicksPerSec);
}

double CDXUTTimer::GetTime()
{
    if (!m_bUsingQPF)
        return 0.0;
    return double(AdjustedTime() - m_llBaseTime) / double(m_llQPFTicksPerSec);
}

double CDXUTTimer::GetElapsedTime()
{
    if (!m_bUsingQPF)
        return 0.0;
    LONGLONG now = AdjustedTime();
    double elapsed = double(now - m_llLastElapsedTime) / double(m_llQPFTicksPerSec);
    // Each call moves the mark, so two callers sharing a timer split the elapsed time between
    // them.
    m_llLastElapsedTime = now;
    return elapsed < 0.0 ? 0.0 : elapsed;
}

CDXUTTimer* DXUTGetGlobalTimer()
{
    static CDXUTTimer* timer = CDXUTTimer::Instance();
    return timer;
}
