#pragma once
// Debugger output: without a debugger to listen, the text goes to the standard error stream as it is.

#include "win32/WinTypes.h"

// Writes the wide text, as UTF-8, to stderr; null writes nothing.
void OutputDebugStringW(LPCWSTR text);

// Writes the text to stderr; null writes nothing.
void OutputDebugStringA(LPCSTR text);
