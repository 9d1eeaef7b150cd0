/*
 * Builds a point-symmetric map in a fixed order: castles, then routes, then scenery, which needs
 * the other two in place to keep clear of them. Positions are drawn on a 128 grid and scaled to
 * the wanted size, and half of the layout is made by mirroring the other half. IsBlocked then
 * turns the codes and base squares into walkability, which the breadth-first search in
 * SegmentConnects uses. Problems runs the checks on the finished map, and FileText writes it out.
 */
#include "tools/assetgen/SchoolyardMap.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include "tools/assetgen/Random.h"

namespace
{
const int kDesignSize = 128;            // the routes and scenery are drawn for the 128 map and scaled
const int kBaseHalf = 2;                // a base is the 5 × 5 square around its centre
const float kSceneryClearance = 4.0f;   // cells between scenery and any route line
const u32 kScenerySeed = 1234567u;

// Red's route from its base gate at (125, 125) to Blue's base (2, 2): column, row on the 128 map.
// Blue's route is its point mirror; Green and Yellow likewise.
const GridCell kRedRoute[] = {
    { 122, 125 }, { 110, 123 }, { 104, 106 }, { 100, 88 }, { 106, 72 }, { 98, 56 },
    { 82, 42 },   { 62, 34 },   { 42, 26 },   { 26, 16 },  { 10, 6 },   { 4, 2 },
};
const GridCell kGreenRoute[] = {
    { 125, 122 }, { 120, 108 }, { 122, 90 }, { 116, 70 }, { 118, 50 }, { 110, 32 }, { 94, 20 },
    { 74, 14 },   { 54, 12 },   { 34, 12 },  { 18, 12 },  { 6, 10 },   { 2, 4 },
};

const int kCornerReach = 12;   // route points this close to a base keep their place relative to it

// A design point on an n map: points near a base keep their offset from its corner, so gates and the
// computer player's build area stay where they are; the points between are scaled.
GridCell Scale(GridCell design, int n)
{
    // Both coordinates must be within reach: (10, 6) is kept as it is, while (26, 16) is scaled.
    bool nearCorner = std::max(design.column, design.row) <= kCornerReach;
    bool nearFarCorner = std::min(design.column, design.row) >= kDesignSize - 1 - kCornerReach;
    if (nearCorner)
        return design;
    // Keeps the distance to the far edges: (122, 125) is 6 and 3 cells from 128, so on a 64 map it
    // becomes (58, 61).
    if (nearFarCorner)
        return { n - (kDesignSize - design.column), n - (kDesignSize - design.row) };
    // Ordinary points scale in proportion, rounded to the nearest cell: (104, 106) becomes (52,
    // 53) on a 64 map.
    auto scaled = [&](int v) { return int(std::lround(v * double(n) / kDesignSize)); };
    return { scaled(design.column), scaled(design.row) };
}

float DistanceToSegment(float x, float y, GridCell a, GridCell b)
{
    float dx = float(b.column - a.column), dy = float(b.row - a.row);
    // Projects the point onto the segment, with t clamped to 0..1 so that beyond either end the
    // distance is to that end. The floor of 1 under the division only matters when both ends are
    // the same cell; distinct cells are at least 1 apart.
    float t = std::clamp(((x - a.column) * dx + (y - a.row) * dy) / std::max(dx * dx + dy * dy, 1.0f), 0.0f, 1.0f);
    float ex = a.column + t * dx - x, ey = a.row + t * dy - y;
    return std::sqrt(ex * ex + ey * ey);
}
}

SchoolyardMap::SchoolyardMap(int n) : m_n(n), m_codes(size_t(n) * n, kEmpty)
{
    // Cells are stored row by row, at row × n + column, as CodeAt reads them.
    m_codes[size_t(kBaseHalf) * n + kBaseHalf] = kCastle;
    m_codes[size_t(n - 1 - kBaseHalf) * n + (n - 1 - kBaseHalf)] = kCastle;
    PlaceRoutes();
    PlaceScenery();
}

void SchoolyardMap::PlaceRoutes()
{
    auto build = [&](const GridCell* design, size_t count, std::vector<GridCell>& route, std::vector<GridCell>& mirror) {
        for (size_t i = 0; i < count; ++i)
        {
            GridCell cell = Scale(design[i], m_n);
            route.push_back(cell);
            // The mirror keeps the order of the points, so it also runs from its own base to the
            // opposite one: on the 128 map Red starts at (122, 125) and Blue at (5, 2).
            mirror.push_back({ m_n - 1 - cell.column, m_n - 1 - cell.row });
        }
    };
    build(kRedRoute, std::size(kRedRoute), m_routes[kRed], m_routes[kBlue]);
    build(kGreenRoute, std::size(kGreenRoute), m_routes[kGreen], m_routes[kYellow]);
}

void SchoolyardMap::PlaceMirrored(int column, int row, Code code)
{
    // Each of the two cells is tested by itself and dropped silently if it fails, so asking for an
    // object does not guarantee one.
    for (GridCell cell : { GridCell{ column, row }, GridCell{ m_n - 1 - column, m_n - 1 - row } })
    {
        // Keeps a zone larger than the base square free of scenery, 10 cells by 14 in either
        // orientation. The next test is the same zone mirrored into the far corner.
        bool nearBase = std::min(cell.column, cell.row) < 10 && std::max(cell.column, cell.row) < 14;
        bool nearOtherBase = std::min(cell.column, cell.row) >= m_n - 14 && std::max(cell.column, cell.row) >= m_n - 10;
        if (cell.column < 1 || cell.row < 1 || cell.column >= m_n - 1 || cell.row >= m_n - 1 || nearBase || nearOtherBase)
            continue;
        // The first object on a cell wins, so castles and earlier scenery are not overwritten. The
        // clearance is in cells of the actual map and does not shrink with it.
        if (CodeAt(cell.column, cell.row) != kEmpty || !ClearOfRoutes(cell.column, cell.row, kSceneryClearance))
            continue;
        m_codes[size_t(cell.row) * m_n + cell.column] = code;
    }
}

void SchoolyardMap::PlaceScenery()
{
    // The fixed seed repeats the same draws on each run. Adding, removing or reordering a draw
    // shifts the scenery placed after it.
    Random random(kScenerySeed);
    float k = float(m_n) / kDesignSize;
    // Takes a design coordinate to this map's cells, so the loops below can run over the 128
    // design whatever the size.
    auto at = [&](float v) { return int(std::lround(v * k)); };

    // Trees along the fences, a little ragged.
    for (int i = 4; i < kDesignSize - 4; i += 3)
    {
        // The distance from the fence is 1 or 2 cells and is not scaled, which leaves row and
        // column 0 free of trees as Problems demands.
        PlaceMirrored(at(float(i)), 1 + random.Below(2), kTree);
        PlaceMirrored(1 + random.Below(2), at(float(i)), kTree);
    }
    // Two groves in the open ground between the routes.
    for (GridCell centre : { GridCell{ 111, 89 }, GridCell{ 62, 23 } })
        for (int t = 0; t < 9; ++t)
            PlaceMirrored(at(centre.column + random.Uniform(-4, 4)), at(centre.row + random.Uniform(-4, 4)), kTree);
    // The sports court in the middle: cones along its long sides, balls and helmets on it.
    for (int column = 46; column <= 81; column += 5)
        PlaceMirrored(at(float(column)), at(48.0f), kCone);
    for (GridCell ball : { GridCell{ 56, 58 }, GridCell{ 64, 52 }, GridCell{ 50, 66 } })
        PlaceMirrored(at(float(ball.column)), at(float(ball.row)), kBall);
    for (GridCell helmet : { GridCell{ 60, 70 }, GridCell{ 76, 60 } })
        PlaceMirrored(at(float(helmet.column)), at(float(helmet.row)), kHelmet);
}

bool SchoolyardMap::ClearOfRoutes(int column, int row, float distance) const
{
    // Measures against whole segments rather than just the route points, since neighbouring points
    // can lie far apart.
    for (const std::vector<GridCell>& route : m_routes)
        for (size_t i = 0; i + 1 < route.size(); ++i)
            if (DistanceToSegment(float(column), float(row), route[i], route[i + 1]) < distance)
                return false;
    return true;
}

bool SchoolyardMap::InBase(int column, int row) const
{
    auto inSquare = [&](int centre) { return std::abs(column - centre) <= kBaseHalf && std::abs(row - centre) <= kBaseHalf; };
    return inSquare(kBaseHalf) || inSquare(m_n - 1 - kBaseHalf);
}

bool SchoolyardMap::IsBlocked(int column, int row) const
{
    // Off the grid counts as blocked, so callers can probe neighbours without bounds checks. This
    // must come before CodeAt, which does not check its indices.
    if (column < 0 || row < 0 || column >= m_n || row >= m_n)
        return true;
    if (InBase(column, row))
    {
        // The gates: the two cells on each inward side of the centre stay open.
        int centre = column < m_n / 2 ? kBaseHalf : m_n - 1 - kBaseHalf;
        // For the base centred on (2, 2) the open cells are (3, 2), (4, 2), (2, 3) and (2, 4). At
        // the far base the inward direction is negative. The centre itself has both offsets 0 and
        // stays blocked by its castle.
        int dc = column - centre, dr = row - centre;
        int inward = centre == kBaseHalf ? 1 : -1;
        bool gate = (dr == 0 && dc * inward > 0) || (dc == 0 && dr * inward > 0);
        return !gate;
    }
    u8 code = CodeAt(column, row);
    return code == kCone || code == kBall || code == kHelmet || code == kCastle || code == kTree;
}

bool SchoolyardMap::SegmentConnects(GridCell from, GridCell to) const
{
    // Flood fill from the start over the eight neighbours. It finds whether a way exists, not its
    // length or shape. The start must lie on the grid, but is not itself tested for being blocked.
    std::vector<u8> seen(size_t(m_n) * m_n, 0);
    std::queue<GridCell> open;
    open.push(from);
    seen[size_t(from.row) * m_n + from.column] = 1;
    while (!open.empty())
    {
        GridCell cell = open.front();
        open.pop();
        if (cell.column == to.column && cell.row == to.row)
            return true;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
            {
                int c = cell.column + dc, r = cell.row + dr;
                // IsBlocked is asked before seen is read, because it rejects cells off the grid
                // that would index outside the vector.
                if ((!dc && !dr) || IsBlocked(c, r) || seen[size_t(r) * m_n + c])
                    continue;
                // A diagonal step may not squeeze between two blocked cells.
                if (dc && dr && IsBlocked(cell.column + dc, cell.row) && IsBlocked(cell.column, cell.row + dr))
                    continue;
                // Marked when queued rather than when taken out, so a cell enters the queue at
                // most once.
                seen[size_t(r) * m_n + c] = 1;
                open.push({ c, r });
            }
    }
    return false;
}

std::string SchoolyardMap::FileText() const
{
    std::string text;
    for (int row = 0; row < m_n; ++row)
    {
        // The codes are all below 10, so each cell takes exactly one character.
        for (int column = 0; column < m_n; ++column)
            text += char('0' + CodeAt(column, row));
        text += '\n';
    }
    text += "W\n";
    // The order must follow the Colour enum, which indexes both the letters and the routes.
    const char letters[kColours] = { 'R', 'B', 'G', 'Y' };
    for (int colour = 0; colour < kColours; ++colour)
    {
        text += letters[colour];
        text += '\n';
        // Points are written row first, the reverse of GridCell: Red's (122, 125) becomes
        // "125,122".
        for (GridCell point : m_routes[colour])
            text += std::to_string(point.row) + "," + std::to_string(point.column) + "\n";
    }
    return text;
}

std::string SchoolyardMap::Problems() const
{
    std::string problems;
    const GridCell centres[2] = { { kBaseHalf, kBaseHalf }, { m_n - 1 - kBaseHalf, m_n - 1 - kBaseHalf } };
    if (m_routes[kRed].size() < 11)
        problems += "Red has fewer than 11 route points; ";
    // Red's (10, 6) passes at about 8.9 cells from (2, 2). Being near the corner, it is not
    // scaled, so this holds for each map size.
    GridCell beforeLast = m_routes[kRed][m_routes[kRed].size() - 2];
    if (std::hypot(beforeLast.column - centres[0].column, beforeLast.row - centres[0].row) > 10)
        problems += "Red's second-to-last point is over 10 cells from (2,2); ";
    for (int colour = 0; colour < kColours; ++colour)
    {
        const std::vector<GridCell>& route = m_routes[colour];
        // Red and Green send their bully from 5 cells up-left of the spawn, Blue and Yellow 5 down-right.
        int offset = (colour == kRed || colour == kGreen) ? -5 : 5;
        // On the 128 map Red's cell is (117, 120) and Blue's (10, 7), both inside the zones
        // PlaceMirrored keeps free.
        if (IsBlocked(route[0].column + offset, route[0].row + offset))
            problems += "a bully cell is blocked or off the grid; ";
        for (size_t i = 0; i < route.size(); ++i)
        {
            const GridCell& p = route[i];
            if (p.column < 1 || p.row < 1 || (i > 0 && IsBlocked(p.column, p.row)))
                problems += "route point " + std::to_string(p.column) + "," + std::to_string(p.row) + " is blocked; ";
            // Checks each leg separately, so the message names the point that cannot be reached
            // from the one before it.
            if (i > 0 && !SegmentConnects(route[i - 1], p))
                problems += "no way to " + std::to_string(p.column) + "," + std::to_string(p.row) + "; ";
        }
    }
    int castles = int(std::count(m_codes.begin(), m_codes.end(), u8(kCastle)));
    if (castles != 2 || CodeAt(kBaseHalf, kBaseHalf) != kCastle)
        problems += "the castles are not at the two base centres; ";
    for (int i = 0; i < m_n; ++i)
        if (CodeAt(i, 0) == kTree || CodeAt(0, i) == kTree)
            problems += "a tree stands in row or column 0; ";
    return problems;
}
