#pragma once
// Names of recorded games: the local time at which a recording starts, "MM-DD-YYYY HH-MM-SS AM.vnp" on a
// 12-hour clock, in the recorded-games folder.

#include <ctime>
#include <string>

// The folder of recorded games, with its closing separator.
extern const char* const kRecordedGamesFolder;

// The file name (no folder) of a recording started at this local time.
std::string FormatRecordedGameName(const std::tm& local);

// The file name of a recording started now.
std::string MakeRecordedGameName();

// The path of a new recording started now: the folder is made when missing, and a name already taken on disk
// gets " (2)", " (3)", ... before ".vnp". The file is created empty, so that no other recording of the same
// second takes the name before this one is written. Empty when the folder or file cannot be made.
std::string MakeRecordingPath();
