#pragma once
// The chat list box of the lobby and the game: lines oldest first, the newest selected.

#include <string>

class CDXUTListBox;

// The chat list shows at most this many lines; older ones are dropped as new ones come.
const int kChatListLines = 300;

// Appends a line, dropping the oldest when the list is full, and selects the new last line.
void AppendChatLine(CDXUTListBox* list, const std::wstring& line);
