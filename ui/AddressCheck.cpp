/*
 * Narrows the text step by step: length and characters first, then three parts that must each fill
 * the space before their dot, then a looser last part, and finally inet_addr.
 */
#include "ui/AddressCheck.h"

#include "winsock/WinSock2.h"

static const size_t kMaxAddressLength = 15;
static const int kLeadingParts = 3;
static const long kMaxPartValue = 255;

// True when text[start, end) begins with digits worth at most 255; with digitsOnly they must fill it.
static bool ReadPart(const std::string& text, size_t start, size_t end, bool digitsOnly)
{
    size_t digits = start;
    while (digits < end && text[digits] != '.')
        ++digits;
    if (digits == start || (digitsOnly && digits != end))
        return false;
    long value = 0;
    // Stopping once the value passes 255 prevents overflow: 9999 is left at 999 and refused.
    for (size_t i = start; i < digits && value <= kMaxPartValue; ++i)
        value = value * 10 + (text[i] - '0');
    return value <= kMaxPartValue;
}

bool IsValidIP(const std::string& text)
{
    if (text.size() > kMaxAddressLength)
        return false;
    for (char c : text)
        if ((c < '0' || c > '9') && c != '.')
            return false;
    size_t start = 0;
    for (int part = 0; part < kLeadingParts; ++part) {
        const size_t dot = text.find('.', start);
        if (dot == std::string::npos || !ReadPart(text, start, dot, true))
            return false;
        start = dot + 1;
    }
    // The last part may end at another dot, so 1.2.3.4.5 gets past this test and falls to
    // inet_addr.
    if (!ReadPart(text, start, text.size(), false))
        return false;
    return inet_addr(text.c_str()) != INADDR_NONE;
}
