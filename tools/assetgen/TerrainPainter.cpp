#include "tools/assetgen/TerrainPainter.h"

#include <algorithm>
#include <cmath>
#include "tools/assetgen/Noise.h"

namespace
{
const int kTerrainPixels = 1024;
const int kVertexSpan = 129;   // texture coordinates run over 129 cells: the last strip is never sampled
const int kMinimapPixels = 180;
// Bounds in the turned axes u = px + py and v = px - py; both span 143, so the diamond is a square
// standing on its corner.
const float kDiamondU0 = 106, kDiamondU1 = 249, kDiamondV0 = -72, kDiamondV1 = 71, kDiamondSide = 143;

const Colour kGrass = Rgb(0xBCD2A0);
const Colour kAsphalt = Rgb(0xC8C8C2);
const Colour kCourtLine = Rgb(0xFAFAF4);
const Colour kPaving = Rgb(0xE2D6B8);
const Colour kSand = Rgb(0xEAD9A8);
const float kStripePeriod = 12, kStripeDepth = 0.04f;   // cells from one light stripe to the next; darkening
}

bool TerrainPainter::OnCourt(float column, float row) const
{
    // Court positions are written for a 128 map; k stretches them to the actual size.
    float k = m_map.Size() / 128.0f;
    return column >= 44 * k && column < 84 * k && row >= 46 * k && row < 82 * k;
}

Colour TerrainPainter::CourtAt(float column, float row) const
{
    float k = m_map.Size() / 128.0f;
    float l = 46 * k, r = 82 * k, t = 48 * k, b = 80 * k, midX = 64 * k, midY = 64 * k;
    // Half the line width in cells. A line of 0.24 cells covers about two terrain pixels of 129 /
    // 1024 = 0.126 cells.
    const float half = 0.12f;
    bool border = (std::fabs(column - l) < half || std::fabs(column - r) < half) && row > t - half && row < b + half;
    border |= (std::fabs(row - t) < half || std::fabs(row - b) < half) && column > l - half && column < r + half;
    bool middle = std::fabs(column - midX) < half && row > t && row < b;
    float radius = std::hypot(column - midX, row - midY);
    bool circle = std::fabs(radius - 5 * k) < half;
    if (border || middle || circle)
        return kCourtLine;
    float grit = Fractal(column * 3, row * 3, 7) * 0.06f;
    return kAsphalt.Shade(0.97f + grit);
}

Colour TerrainPainter::GroundAt(float column, float row) const
{
    int n = m_map.Size();
    float toCorner = std::min(std::max(column, row), std::max(n - column, n - row));
    if (toCorner < 8.5f)
    {
        bool kerb = toCorner > 8.1f;
        bool joint = std::fabs(column - std::round(column)) < 0.05f || std::fabs(row - std::round(row)) < 0.05f;
        return kerb ? Rgb(0xB8AC90) : kPaving.Shade(joint ? 0.92f : 1.0f);
    }
    if (OnCourt(column, row))
        return CourtAt(column, row);
    // Sandpits either side of the court, point mirrors of each other like the rest of the yard.
    float k = n / 128.0f;
    for (Point pit : { Point{ 30 * k, 64 * k }, Point{ n - 30 * k, n - 64 * k } })
    {
        float d = std::hypot((column - pit.x) / (6 * k), (row - pit.y) / (4 * k));
        if (d < 1)
            return (d > 0.85f ? Rgb(0xC9A66B) : kSand).Shade(0.96f + Fractal(column * 2, row * 2, 5) * 0.08f);
    }
    // Mowing stripes, diagonal, faint enough that the route tints stay readable. The shade rises and falls
    // smoothly: a hard edge would run straight across the game's view as a seam.
    float stripe = 1.0f - kStripeDepth * 0.5f * (1.0f - std::cos(2.0f * float(M_PI) * (column + row) / kStripePeriod));
    return kGrass.Shade(stripe * (0.94f + Fractal(column * 0.25f, row * 0.25f, 3) * 0.12f));
}

Image TerrainPainter::Terrain() const
{
    Image image(kTerrainPixels, kTerrainPixels);
    const float cellsPerPixel = float(kVertexSpan) / kTerrainPixels;
    for (int y = 0; y < kTerrainPixels; ++y)
        for (int x = 0; x < kTerrainPixels; ++x)
        {
            // The image's top row is world z = 0, which is the last grid row.
            float column = (x + 0.5f) * cellsPerPixel;
            float row = m_map.Size() - (y + 0.5f) * cellsPerPixel;
            image.Set(x, y, GroundAt(column, row));
        }
    return image;
}

Colour TerrainPainter::MinimapCell(int column, int row) const
{
    // A cell is about one pixel: look at its neighbours too, so that single objects show up.
    const int n = m_map.Size();
    // The cell itself comes first, so its own object wins over those of its neighbours.
    for (int dr = 0; dr <= 1; ++dr)
        for (int dc = 0; dc <= 1; ++dc)
        {
            int c = std::min(column + dc, n - 1), r = std::min(row + dr, n - 1);
            switch (m_map.CodeAt(c, r))
            {
            case SchoolyardMap::kTree: return Rgb(0x2E7D32);
            case SchoolyardMap::kCone: return Rgb(0xFF8C1A);
            case SchoolyardMap::kBall: return Rgb(0xE53935);
            case SchoolyardMap::kHelmet: return Rgb(0x7B1F3A);
            default: break;
            }
        }
    if (m_map.InBase(column, row))
        return Rgb(0x5A5A70);
    return GroundAt(column + 0.5f, row + 0.5f).Shade(0.9f);
}

Image TerrainPainter::Minimap(bool mirrored) const
{
    const int n = m_map.Size();
    Image image(kMinimapPixels, kMinimapPixels);
    auto inside = [](int px, int py) {
        float u = float(px + py), v = float(px - py);
        return u >= kDiamondU0 && u <= kDiamondU1 && v >= kDiamondV0 && v <= kDiamondV1;
    };
    for (int py = 0; py < kMinimapPixels; ++py)
        for (int px = 0; px < kMinimapPixels; ++px)
        {
            if (!inside(px, py))
                continue;
            // u = 106 gives column 0; u = 249 gives n, which the clamp pulls back to n - 1.
            int column = std::clamp(int(std::floor(n * (px + py - kDiamondU0) / kDiamondSide)), 0, n - 1);
            int terrainRow = std::clamp(int(std::floor(n * (px - py - kDiamondV0) / kDiamondSide)), 0, n - 1);
            if (mirrored)
                column = n - 1 - column, terrainRow = n - 1 - terrainRow;
            // An inside pixel with an outside neighbour belongs to the outline.
            bool edge = !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) || !inside(px, py + 1);
            image.Set(px, py, edge ? Rgb(0x202020) : MinimapCell(column, n - 1 - terrainRow));
        }
    return image;
}
