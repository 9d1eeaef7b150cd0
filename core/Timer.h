#pragma once
// Seconds measured by a module itself (the computer player, text fades, the network thread's loop clock).

#include "core/Types.h"

// A clock over the high-resolution counter. It counts from its own construction, so that the float seconds
// it hands out keep their precision however long the machine has been up.
class Timer
{
public:
    // Reads the counter frequency; without a counter every reading is 0.
    Timer();

    // Returns the seconds since construction; subtract two readings for an elapsed time. 0 without a counter.
    float GetTime();

private:
    float m_secondsPerTick = 0.0f;
    s64 m_startCounter = 0;
    s64 m_lastCounter = 0;   // ticks since construction at the last reading
};
