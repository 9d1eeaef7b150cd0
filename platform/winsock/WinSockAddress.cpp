#include "winsock/WinSock2.h"

#include <cstdio>

namespace {

const int kMaxParts = 4;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads one part of a dotted address in C notation (0x hex, leading 0 octal, else decimal); false when
// there are no digits, a digit does not belong to the base, or the value passes 32 bits.
bool ReadPart(const char*& text, uint32_t& value)
{
    uint32_t base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    } else if (text[0] == '0') {
        base = 8;
    }
    uint64_t total = 0;
    int digits = 0;
    for (;; ++text, ++digits) {
        char c = *text;
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            break;
        if (digit >= base)
            return false;
        total = total * base + digit;
        if (total > 0xFFFFFFFFu)
            return false;
    }
    value = uint32_t(total);
    return digits > 0;
}

}

uint32_t inet_addr(const char* text)
{
    if (!text)
        return INADDR_NONE;
    uint32_t parts[kMaxParts] = {};
    int count = 0;
    for (;;) {
        if (count == kMaxParts || !ReadPart(text, parts[count]))
            return INADDR_NONE;
        ++count;
        if (*text != '.')
            break;
        ++text;
    }
    if (*text != '\0' && !IsBlank(*text))
        return INADDR_NONE;
    // Every part but the last is one byte; the last fills the bytes that remain.
    uint32_t host = 0;
    for (int i = 0; i < count - 1; ++i) {
        if (parts[i] > 0xFF)
            return INADDR_NONE;
        host |= parts[i] << (24 - 8 * i);
    }
    int lastBits = 32 - 8 * (count - 1);
    uint32_t last = parts[count - 1];
    if (lastBits < 32 && last >> lastBits)
        return INADDR_NONE;
    host |= last;
    return htonl(host);
}

char* inet_ntoa(in_addr address)
{
    thread_local char text[16];
    snprintf(text, sizeof text, "%u.%u.%u.%u", address.S_un.S_un_b.s_b1, address.S_un.S_un_b.s_b2,
             address.S_un.S_un_b.s_b3, address.S_un.S_un_b.s_b4);
    return text;
}
