#pragma once
// Threads as the network module runs them: started with a function and its parameter, waited for with a
// time-out, and abandoned by closing the handle while they still run.

#include "win32/WinTypes.h"

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u

// Starts start(parameter) on a new thread; security and stack size are ignored, CREATE_SUSPENDED is not
// supported (fails). Stores a thread id when threadId is given. Returns null on failure.
HANDLE CreateThread(void* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId);

// Waits up to ms milliseconds (INFINITE: no limit) for the thread to end: WAIT_OBJECT_0 when it has,
// WAIT_TIMEOUT when it still runs, WAIT_FAILED for a null handle.
DWORD WaitForSingleObject(HANDLE thread, DWORD ms);

// Stores the thread's result, or STILL_ACTIVE while it runs; fails on a null argument.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// Gives up the handle; a thread still running goes on by itself and cleans up when it ends.
BOOL CloseHandle(HANDLE thread);
