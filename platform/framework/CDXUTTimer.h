#pragma once
// The framework's timer over the high-resolution counter: a stoppable clock of seconds since Reset, the
// seconds between two GetElapsedTime calls, and the absolute time. Like the game's modules it lives in one
// instance slot: Instance creates the object on first use and the destructor empties the slot.

#include "win32/WinTypes.h"

class CDXUTTimer
{
public:
    // A stopped timer, its times all 0.
    CDXUTTimer();
    virtual ~CDXUTTimer();

    // Returns the object in the slot, creating it when the slot is empty.
    static CDXUTTimer* Instance();

    // Starts the clock at 0 and runs it.
    void Reset();

    // Runs the clock again from the time it was stopped at.
    void Start();

    // Holds the clock at the current time.
    void Stop();

    // Moves a stopped clock on by a tenth of a second.
    void Advance();

    // Returns the seconds of the counter itself, whether stopped or not.
    double GetAbsoluteTime();

    // Returns the clock's seconds since Reset, less the time spent stopped.
    double GetTime();

    // Returns the clock's seconds since the previous GetElapsedTime (or Reset), never negative.
    double GetElapsedTime();

    // Returns true while the clock is held.
    bool IsStopped() const { return m_bTimerStopped; }

private:
    // The counter now, or the stop time while stopped.
    LONGLONG AdjustedTime() const;
    static LONGLONG Counter();

    static CDXUTTimer* s_instance;

    bool m_bUsingQPF;
    bool m_bTimerStopped = true;
    LONGLONG m_llQPFTicksPerSec = 0;
    LONGLONG m_llStopTime = 0;
    LONGLONG m_llLastElapsedTime = 0;
    LONGLONG m_llBaseTime = 0;
};

// Returns the framework's timer: on the first call the slot's object (created when the slot is empty), kept
// and returned on every later call.
CDXUTTimer* DXUTGetGlobalTimer();
