#include "tools/assetgen/SwatchAtlas.h"

#include <cmath>

namespace
{
const int kSize = 64;
const int kSwatchWidth = 16, kSwatchHeight = 8;
// Brightness of the columns: up, along x, along z, down; neighbours differ least, so texture filtering
// between two columns of one row never shows a foreign colour.
const float kBrightness[4] = { 1.0f, 0.85f, 0.7f, 0.55f };

int Column(const Vec3& n)
{
    if (n.y > 0.7f)
        return 0;
    if (n.y < -0.7f)
        return 3;
    return std::fabs(n.x) >= std::fabs(n.z) ? 1 : 2;
}
}

Image SwatchAtlas::Paint(const std::vector<Colour>& palette)
{
    // Rows past the palette repeat it, so that small mip levels blend only the model's own colours.
    Image image(kSize, kSize);
    for (int row = 0; row < kMaxColours; ++row)
        for (int column = 0; column < 4; ++column)
            image.FillRect(float(column * kSwatchWidth), float(row * kSwatchHeight), float((column + 1) * kSwatchWidth),
                           float((row + 1) * kSwatchHeight), palette[row % palette.size()].Shade(kBrightness[column]).WithAlpha(1));
    return image;
}

float SwatchAtlas::Brightness(const Vec3& normal)
{
    return kBrightness[Column(normal)];
}

void SwatchAtlas::Uv(int colour, const Vec3& normal, float& u, float& v)
{
    u = (Column(normal) * kSwatchWidth + kSwatchWidth * 0.5f) / kSize;
    v = (colour * kSwatchHeight + kSwatchHeight * 0.5f) / kSize;
}
