/*
 * Checks how recordings are named and how a free path for one is found. FormatRecordedGameName is
 * tested with fixed times, since it depends only on the time given. MakeRecordingPath reads the
 * clock and the disk, so its tests run in an empty working folder and set up taken names or a
 * blocked folder there. Paths come back with backslashes, while the checks on disk use forward
 * slashes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ui/RecordedGameName.h"

#include <unistd.h>

namespace {

// Takes calendar numbers as people write them. A tm counts years from 1900 and months from 0, so
// July 2006 is stored as 106 and 6.
std::tm At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Runs in a folder of its own, so that the recordings made stay apart from every other test's.
class InTempFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old folder is kept so that TearDown can step back into it before deleting the test's
        // folder; otherwise the process would stand in a folder that is gone.
        m_old = std::filesystem::current_path();
        m_folder = std::filesystem::temp_directory_path() / ("vnh-names-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_old);
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_old, m_folder;
};

}

TEST(RecordedGameName, TwelveHourClockWithLeadingZeros)
{
    // The hours at the edges matter most: 0 becomes 12 AM, 12 stays 12 but PM, and 13 becomes 01
    // PM. The leading zeros keep each name at the same length.
    struct Case { std::tm at; const char* name; } cases[] = {
        { At(2006, 7, 3, 14, 5, 9), "07-03-2006 02-05-09 PM.vnp" },
        { At(2006, 7, 3, 0, 30, 0), "07-03-2006 12-30-00 AM.vnp" },
        { At(2006, 7, 3, 12, 30, 0), "07-03-2006 12-30-00 PM.vnp" },
        { At(2006, 7, 3, 13, 0, 0), "07-03-2006 01-00-00 PM.vnp" },
        { At(2031, 12, 31, 11, 59, 59), "12-31-2031 11-59-59 AM.vnp" },
        { At(2007, 1, 1, 23, 0, 0), "01-01-2007 11-00-00 PM.vnp" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRecordedGameName(c.at), c.name);
}

using RecordingPath = InTempFolder;

TEST_F(RecordingPath, MissingFolderIsMadeAndTheSameSecondGetsANumber)
{
    ASSERT_FALSE(std::filesystem::exists("Assets"));
    // Three recordings in a row are nearly always within one second; the stems must then differ by " (n)".
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(MakeRecordingPath());
    for (const std::string& path : paths) {
        // The prefix is compared in the path's own form, before the separators are changed for the
        // disk.
        ASSERT_EQ(path.rfind(kRecordedGamesFolder, 0), 0u) << path;
        std::string native = path;
        std::replace(native.begin(), native.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::is_regular_file(native)) << "the name is taken on disk: " << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".vnp");
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[1], paths[2]);
    EXPECT_NE(paths[0], paths[2]);
}

TEST_F(RecordingPath, ATakenNameGetsTheNextNumber)
{
    std::filesystem::create_directories("Assets/Recorded Games");
    const std::string name = MakeRecordedGameName();
    // Cuts off the four characters of ".vnp", because the number goes between the stem and the
    // extension.
    const std::string stem = name.substr(0, name.size() - 4);
    std::ofstream("Assets/Recorded Games/" + name) << "taken";
    std::ofstream("Assets/Recorded Games/" + stem + " (2).vnp") << "taken";
    const std::string path = MakeRecordingPath();
    // The name was made from an earlier reading of the clock. If the second has changed since, the
    // new path has another stem and nothing can be said about its number.
    if (path.find(stem) == std::string::npos)
        GTEST_SKIP() << "the clock passed into the next second";
    EXPECT_EQ(path, std::string(kRecordedGamesFolder) + stem + " (3).vnp");
}

TEST_F(RecordingPath, AFolderThatCannotBeMadeGivesNoPath)
{
    // A file named Assets blocks the first folder of the path. The failure is reported as an empty
    // string, which callers have to check before opening anything.
    std::ofstream("Assets") << "a file where the folder should be";
    EXPECT_EQ(MakeRecordingPath(), "");
}
