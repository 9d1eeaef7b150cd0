#pragma once
// Directory listing as FindFirstFileW gives it: a backslash pattern ("Assets\Music\*.mp3") whose last part
// holds the wildcards '*' and '?', matched without regard to case like Windows' file names, and the matches
// handed out in case-insensitive name order so that every listing is stable.

#include "win32/WinTypes.h"

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

typedef struct _WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

// Starts a search and fills data with the first match; INVALID_HANDLE_VALUE when nothing matches
// (ERROR_FILE_NOT_FOUND), the folder is missing (ERROR_PATH_NOT_FOUND) or an argument is null.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);

// Fills data with the next match; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);

// Ends a search; FALSE for a handle that is not one.
BOOL FindClose(HANDLE search);

// Returns true when name matches the wildcard pattern, ignoring case.
bool MatchesWildcard(const wchar_t* pattern, const wchar_t* name);
