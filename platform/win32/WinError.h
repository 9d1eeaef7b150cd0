#pragma once
// The calling thread's last-error code and the error numbers the layer reports through it.

#include "win32/WinTypes.h"

#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_NO_MORE_FILES 18u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_INVALID_FLAGS 1004u
#define ERROR_NO_UNICODE_TRANSLATION 1113u

// Returns the last error code that a layer call of this thread set.
DWORD GetLastError();

// Sets this thread's last error code.
void SetLastError(DWORD error);
