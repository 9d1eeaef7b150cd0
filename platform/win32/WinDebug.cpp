/*
 * Sends debug text to stderr, flushed after each call, wide text converted first.
 */
#include "win32/WinDebug.h"

#include <cstdio>

#include "win32/WinText.h"

void OutputDebugStringW(LPCWSTR text)
{
    OutputDebugStringA(WideToUtf8(text).c_str());
}

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
