/*
 * Writes a whole buffer to disk in one call and appends little-endian fields to such buffers.
 * Every failure it checks ends in Die, which exits with status 1, so callers get no result to
 * test.
 */
#include "tools/assetgen/Files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

void Die(const std::string& message)
{
    std::fprintf(stderr, "assetgen: %s\n", message.c_str());
    std::exit(1);
}

void WriteFileOrDie(const std::string& path, const std::vector<u8>& bytes)
{
    std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        Die("cannot write " + path);
    // An empty buffer counts as written, since fwrite returns 0 for a size of 0.
    bool written = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    // Closing comes first, so it happens even after a failed write, and it reports errors from
    // flushing buffered data.
    if (std::fclose(file) != 0 || !written)
        Die("cannot write " + path);
}

void WriteTextOrDie(const std::string& path, const std::string& text)
{
    WriteFileOrDie(path, std::vector<u8>(text.begin(), text.end()));
}

void PutU16(std::vector<u8>& bytes, u32 v)
{
    bytes.push_back(u8(v));
    bytes.push_back(u8(v >> 8));
}

void PutU32(std::vector<u8>& bytes, u32 v)
{
    PutU16(bytes, v & 0xFFFF);
    PutU16(bytes, v >> 16);
}
