#pragma once
// An archive file opened for reading, found in the working folder or in one of its seven parent folders.

#include <cstdio>
#include <string>

#include "core/Types.h"

class FileHandle
{
public:
    // Opens name with the parent-folder search when it is not empty.
    explicit FileHandle(const char* name = "");

    // Closes the file.
    ~FileHandle();

    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Opens name, else "..//" + name, up to seven copies of "..//"; prints "file open error" when none opens.
    bool Open(const char* name);

    // Opens exactly this path, a regular file, without the search and without a message.
    bool OpenExact(const std::string& path);

    // Closes the file and forgets its path.
    void Close();

    // The open file, or null.
    FILE* File() const { return m_file; }

    // The path that actually opened, with its "..//" prefixes; empty while closed.
    const std::string& FoundPath() const { return m_foundPath; }

    // The file's length in bytes, or 0 when it cannot be measured; leaves the position at the start.
    u64 Length();

    // Reads count bytes at offset into dst; false unless every byte was read.
    bool ReadAt(u64 offset, void* dst, size_t count);

private:
    static const int kParentLevels = 7;

    FILE* m_file = nullptr;
    std::string m_foundPath;
};
