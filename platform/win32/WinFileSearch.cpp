/*
 * Reads, filters and sorts a whole folder when a search starts, so the later calls only step
 * through a stored list. FindFirstFileW splits the pattern into folder and name part, collects the
 * matching entries and hands out the first. Its handle is a heap FileSearch, whose index
 * FindNextFileW advances and which FindClose deletes. Files added or removed after the start do
 * not change the results.
 */
#include "win32/WinFileSearch.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "win32/WinError.h"
#include "win32/WinPath.h"
#include "win32/WinText.h"

namespace {

// Seconds between the FILETIME epoch (1601) and the Unix one, and FILETIME's 100 ns ticks per second.
const ULONGLONG kEpochDifferenceSeconds = 11644473600ull;
const ULONGLONG kTicksPerSecond = 10000000ull;

// The snapshot behind a handle; next indexes the record to hand out next, so it is 1 once
// FindFirstFileW returns.
struct FileSearch {
    std::vector<WIN32_FIND_DATAW> matches;
    size_t next = 0;
};

wchar_t Fold(wchar_t c)
{
    return wchar_t(std::towlower(wint_t(c)));
}

bool FoldedLess(const std::wstring& a, const std::wstring& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return Fold(x) < Fold(y); });
}

FILETIME FileTime(time_t seconds)
{
    // The epoch shift is in seconds, so it is added before scaling: Unix second 0 becomes
    // 116444736000000000 ticks.
    ULONGLONG ticks = (ULONGLONG(seconds) + kEpochDifferenceSeconds) * kTicksPerSecond;
    return FILETIME{ DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32) };
}

// Fills the record of one directory entry; false when the name does not fit cFileName.
bool Describe(const std::string& folder, const std::string& name, WIN32_FIND_DATAW* data)
{
    std::wstring wideName = Utf8ToWide(name.c_str());
    // A name may have at most MAX_PATH - 1 characters, as the zeroed record must keep one for the
    // terminator.
    if (wideName.size() >= MAX_PATH)
        return false;
    *data = WIN32_FIND_DATAW{};
    std::copy(wideName.begin(), wideName.end(), data->cFileName);
    struct stat info = {};
    // stat follows symbolic links: a link to a folder counts as a folder, and a dangling link is
    // left out.
    if (stat((folder + "/" + name).c_str(), &info) != 0)
        return false;
    bool directory = S_ISDIR(info.st_mode);
    data->dwFileAttributes = directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (name[0] == '.')
        data->dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    // A 5 GiB file is stored as high 1 and low 1073741824.
    ULONGLONG size = directory ? 0 : ULONGLONG(info.st_size);
    data->nFileSizeHigh = DWORD(size >> 32);
    data->nFileSizeLow = DWORD(size & 0xFFFFFFFFu);
    data->ftCreationTime = FileTime(info.st_ctime);
    data->ftLastAccessTime = FileTime(info.st_atime);
    data->ftLastWriteTime = FileTime(info.st_mtime);
    return true;
}

}

bool MatchesWildcard(const wchar_t* pattern, const wchar_t* name)
{
    // Greedy match with one backtrack point: the last '*' seen.
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*name) {
        if (*pattern == L'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == L'?' || (*pattern && Fold(*pattern) == Fold(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // On a mismatch the last star takes one more character and the rest is tried again.
            // With "*.mp3" and "a.b.mp3", the first dot matches but 'b' fails against 'm', so the
            // star grows to "a.b" and the second dot fits.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing; anything else left over means the name was too short, as with
    // "a?" and "a".
    while (*pattern == L'*')
        ++pattern;
    return *pattern == L'\0';
}

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = NativePath(pattern);
    size_t slash = path.rfind('/');
    std::string folder(".");
    if (slash != std::string::npos)
        folder.assign(path, 0, slash);
    std::wstring namePattern = Utf8ToWide(path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
    if (folder.empty())
        folder.assign(1, '/');

    DIR* directory = opendir(folder.c_str());
    if (!directory) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    FileSearch* search = new FileSearch;
    while (dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        // Windows lists "." and ".." too; nothing here wants them.
        if (name == "." || name == "..")
            continue;
        WIN32_FIND_DATAW found;
        // Describe must run first, as it fills the cFileName that is then matched.
        if (Describe(folder, name, &found) && MatchesWildcard(namePattern.c_str(), found.cFileName))
            search->matches.push_back(found);
    }
    closedir(directory);
    std::sort(search->matches.begin(), search->matches.end(),
              [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
                  std::wstring left = a.cFileName, right = b.cFileName;
                  // Names equal but for case, such as "A.txt" and "a.txt", are ordered by exact
                  // comparison, so the result does not depend on readdir's order.
                  return FoldedLess(left, right) || (!FoldedLess(right, left) && left < right);
              });
    if (search->matches.empty()) {
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = search->matches[search->next++];
    return search;
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data)
{
    FileSearch* search = static_cast<FileSearch*>(handle);
    if (!search || handle == INVALID_HANDLE_VALUE || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (search->next >= search->matches.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = search->matches[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<FileSearch*>(handle);
    return TRUE;
}
