#pragma once
// Names of music files and playlists.

#include <string>

// Returns the last three characters of path, or "" when it is shorter or null.
std::string GetExtension(const char* path);

// Sets out to the widened text after the last folder separator ('\' or '/'); false when there is none.
bool FileNameOfPath(const std::string& path, std::wstring& out);

// True when the extension of path is "m3u" in any case.
bool IsPlaylistName(const char* path);
