#include "core/TextConversion.h"

#include <climits>
#include <cstring>

#include "win32/WinText.h"

namespace {

const wchar_t kConversionError[] = L"ERROR: Could not convert from ANSI string to Wide string";

}

bool WideToAnsi(std::string& out, const std::wstring& in)
{
    char buffer[kConversionBufferSize];
    if (WideCharToMultiByte(CP_ACP, 0, in.c_str(), -1, buffer, kConversionBufferSize, nullptr, nullptr) == 0)
        return false;
    // The result carries its terminator, so this zero can only land on it and never splits a character.
    buffer[kConversionBufferSize - 1] = '\0';
    out = buffer;
    return true;
}

bool AnsiToWide(std::wstring& out, const std::string& in)
{
    wchar_t buffer[kConversionBufferSize];
    if (MultiByteToWideChar(CP_ACP, 0, in.c_str(), -1, buffer, kConversionBufferSize) == 0)
        return false;
    buffer[kConversionBufferSize - 1] = L'\0';
    out = buffer;
    return true;
}

std::wstring StringToWide(const std::string& in)
{
    // The conversion refuses a zero length; an empty text is no error.
    if (in.empty())
        return std::wstring();
    if (in.size() > INT_MAX)
        return kConversionError;
    // Like the other conversions, whose buffer's last character is the terminator, at most 1999 characters.
    wchar_t buffer[kConversionBufferSize];
    int count = MultiByteToWideChar(CP_THREAD_ACP, MB_PRECOMPOSED | MB_USEGLYPHCHARS, in.data(), (int)in.size(),
                                    buffer, kConversionBufferSize - 1);
    if (count == 0)
        return kConversionError;
    return std::wstring(buffer, count);
}

std::wstring CStrToWide(const char* in)
{
    return StringToWide(in ? in : "");
}

// A UTF-8 lead byte tells the length of its sequence; continuation bytes are 10xxxxxx.
static size_t SequenceLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

size_t WholeCharacterLength(const char* text, size_t maxBytes)
{
    const size_t length = strnlen(text, maxBytes);
    size_t lead = length;
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return length;
    --lead;
    return lead + SequenceLength(static_cast<unsigned char>(text[lead])) > length ? lead : length;
}
