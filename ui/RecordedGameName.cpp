/*
 * Turns the local time into a file name and claims that name on disk. MakeRecordingPath makes the
 * folders, then tries the plain name and numbered ones until an exclusive create succeeds, so a
 * returned path names a file that already exists and is empty. An empty string means that a folder
 * or file could not be made, or that the numbers ran out.
 */
#include "ui/RecordedGameName.h"

#include "win32/WinPath.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const kRecordedGamesFolder = "Assets\\Recorded Games\\";

namespace {

const char* const kExtension = ".vnp";
const int kHoursPerHalfDay = 12;
const int kFirstYear = 1900;
// Beyond this many recordings of one second the folder is taken to be unwritable rather than full.
const int kMaxSameSecond = 100;
const mode_t kFolderMode = 0755, kFileMode = 0644;

std::string TwoDigits(int value)
{
    char text[4];
    snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

bool MakeFolder(const std::string& folder)
{
    // mkdir makes one level only, so a parent folder has to be made before its child.
    return mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST;
}

// Creates the file only when no file of that name exists; false, with errno, otherwise.
bool ReserveFile(const std::string& path)
{
    // O_EXCL makes the existence test and the creation one step, so two recordings cannot both
    // claim a name.
    const int fd = open(NativePath(path.c_str()).c_str(), O_WRONLY | O_CREAT | O_EXCL, kFileMode);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

}

std::string FormatRecordedGameName(const std::tm& local)
{
    // Hours 0 and 12 both leave remainder 0 and are written as 12; 15 becomes 03 with PM.
    const int hour = local.tm_hour % kHoursPerHalfDay == 0 ? kHoursPerHalfDay : local.tm_hour % kHoursPerHalfDay;
    return TwoDigits(local.tm_mon + 1) + "-" + TwoDigits(local.tm_mday) + "-" +
           std::to_string(local.tm_year + kFirstYear) + " " + TwoDigits(hour) + "-" + TwoDigits(local.tm_min) +
           "-" + TwoDigits(local.tm_sec) + (local.tm_hour < kHoursPerHalfDay ? " AM" : " PM") + kExtension;
}

std::string MakeRecordedGameName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    return FormatRecordedGameName(local);
}

std::string MakeRecordingPath()
{
    const std::string folder = kRecordedGamesFolder;
    if (!MakeFolder(NativePath("Assets")) || !MakeFolder(NativePath(folder.c_str())))
        return "";
    const std::string name = MakeRecordedGameName();
    const std::string stem = folder + name.substr(0, name.size() - std::char_traits<char>::length(kExtension));
    // Copy 1 is the plain name, so the first suffix is " (2)". Only a taken name moves on to the
    // next number.
    for (int copy = 1; copy <= kMaxSameSecond; ++copy) {
        const std::string path = copy == 1 ? folder + name : stem + " (" + std::to_string(copy) + ")" + kExtension;
        if (ReserveFile(path))
            return path;
        if (errno != EEXIST)
            return "";
    }
    return "";
}
