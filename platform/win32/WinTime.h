#pragma once
// Millisecond time, the high-resolution counter and Sleep, all counted from process start on the steady clock.

#include "win32/WinTypes.h"

// Returns the milliseconds since process start; wraps after 49.7 days like the original.
DWORD timeGetTime();

// Stores the counter's ticks (nanoseconds) since process start; fails only on a null pointer.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

// Stores the counter's ticks per second (1e9); fails only on a null pointer.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Blocks the calling thread for at least ms milliseconds; 0 only yields.
void Sleep(DWORD ms);
