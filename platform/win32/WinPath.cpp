/*
 * Turns game paths into narrow strings with forward slashes and opens files through them. Both
 * OpenGameFile overloads test for null before converting, because NativePath would turn a null
 * path into an empty one.
 */
#include "win32/WinPath.h"

#include <algorithm>
#include <cerrno>

#include "win32/WinText.h"

namespace {

std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}

std::string NativePath(const char* path)
{
    return path ? Slashed(path) : std::string();
}

std::string NativePath(const wchar_t* path)
{
    return Slashed(WideToUtf8(path));
}

FILE* OpenGameFile(const char* path, const char* mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(NativePath(path).c_str(), mode);
}

FILE* OpenGameFile(const wchar_t* path, const wchar_t* mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    // Both temporary strings live until fopen returns, so their c_str pointers stay valid.
    return std::fopen(NativePath(path).c_str(), WideToUtf8(mode).c_str());
}
