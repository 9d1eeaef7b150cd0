#pragma once
// The game's paths use backslashes ("Assets\Effects\toon.fx"); the file system wants '/'. Everything else in
// a path, case included, is left as it is.

#include <cstdio>
#include <string>

// Returns the path with every backslash turned into '/'; null gives "".
std::string NativePath(const char* path);

// Returns the wide path as UTF-8 with every backslash turned into '/'; null gives "".
std::string NativePath(const wchar_t* path);

// fopen of the native form of path; null path or mode gives null with errno EINVAL.
FILE* OpenGameFile(const char* path, const char* mode);

// OpenGameFile for a wide path and mode.
FILE* OpenGameFile(const wchar_t* path, const wchar_t* mode);
