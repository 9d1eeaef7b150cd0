#pragma once
// The dotted-quad test of a server address typed by the user.

#include <string>

// True for four decimal parts of 0 to 255 separated by dots, at most 15 characters, that the platform's
// address conversion accepts (which refuses 255.255.255.255 and a fifth part).
bool IsValidIP(const std::string& text);
