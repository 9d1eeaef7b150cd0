/*
 * Reports errors, writes formatted debug text and finds media files. A result code is turned into
 * a name, traced as one line and, if wanted, shown in a box that can stop in an attached debugger.
 * Debug formats written for Windows are first rewritten for the C library's wide printf. Media
 * files are looked for from the working folder upwards and then beside the program.
 */
#include "framework/DXUTMisc.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <string>

#include <unistd.h>

#include "d3d9/D3D9Constants.h"
#include "framework/DXUT.h"
#include "win32/WinDebug.h"
#include "win32/WinMessageBox.h"
#include "win32/WinPath.h"
#include "win32/WinText.h"

namespace {

// Counted in characters including the terminating null, so a debug line holds at most 511.
const int kDebugLineLength = 512;

struct ResultName {
    HRESULT hr;
    const WCHAR* name;
};

const ResultName kResultNames[] = {
    { S_OK, L"S_OK" }, { S_FALSE, L"S_FALSE" }, { E_FAIL, L"E_FAIL" }, { E_INVALIDARG, L"E_INVALIDARG" },
    { E_OUTOFMEMORY, L"E_OUTOFMEMORY" }, { E_NOTIMPL, L"E_NOTIMPL" }, { E_NOINTERFACE, L"E_NOINTERFACE" },
    { E_POINTER, L"E_POINTER" }, { E_UNEXPECTED, L"E_UNEXPECTED" }, { E_ABORT, L"E_ABORT" },
    { D3DERR_WRONGTEXTUREFORMAT, L"D3DERR_WRONGTEXTUREFORMAT" },
    { D3DERR_UNSUPPORTEDCOLOROPERATION, L"D3DERR_UNSUPPORTEDCOLOROPERATION" },
    { D3DERR_UNSUPPORTEDTEXTUREFILTER, L"D3DERR_UNSUPPORTEDTEXTUREFILTER" },
    { D3DERR_DRIVERINTERNALERROR, L"D3DERR_DRIVERINTERNALERROR" }, { D3DERR_NOTFOUND, L"D3DERR_NOTFOUND" },
    { D3DERR_MOREDATA, L"D3DERR_MOREDATA" }, { D3DERR_DEVICELOST, L"D3DERR_DEVICELOST" },
    { D3DERR_DEVICENOTRESET, L"D3DERR_DEVICENOTRESET" }, { D3DERR_NOTAVAILABLE, L"D3DERR_NOTAVAILABLE" },
    { D3DERR_OUTOFVIDEOMEMORY, L"D3DERR_OUTOFVIDEOMEMORY" }, { D3DERR_INVALIDDEVICE, L"D3DERR_INVALIDDEVICE" },
    { D3DERR_INVALIDCALL, L"D3DERR_INVALIDCALL" }, { D3DERR_WASSTILLDRAWING, L"D3DERR_WASSTILLDRAWING" },
    { DXUTERR_MEDIANOTFOUND, L"DXUTERR_MEDIANOTFOUND" },
};

// Breaking into a debugger that is not there would end the program: only stop when one is attached.
bool DebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stoi(line.substr(10)) != 0;
    return false;
}

bool FileExists(const std::string& path)
{
    return access(path.c_str(), R_OK) == 0;
}

// The folder of the running program, with a trailing '/'; empty when it cannot be read.
std::string ExecutableFolder()
{
    char path[4096];
    // readlink adds no terminating null, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "";
    std::string folder(path, size_t(length));
    // Keeps the text up to and including the last slash: "/opt/game/bin" gives "/opt/game/".
    return folder.substr(0, folder.rfind('/') + 1);
}

HRESULT CopyPath(WCHAR* dest, int cchDest, const std::wstring& path)
{
    // Equal length is refused too, since the null needs a place: a path of 10 characters needs
    // cchDest of at least 11. On failure dest is left untouched.
    if (int(path.size()) >= cchDest)
        return E_INVALIDARG;
    // wcsncpy fills the rest of the buffer with nulls, so cchDest must not exceed its real size.
    std::wcsncpy(dest, path.c_str(), size_t(cchDest));
    return S_OK;
}

}

const WCHAR* DXUTResultName(HRESULT hr)
{
    for (const ResultName& entry : kResultNames)
        if (entry.hr == hr)
            return entry.name;
    return L"Unknown";
}

// Returns hr unchanged, so a caller can trace and return an error in one statement. The debug line
// is written even when no box is shown.
HRESULT DXUTTrace(const char* file, DWORD line, HRESULT hr, const WCHAR* callText, bool showBox)
{
    std::wstring wideFile = Utf8ToWide(file);
    const WCHAR* call = callText ? callText : L"";
    WCHAR text[kDebugLineLength * 2];
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%ls(%u): %ls hr=%ls (0x%08x)\n", wideFile.c_str(),
                  unsigned(line), call, DXUTResultName(hr), unsigned(hr));
    OutputDebugStringW(text);
    if (!showBox || !DXUTGetShowMsgBoxOnError())
        return hr;

    std::swprintf(text, sizeof(text) / sizeof(text[0]),
                  L"File: %ls\nLine: %u\nError Code: %ls (0x%08x)\nCalling: %ls\n\n"
                  L"Do you want to debug the application?",
                  wideFile.c_str(), unsigned(line), DXUTResultName(hr), unsigned(hr), call);
    // "No" is the default button, so a stray Enter does not stop the program.
    int answer = MessageBoxW(DXUTGetHWND(), text, DXUT_TRACE_CAPTION, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2);
    if (answer == IDYES && DebuggerAttached())
        std::raise(SIGTRAP);
    return hr;
}

// In Windows wide formats %s is wide text and %S narrow; in the C library's they are %ls and %s.
// So "%s" becomes "%ls" and "%S" becomes "%s", while "%5d", "%hs" and "%%" pass unchanged.
std::wstring DXUTPortableWideFormat(const WCHAR* format)
{
    std::wstring out;
    for (const WCHAR* p = format; *p; ++p) {
        out += *p;
        if (*p != L'%')
            continue;
        ++p;
        // wcschr also finds the terminating null, so *p has to be tested first or the scan would
        // run past the end.
        while (*p && std::wcschr(L"-+ #0123456789.*", *p))
            out += *p++;
        bool sized = false;
        while (*p && std::wcschr(L"hlLqjzt", *p)) {
            sized = true;
            out += *p++;
        }
        // A format that ends inside a specifier stops here; the outer loop's ++p would otherwise
        // step over the null.
        if (!*p)
            break;
        if (!sized && (*p == L's' || *p == L'c'))
            out += L'l';
        out += (*p == L'S') ? L's' : (*p == L'C') ? L'c' : *p;
    }
    return out;
}

void DXUTOutputDebugStringW(const WCHAR* format, ...)
{
    if (!format)
        return;
    std::wstring portable = DXUTPortableWideFormat(format);
    WCHAR text[kDebugLineLength];
    // Leaves a valid empty string if the formatting fails before writing anything.
    text[0] = L'\0';
    va_list arguments;
    va_start(arguments, format);
    int written = std::vswprintf(text, kDebugLineLength, portable.c_str(), arguments);
    va_end(arguments);
    // A text too long for the line fails in vswprintf: keep what fitted.
    if (written < 0)
        text[kDebugLineLength - 1] = L'\0';
    OutputDebugStringW(text);
}

HRESULT DXUTFindDXSDKMediaFileCch(WCHAR* dest, int cchDest, const WCHAR* name)
{
    if (!dest || !name || cchDest <= 0)
        return E_INVALIDARG;
    std::wstring prefix;
    // The nearest folder wins: name, then "..\name", then "..\..\name". NativePath is used only
    // for the test, so dest receives the path with its backslashes. A file that is found but does
    // not fit ends the search with E_INVALIDARG.
    for (int level = 0; level <= kMediaSearchParentFolders; ++level) {
        std::wstring candidate = prefix + name;
        if (FileExists(NativePath(candidate.c_str())))
            return CopyPath(dest, cchDest, candidate);
        prefix += L"..\\";
    }
    // Does not depend on the working folder, so a program started from elsewhere still finds files
    // next to itself.
    std::wstring besideProgram = Utf8ToWide(ExecutableFolder().c_str()) + name;
    if (FileExists(NativePath(besideProgram.c_str())))
        return CopyPath(dest, cchDest, besideProgram);
    return DXUTERR_MEDIANOTFOUND;
}
