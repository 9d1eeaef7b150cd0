#pragma once
// The framework's small services: tracing failed calls, debugger output, and finding media files.

#include <string>

#include "win32/WinTypes.h"

// The framework's own failure: a media file was not found.
#define DXUTERR_MEDIANOTFOUND MAKE_HRESULT(1, 0x901, 0x0903)

// The caption of the box a traced failure shows.
#define DXUT_TRACE_CAPTION L"Unexpected error encountered"

// How many folders above the working folder a media file is looked for in.
const int kMediaSearchParentFolders = 7;

// Writes "file(line): call hr=NAME (0x...)" to the debugger output and, when showBox is set and boxes are on
// (DXUTGetShowMsgBoxOnError), a box captioned DXUT_TRACE_CAPTION that offers to break into a debugger.
// Returns hr; the caller carries on.
HRESULT DXUTTrace(const char* file, DWORD line, HRESULT hr, const WCHAR* callText, bool showBox);

// Traces a failure without a box, and with one.
#define DXUT_ERR(text, hr) DXUTTrace(__FILE__, (DWORD)__LINE__, hr, text, false)
#define DXUT_ERR_MSGBOX(text, hr) DXUTTrace(__FILE__, (DWORD)__LINE__, hr, text, true)

// Returns the result code's name ("E_FAIL", "D3DERR_INVALIDCALL", ...), or "Unknown" for codes it does not know.
const WCHAR* DXUTResultName(HRESULT hr);

// Formats like Windows' wide printf (%s and %c take wide arguments, %S and %C narrow ones) and writes the
// text, cut to 512 characters, to the debugger output.
void DXUTOutputDebugStringW(const WCHAR* format, ...);

// Rewrites a Windows wide format for the C library's wide printf, in which %s and %c are narrow.
std::wstring DXUTPortableWideFormat(const WCHAR* format);

// Finds name (a game path with backslashes) in the working folder or one of its kMediaSearchParentFolders
// parents, then beside the executable, and copies the path that opens it into dest (cchDest characters).
// E_INVALIDARG for a null argument or a dest too small, DXUTERR_MEDIANOTFOUND when no folder has it.
HRESULT DXUTFindDXSDKMediaFileCch(WCHAR* dest, int cchDest, const WCHAR* name);
