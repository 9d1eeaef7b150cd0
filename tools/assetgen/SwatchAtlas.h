#pragma once
// The texture of an unlit model: lighting is off for it, so the shading is baked in. Each palette colour
// is a row of four swatches, lit for faces turned up, to the sides along x, along z, and down.

#include <vector>
#include "tools/assetgen/Image.h"
#include "tools/assetgen/ModelMath.h"

class SwatchAtlas
{
public:
    static const int kMaxColours = 8;

    // The 64 × 64 atlas of the palette (at most kMaxColours colours).
    static Image Paint(const std::vector<Colour>& palette);
    // The texture coordinates of the swatch for palette colour colour seen on a surface of that normal.
    static void Uv(int colour, const Vec3& normal, float& u, float& v);
    // The baked light of a surface of that normal, as the swatches are shaded.
    static float Brightness(const Vec3& normal);
};
