/*
 * Searches a small folder tree with Windows-style patterns and compares the names, sizes,
 * attributes and error codes that come back. The fixture builds the tree in the temporary folder
 * and makes it the current directory, because the patterns are relative. List runs a whole search
 * from the first find to the close, while the failure tests call the functions directly to read
 * the error code. The wildcard matcher is also tested alone, without files.
 */
#include "win32/WinFileSearch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "win32/WinError.h"
#include "win32/WinText.h"

namespace {

namespace fs = std::filesystem;

// A folder of music-like files whose names differ in case, with a subfolder and a hidden file.
class WinFileSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test runs that go on at the same time out of each other's folders.
        m_root = fs::temp_directory_path() / ("vnh-find-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "Music" / "Playlists");
        for (const char* name : { "b.mp3", "A.MP3", "c.Mp3", "a.wav", "notes.txt", ".hidden.mp3", "mp3" })
            std::fclose(std::fopen((m_root / "Music" / name).c_str(), "w"));
        // Writes b.mp3 again with 5 bytes, so that one file has a size to check; the others stay
        // empty.
        std::FILE* sized = std::fopen((m_root / "Music" / "b.mp3").c_str(), "w");
        std::fputs("12345", sized);
        std::fclose(sized);
        m_oldDir = fs::current_path();
        fs::current_path(m_root);
    }

    void TearDown() override
    {
        // Goes back first, so the process isn't left standing in a deleted folder.
        fs::current_path(m_oldDir);
        fs::remove_all(m_root);
    }

    // Returns an empty list when the search can't start, so a missing folder and a pattern without
    // matches look the same here.
    static std::vector<std::wstring> List(const wchar_t* pattern)
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW(pattern, &data);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        // The first find has already filled data with a match, so the name is taken before asking
        // for the next.
        do
            names.push_back(data.cFileName);
        while (FindNextFileW(search, &data));
        // Read before FindClose, which could change the last error.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    fs::path m_root, m_oldDir;
};

TEST_F(WinFileSearchTest, BackslashPatternsMatchWithoutCaseInNameOrder)
{
    // The order ignores case: A.MP3 comes before a.wav because m sorts before w. The pattern ?.*
    // needs exactly one character before the dot, which leaves out .hidden.mp3, notes.txt and mp3.
    // Only *mp3 without the dot finds the file named mp3. The plain * lists the subfolder too, but
    // no "." or ".." entries.
    struct Case { const wchar_t* pattern; std::vector<std::wstring> names; } cases[] = {
        { L"Music\\*.mp3", { L".hidden.mp3", L"A.MP3", L"b.mp3", L"c.Mp3" } },
        { L"Music\\*.WAV", { L"a.wav" } },
        { L"Music\\?.*", { L"A.MP3", L"a.wav", L"b.mp3", L"c.Mp3" } },
        { L"Music\\*", { L".hidden.mp3", L"A.MP3", L"a.wav", L"b.mp3", L"c.Mp3", L"mp3", L"notes.txt", L"Playlists" } },
        { L"Music\\*mp3", { L".hidden.mp3", L"A.MP3", L"b.mp3", L"c.Mp3", L"mp3" } },
        { L"Music\\Playlists\\*.m3u", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(List(c.pattern), c.names) << WideToUtf8(c.pattern);
}

TEST_F(WinFileSearchTest, RecordsSizeAndFolders)
{
    WIN32_FIND_DATAW data;
    // A name without wildcards is looked up without regard to case, and the record holds the
    // spelling on disk.
    HANDLE search = FindFirstFileW(L"Music\\b.MP3", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(data.cFileName), L"b.mp3");
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);

    search = FindFirstFileW(L"Music\\playlists", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);
}

TEST_F(WinFileSearchTest, FailuresSayWhy)
{
    WIN32_FIND_DATAW data;
    // The folder exists but nothing in it matches, which is a different error from a folder that
    // is missing, as below.
    EXPECT_EQ(FindFirstFileW(L"Music\\*.vnp", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(L"Missing\\*.vnp", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(Wildcard, MatchesLikeWindows)
{
    // The pattern has to use up the whole name, so a*b*c fails on aXbYcZ because of the Z left
    // over. In aXbYbZc the second star covers YbZ. A star may stand for nothing, a question mark
    // may not.
    struct Case { const wchar_t* pattern; const wchar_t* name; bool matches; } cases[] = {
        { L"*.vnp", L"12-01-2026 03-04-05 PM.vnp", true }, { L"*.vnp", L"game.vnpx", false },
        { L"*.vnp", L"GAME.VNP", true }, { L"a*b*c", L"aXbYbZc", true }, { L"a*b*c", L"aXbYcZ", false },
        { L"?", L"", false }, { L"*", L"", true }, { L"", L"x", false }, { L"**x", L"abx", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << WideToUtf8(c.pattern) << " " << WideToUtf8(c.name);
}

}
