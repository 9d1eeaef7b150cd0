#pragma once
// The built run folder as the asset tests see it: the manifest, the archive's own entry list, entry bytes
// through the game's archive reader, and files of Assets/.

#include "core/ResourceArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace built {

inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::string ArchivePath() { return std::string(VNH_RUN_DIR) + "/vnh.dll"; }

inline std::string RunFile(const std::string& relative) { return ReadFile(std::string(VNH_RUN_DIR) + "/" + relative); }

// Every entry name the manifest lists.
inline std::set<std::string> ManifestNames()
{
    std::set<std::string> names;
    std::ifstream manifest(std::string(VNH_SOURCE_DIR) + "/assets/manifest.txt");
    for (std::string line; std::getline(manifest, line);)
        if (!line.empty())
            names.insert(line);
    return names;
}

inline u32 Le32(const std::string& bytes, size_t at)
{
    return u32(u8(bytes[at])) | u32(u8(bytes[at + 1])) << 8 | u32(u8(bytes[at + 2])) << 16 | u32(u8(bytes[at + 3])) << 24;
}

inline u32 Le16(const std::string& bytes, size_t at) { return u32(u8(bytes[at])) | u32(u8(bytes[at + 1])) << 8; }

// The names of the central directory, walked from the end record in the last 22 bytes; empty when damaged.
inline std::set<std::string> ZipEntryNames(const std::string& zip)
{
    const u32 kEndSignature = 0x06054B50, kEntrySignature = 0x02014B50;
    std::set<std::string> names;
    if (zip.size() < 22 || Le32(zip, zip.size() - 22) != kEndSignature)
        return names;
    size_t at = Le32(zip, zip.size() - 22 + 16);
    for (u32 i = 0, count = Le16(zip, zip.size() - 22 + 8); i < count; ++i) {
        if (at + 46 > zip.size() || Le32(zip, at) != kEntrySignature)
            return {};
        u32 nameLength = Le16(zip, at + 28), extra = Le16(zip, at + 30), comment = Le16(zip, at + 32);
        names.insert(zip.substr(at + 46, nameLength));
        at += 46 + nameLength + extra + comment;
    }
    return names;
}

// Opens the built archive as the game's archive once per test program.
inline ResourceArchive& Archive()
{
    static bool opened = ResourceArchive::Instance()->Open(ArchivePath().c_str());
    EXPECT_TRUE(opened) << ArchivePath();
    return *ResourceArchive::Instance();
}

// A copy of the entry's bytes as the game reads them; empty when the archive lacks it.
inline std::string Entry(const std::string& name)
{
    u32 size = 0;
    u8* bytes = Archive().GetFile(name.c_str(), &size);
    return bytes ? std::string(reinterpret_cast<char*>(bytes), size) : std::string();
}

} // namespace built
