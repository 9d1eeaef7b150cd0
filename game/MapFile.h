#pragma once
// The map file's text: a grid of digit codes up to the first "W", then the route points of each colour after
// the letters "R", "B", "G" and "Y". The parser reads only the bytes it is given.

#include "core/Types.h"

#include <array>
#include <cstddef>
#include <vector>

// A route point: column x and row y of the world grid.
struct MapPoint
{
    s32 x = 0;
    s32 y = 0;

    bool operator==(const MapPoint&) const = default;
};

class MapFile
{
public:
    typedef std::vector<std::vector<u32>> CodeTable;            // codes[row][column]
    typedef std::array<std::vector<MapPoint>, 4> PointLists;    // Red, Blue, Green, Yellow

    // Reads size bytes of map text for a grid of side × side cells; codes past the side are ignored.
    void Parse(const u8* bytes, size_t size, u32 side);

    // Returns the codes read, at most side rows of at most side codes; missing ones count as 0.
    const CodeTable& GetCodes() const { return m_codes; }

    // Returns the route points of the four colours; a colour whose section was not found has none.
    const PointLists& GetPoints() const { return m_points; }

    // Returns how many colour sections were found, in colour order (0 to 4).
    u32 GetSectionCount() const { return m_sectionCount; }

private:
    size_t ParseGrid(const u8* bytes, size_t size, u32 side);
    void ParseSections(const u8* bytes, size_t size, size_t from);
    static void ParseSection(const u8* bytes, size_t size, size_t start, size_t end, std::vector<MapPoint>& points);

    CodeTable m_codes;
    PointLists m_points;
    u32 m_sectionCount = 0;
};
