#include "win32/WinError.h"

namespace {

// One code per thread, as the network thread's calls must not disturb the main thread's.
thread_local DWORD t_lastError = ERROR_SUCCESS;

}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}
