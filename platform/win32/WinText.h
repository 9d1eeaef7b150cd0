#pragma once
// Conversions between 8-bit text and wide strings. Every 8-bit code page the game names is UTF-8 here, and
// wide strings are wchar_t, one UTF-32 code point per character.
// Invalid UTF-8 decodes to U+FFFD per maximal invalid sequence, invalid code points encode as U+FFFD,
// unless the ERR_INVALID_CHARS flag asks for a failure instead.

#include <string>

#include "win32/WinTypes.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_THREAD_ACP 3u
#define CP_UTF8 65001u

#define MB_PRECOMPOSED 0x1u
#define MB_USEGLYPHCHARS 0x4u
#define MB_ERR_INVALID_CHARS 0x8u
#define WC_ERR_INVALID_CHARS 0x80u

// Decodes byteCount bytes of src (-1: up to and including its terminator) into dst. Returns the characters
// written, or with dstSize 0 the characters needed; 0 on failure, with GetLastError saying why
// (ERROR_INSUFFICIENT_BUFFER when dst is too small).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int byteCount, LPWSTR dst, int dstSize);

// Encodes charCount characters of src (-1: up to and including its terminator) into dst. Returns the bytes
// written, or with dstSize 0 the bytes needed; 0 on failure, with GetLastError saying why. defaultChar is
// ignored, since UTF-8 holds every character; usedDefaultChar, when given, says whether U+FFFD replaced one.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int charCount, LPSTR dst, int dstSize,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);

// Returns the UTF-8 form of a terminated wide string; null gives "".
std::string WideToUtf8(LPCWSTR text);

// Returns the wide form of a terminated UTF-8 string; null gives L"".
std::wstring Utf8ToWide(LPCSTR text);
