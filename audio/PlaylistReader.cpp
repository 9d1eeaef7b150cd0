/*
 * Opens the playlist in the constructor and hands out one path per call: Next pulls raw lines from
 * ReadLine until one holds a path, and a null m_file marks a failed open.
 */
#include "audio/PlaylistReader.h"

#include "win32/WinPath.h"

#include <sys/stat.h>

namespace {

const char* const kBlanks = " \t\r";

}

PlaylistReader::PlaylistReader(const char* path)
{
    if (!path)
        return;
    struct stat info;
    if (stat(NativePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    m_file = OpenGameFile(path, "r");
}

PlaylistReader::~PlaylistReader()
{
    if (m_file)
        std::fclose(m_file);
}

bool PlaylistReader::Next(std::string& path)
{
    std::string line;
    bool tooLong = false;
    if (!m_file)
        return false;
    while (ReadLine(line, tooLong)) {
        if (tooLong)
            continue;
        size_t first = line.find_first_not_of(kBlanks);
        if (first == std::string::npos || line[first] == '#')
            continue;
        // For two spaces, "x.mp3" and a tab, first is 2 and the last non-blank is 6, giving length
        // 5.
        path = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
        return true;
    }
    return false;
}

// Reads one line without its line end, keeping at most kMaxLineLength characters of it.
bool PlaylistReader::ReadLine(std::string& line, bool& tooLong)
{
    line.clear();
    tooLong = false;
    // Only an end of file before any character ends the reading, so a blank line or an
    // unterminated last line still counts.
    int c = std::fgetc(m_file);
    if (c == EOF)
        return false;
    for (; c != EOF && c != '\n'; c = std::fgetc(m_file)) {
        if (line.size() < kMaxLineLength)
            line.push_back(char(c));
        else
            tooLong = true;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Tested after the CR is dropped: 510 characters plus CR pass, 511 do not.
    if (line.size() >= kMaxLineLength)
        tooLong = true;
    return true;
}
