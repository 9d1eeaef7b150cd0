/*
 * Builds Win32-style thread calls on std::thread. A handle and its thread share one
 * reference-counted state: the thread writes its result there under the lock and signals, and
 * waits and exit-code queries read it under the same lock. CloseHandle drops the handle's
 * reference without stopping the thread or waiting for it.
 */
#include "win32/WinThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Shared by the handle and the running thread, so that either may go first.
struct ThreadState {
    std::mutex lock;
    std::condition_variable ended;
    // Kept apart from exitCode because a start routine may itself return 259, the value of
    // STILL_ACTIVE.
    bool done = false;
    DWORD exitCode = STILL_ACTIVE;
};

struct ThreadHandle {
    std::shared_ptr<ThreadState> state;
};

std::atomic<DWORD> s_nextThreadId{ 1 };

ThreadHandle* HandleOf(HANDLE thread)
{
    return static_cast<ThreadHandle*>(thread);
}

}

HANDLE CreateThread(void*, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags, LPDWORD threadId)
{
    if (!start || (flags & CREATE_SUSPENDED))
        return nullptr;
    ThreadHandle* handle = new ThreadHandle{ std::make_shared<ThreadState>() };
    std::shared_ptr<ThreadState> state = handle->state;
    try {
        // The closure owns a reference, so the state outlives a closed handle; detach is needed
        // because destroying a joinable std::thread ends the program.
        std::thread([state, start, parameter] {
            DWORD result = start(parameter);
            std::lock_guard<std::mutex> guard(state->lock);
            state->exitCode = result;
            state->done = true;
            state->ended.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        delete handle;
        return nullptr;
    }
    if (threadId)
        *threadId = s_nextThreadId++;
    return handle;
}

DWORD WaitForSingleObject(HANDLE thread, DWORD ms)
{
    ThreadHandle* handle = HandleOf(thread);
    if (!handle)
        return WAIT_FAILED;
    ThreadState& state = *handle->state;
    std::unique_lock<std::mutex> guard(state.lock);
    // INFINITE is handled apart because as a plain count it would time out after about 49.7 days.
    if (ms == INFINITE) {
        state.ended.wait(guard, [&] { return state.done; });
        return WAIT_OBJECT_0;
    }
    // The predicate absorbs spurious wakeups and a thread that ended before the wait; with ms 0
    // this just polls.
    bool done = state.ended.wait_for(guard, std::chrono::milliseconds(ms), [&] { return state.done; });
    return done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    ThreadHandle* handle = HandleOf(thread);
    if (!handle || !exitCode)
        return FALSE;
    std::lock_guard<std::mutex> guard(handle->state->lock);
    *exitCode = handle->state->exitCode;
    return TRUE;
}

BOOL CloseHandle(HANDLE thread)
{
    ThreadHandle* handle = HandleOf(thread);
    if (!handle)
        return FALSE;
    delete handle;
    return TRUE;
}
