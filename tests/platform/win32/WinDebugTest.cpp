/*
 * Checks that wide and narrow debug strings reach stderr in call order as UTF-8, and null strings
 * write nothing.
 */
#include <gtest/gtest.h>

#include "win32/WinDebug.h"

TEST(WinDebug, WritesToStderrAsUtf8)
{
    testing::internal::CaptureStderr();
    OutputDebugStringW(L"Gr\u00F6\u00DFe ");
    OutputDebugStringA("frame\n");
    OutputDebugStringW(nullptr);
    OutputDebugStringA(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Gr\xC3\xB6\xC3\x9F" "e frame\n");
}
