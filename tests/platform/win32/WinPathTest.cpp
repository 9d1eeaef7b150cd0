/*
 * Checks that backslash paths are turned into native UTF-8 paths and that files can be opened
 * through them. Narrow and wide versions are tested side by side and have to agree. The file test
 * writes to a temporary folder and removes it at the end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "win32/WinPath.h"

TEST(WinPath, BackslashesBecomeSlashesAndNothingElseChanges)
{
    // The doubled slash must survive, since only backslashes are replaced and nothing is tidied
    // up.
    struct Case { const char* path; const char* native; } cases[] = {
        { "Assets\\Effects\\toon.fx", "Assets/Effects/toon.fx" },
        { "Assets\\Recorded Games\\", "Assets/Recorded Games/" },
        { "..//vnh.dll", "..//vnh.dll" },
        { "Assets/UI/DXUTControls.dds", "Assets/UI/DXUTControls.dds" },
        { "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativePath(c.path), c.native) << c.path;
        // Widens the path character by character, which is correct only because these paths are
        // plain ASCII.
        EXPECT_EQ(NativePath(std::wstring(c.path, c.path + std::char_traits<char>::length(c.path)).c_str()), c.native) << c.path;
    }
    EXPECT_EQ(NativePath(L"Assets\\Music\\K\u00F6ln.mp3"), "Assets/Music/K\xC3\xB6ln.mp3");
    // The casts choose between the narrow and the wide overload, which a bare null would leave
    // ambiguous.
    EXPECT_EQ(NativePath((const char*)nullptr), "");
    EXPECT_EQ(NativePath((const wchar_t*)nullptr), "");
}

TEST(WinPath, OpenGameFileFindsBackslashPaths)
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vnh-winpath-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Recorded Games");
    std::string base = dir.string();

    FILE* written = OpenGameFile((base + "\\Recorded Games\\K\xC3\xB6ln.vnp").c_str(), "wb");
    ASSERT_NE(written, nullptr);
    std::fputs("turn 1", written);
    std::fclose(written);
    EXPECT_TRUE(std::filesystem::exists(dir / "Recorded Games" / "K\xC3\xB6ln.vnp"));

    // Opens the file just written through its narrow name, so both overloads must arrive at the
    // same name on disk.
    std::wstring widePath = std::filesystem::path(base).wstring() + L"\\Recorded Games\\K\u00F6ln.vnp";
    FILE* read = OpenGameFile(widePath.c_str(), L"rb");
    ASSERT_NE(read, nullptr);
    // Filled with zeros, so the 6 bytes read are followed by a NUL and can be compared as a
    // string.
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof(text), read), 6u);
    std::fclose(read);
    EXPECT_STREQ(text, "turn 1");

    std::filesystem::remove_all(dir);
}

TEST(WinPath, OpenGameFileRefusesNull)
{
    struct Case { const char* name; FILE* file; } cases[] = {
        { "path", OpenGameFile((const char*)nullptr, "rb") },
        { "mode", OpenGameFile("x", nullptr) },
        { "wide path", OpenGameFile((const wchar_t*)nullptr, L"rb") },
        { "wide mode", OpenGameFile(L"x", nullptr) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.file, nullptr) << c.name;
    // Cleared so that EINVAL can only come from the call below and not from the opens above.
    errno = 0;
    OpenGameFile((const char*)nullptr, "rb");
    EXPECT_EQ(errno, EINVAL);
}
