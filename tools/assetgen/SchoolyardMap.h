#pragma once
// The schoolyard map of one size: the grid of cell codes, the four colours' route points,
// the map-file text, and the checks that make the build fail on an unplayable map.

#include <string>
#include <vector>
#include "core/Types.h"

struct GridCell
{
    int column, row;
};

class SchoolyardMap
{
public:
    enum Code : u8 { kEmpty = 0, kCone = 1, kBall = 2, kHelmet = 7, kCastle = 8, kTree = 9 };
    enum Colour { kRed, kBlue, kGreen, kYellow, kColours };

    // Builds the map with n cells per side (64, 128 or 256): castles, routes, then scenery clear of them.
    explicit SchoolyardMap(int n);

    int Size() const { return m_n; }
    u8 CodeAt(int column, int row) const { return m_codes[size_t(row) * m_n + column]; }
    const std::vector<GridCell>& Route(int colour) const { return m_routes[colour]; }

    // True when the world grid blocks the cell: an object, or a base square outside its gates.
    bool IsBlocked(int column, int row) const;
    // True when the cell is inside one of the two 5 × 5 base squares.
    bool InBase(int column, int row) const;

    // The map file: the digit grid, then "W", then the R, B, G and Y point sections, LF line ends.
    std::string FileText() const;

    // Empty when the map is playable, else what is wrong.
    std::string Problems() const;

private:
    void PlaceRoutes();
    void PlaceScenery();
    void PlaceMirrored(int column, int row, Code code);
    bool ClearOfRoutes(int column, int row, float distance) const;
    bool SegmentConnects(GridCell from, GridCell to) const;

    int m_n;
    std::vector<u8> m_codes;
    std::vector<GridCell> m_routes[kColours];
};
