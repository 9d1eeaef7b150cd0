/*
 * Finds a file by trying a name in the working folder and then in its parents, and keeps the one
 * open stream, closed on reopening or destruction, for measuring and positioned reads.
 */
#include "core/FileHandle.h"

#include <sys/stat.h>

#include <climits>

#include "win32/WinPath.h"

FileHandle::FileHandle(const char* name)
{
    if (name && *name)
        Open(name);
}

FileHandle::~FileHandle()
{
    Close();
}

bool FileHandle::Open(const char* name)
{
    Close();
    std::string candidate = name ? name : "";
    for (int level = 0; level <= kParentLevels; ++level) {
        if (OpenExact(candidate))
            return true;
        // Up to eight paths are tried: "a.bin", "..//a.bin", "..//..//a.bin" and so on to seven
        // prefixes.
        candidate = "..//" + candidate;
    }
    std::puts("file open error");
    return false;
}

bool FileHandle::OpenExact(const std::string& path)
{
    if (m_file)
        std::fclose(m_file);
    m_file = OpenGameFile(path.c_str(), "rb");
    // fopen takes folders here as well; a folder of the archive's name must not end the search.
    struct stat status;
    if (m_file && (fstat(fileno(m_file), &status) != 0 || !S_ISREG(status.st_mode))) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_foundPath = m_file ? path : std::string();
    return m_file != nullptr;
}

void FileHandle::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_foundPath.clear();
}

u64 FileHandle::Length()
{
    if (!m_file || std::fseek(m_file, 0, SEEK_END) != 0)
        return 0;
    long length = std::ftell(m_file);
    std::rewind(m_file);
    return length > 0 ? u64(length) : 0;
}

bool FileHandle::ReadAt(u64 offset, void* dst, size_t count)
{
    // fseek takes a long, so a larger offset is refused before the cast could change it.
    if (!m_file || offset > u64(LONG_MAX) || std::fseek(m_file, long(offset), SEEK_SET) != 0)
        return false;
    // On a short read, dst may already hold part of the data.
    return std::fread(dst, 1, count, m_file) == count;
}
