#pragma once
// The ground of the 128 map as the terrain texture and as the two minimap images.

#include <string>
#include "tools/assetgen/Image.h"
#include "tools/assetgen/SchoolyardMap.h"

class TerrainPainter
{
public:
    explicit TerrainPainter(const SchoolyardMap& map) : m_map(map) {}

    // The 1024 × 1024 terrain texture: the map flipped vertically, 129 cells across the image.
    Image Terrain() const;
    // The 180 × 180 minimap diamond; mirrored draws every pixel from the cell (127 − c, 127 − r).
    Image Minimap(bool mirrored) const;

private:
    // The ground colour at a point of the grid (columns and grid rows, cell centres at .5).
    Colour GroundAt(float column, float row) const;
    // The minimap colour of a whole cell: its ground, or the object standing on it.
    Colour MinimapCell(int column, int row) const;
    bool OnCourt(float column, float row) const;
    Colour CourtAt(float column, float row) const;

    const SchoolyardMap& m_map;
};
