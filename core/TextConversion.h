#pragma once
// Text between the 8-bit system code page (UTF-8 here) and wide strings. Each conversion works in a buffer
// of kConversionBufferSize characters and fails rather than cut a text that does not fit.

#include <cstddef>
#include <string>

const int kConversionBufferSize = 2000;

// Converts in to 8-bit text; false, with out unchanged, when it does not fit the work buffer.
bool WideToAnsi(std::string& out, const std::wstring& in);

// Converts in to a wide string; false, with out unchanged, when it does not fit the work buffer.
bool AnsiToWide(std::wstring& out, const std::string& in);

// Returns in as a wide string, or the conversion error text when the result exceeds 1999 characters.
std::wstring StringToWide(const std::string& in);

// StringToWide of a terminated string; null converts to an empty string.
std::wstring CStrToWide(const char* in);

// The number of bytes of the terminated 8-bit text, at most maxBytes, that end on a whole character: a cut
// into a fixed field never leaves half a character.
size_t WholeCharacterLength(const char* text, size_t maxBytes);
