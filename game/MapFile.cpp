#include "game/MapFile.h"

#include <climits>

namespace {

const u8 kColourLetters[4] = { 'R', 'B', 'G', 'Y' };

// A section's first point follows its letter and the letter's line break.
const size_t kSectionHeader = 2;

// Returns the position of the first byte c in [from, end), or end.
size_t Find(const u8* bytes, size_t from, size_t end, u8 c)
{
    for (size_t i = from; i < end; ++i)
        if (bytes[i] == c)
            return i;
    return end;
}

bool IsBlank(u8 c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Converts [begin, end) as a signed decimal number: leading blanks and a sign, then digits; the first other
// byte ends it. No digits give 0; values beyond the s32 range are clamped to it.
s32 ParseInt(const u8* bytes, size_t begin, size_t end)
{
    size_t i = begin;
    while (i < end && IsBlank(bytes[i]))
        ++i;
    bool negative = false;
    if (i < end && (bytes[i] == '+' || bytes[i] == '-'))
        negative = bytes[i++] == '-';
    s64 magnitude = 0;
    for (; i < end && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (bytes[i] - '0');
        if (magnitude > s64(INT_MAX) + 1)
            magnitude = s64(INT_MAX) + 1;
    }
    const s64 value = negative ? -magnitude : magnitude;
    return value > INT_MAX ? INT_MAX : s32(value);
}

}

void MapFile::Parse(const u8* bytes, size_t size, u32 side)
{
    m_codes.clear();
    for (std::vector<MapPoint>& points : m_points)
        points.clear();
    m_sectionCount = 0;
    const size_t gridEnd = ParseGrid(bytes, size, side);
    ParseSections(bytes, size, gridEnd);
}

// Reads the grid lines whose line feed lies before the first "W"; returns the position after the last of them.
size_t MapFile::ParseGrid(const u8* bytes, size_t size, u32 side)
{
    const size_t gridEnd = Find(bytes, 0, size, 'W');
    size_t pos = 0;
    for (;;) {
        const size_t lineEnd = Find(bytes, pos, gridEnd, '\n');
        if (lineEnd == gridEnd)
            break;
        if (m_codes.size() < side) {
            std::vector<u32>& row = m_codes.emplace_back();
            for (size_t i = pos; i < lineEnd && row.size() < side; ++i)
                row.push_back(bytes[i] >= '0' && bytes[i] <= '9' ? u32(bytes[i] - '0') : 0);
        }
        pos = lineEnd + 1;
    }
    return pos;
}

// Each section runs from two bytes after its letter to the next colour's letter (Yellow's to the end); a letter
// that is missing ends the reading, so the section before it, which has no end, is not read either.
void MapFile::ParseSections(const u8* bytes, size_t size, size_t from)
{
    size_t letter = Find(bytes, from, size, kColourLetters[0]);
    if (letter == size)
        return;
    for (u32 colour = 0; colour < 4; ++colour) {
        const bool last = colour == 3;
        const size_t next = last ? size : Find(bytes, letter, size, kColourLetters[colour + 1]);
        if (!last && next == size)
            return;
        ParseSection(bytes, size, letter + kSectionHeader, next, m_points[colour]);
        m_sectionCount = colour + 1;
        letter = next;
    }
}

// Reads lines "row,column" while the position lies before the section's end; the numbers themselves may run
// past it, as the format reads each up to its comma or line feed.
void MapFile::ParseSection(const u8* bytes, size_t size, size_t start, size_t end, std::vector<MapPoint>& points)
{
    size_t pos = start;
    while (pos < end) {
        const size_t comma = Find(bytes, pos, size, ',');
        if (comma == size)
            return;
        const size_t lineEnd = Find(bytes, comma + 1, size, '\n');
        MapPoint point;
        point.y = ParseInt(bytes, pos, comma);
        point.x = ParseInt(bytes, comma + 1, lineEnd);
        points.push_back(point);
        pos = lineEnd + 1;
    }
}
