#pragma once
// Reads the track paths of an m3u playlist: one per line, '#' lines (the extended-m3u header and track
// information) and blank lines skipped, CR and surrounding blanks trimmed, backslashes turned into '/'.
// A line of kMaxLineLength characters or more is skipped whole rather than cut into a different path.

#include <cstdio>
#include <string>

class PlaylistReader
{
public:
    static const size_t kMaxLineLength = 511;

    // Opens path when it is a regular file (a FIFO or a device would block the game).
    explicit PlaylistReader(const char* path);
    ~PlaylistReader();

    PlaylistReader(const PlaylistReader&) = delete;
    PlaylistReader& operator=(const PlaylistReader&) = delete;

    // True when the playlist could be opened.
    bool IsOpen() const { return m_file != nullptr; }

    // Sets path to the next track path; false at the end of the file.
    bool Next(std::string& path);

private:
    bool ReadLine(std::string& line, bool& tooLong);

    FILE* m_file = nullptr;
};
