/*
 * Follows thread handles from creation through waiting and reading the exit code to closing. The
 * exit code is what the thread function returned, and closing a handle neither stops the thread
 * nor waits for it.
 */
#include "win32/WinThread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "win32/WinTime.h"

namespace {

// The number itself travels as the pointer value, so no storage has to outlive the caller.
DWORD WINAPI ReturnParameter(LPVOID parameter)
{
    return DWORD(reinterpret_cast<uintptr_t>(parameter));
}

DWORD WINAPI WaitForRelease(LPVOID parameter)
{
    std::atomic<bool>* release = static_cast<std::atomic<bool>*>(parameter);
    while (!*release)
        Sleep(1);
    return 7;
}

TEST(WinThread, RunsAndReportsItsResult)
{
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(uintptr_t(42)), 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(WinThread, StillActiveUntilItEndsAndMayOutliveItsHandle)
{
    std::atomic<bool> release{ false };
    HANDLE thread = CreateThread(nullptr, 0, WaitForRelease, &release, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The flag is still false, so the thread cannot end and the wait has to run out.
    EXPECT_EQ(WaitForSingleObject(thread, 10), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // Reading the code of a running thread succeeds; STILL_ACTIVE is the value that says it has
    // not ended.
    EXPECT_EQ(code, STILL_ACTIVE);
    release = true;
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(thread);

    // An abandoned thread finishes on its own.
    std::atomic<bool> later{ false };
    HANDLE abandoned = CreateThread(nullptr, 0, WaitForRelease, &later, 0, nullptr);
    EXPECT_TRUE(CloseHandle(abandoned));
    later = true;
    Sleep(5);
}

TEST(WinThread, RefusesWhatItCannotDo)
{
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    // The function is valid here, so the suspended start alone causes the refusal.
    EXPECT_EQ(CreateThread(nullptr, 0, ReturnParameter, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    DWORD code;
    EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
    EXPECT_FALSE(CloseHandle(nullptr));
}

}
