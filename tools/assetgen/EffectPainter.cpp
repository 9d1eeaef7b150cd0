/*
 * Computes three small textures pixel by pixel, each in a fresh Image that is returned by value.
 * Coordinates are taken at pixel centres, hence the added half. The two sprites are white
 * everywhere, even where fully transparent, so filtering at their edges blends in no dark colour.
 */
#include "tools/assetgen/EffectPainter.h"

#include <algorithm>
#include <cmath>
#include "tools/assetgen/Noise.h"

namespace
{
const u32 kDustSeed = 42;

float Smooth(float edge0, float edge1, float x)
{
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
}

Image EffectPainter::ToonRamp()
{
    Image image(256, 4);
    for (int x = 0; x < 256; ++x)
    {
        float u = (x + 0.5f) / 256;
        // The bands switch between whole pixels: x = 89 gives u = 0.3496 and grey 140, x = 90
        // gives 0.3535 and 200, and 255 starts at x = 192.
        float grey = (u < 0.35f ? 140 : u < 0.75f ? 200 : 255) / 255.0f;
        for (int y = 0; y < 4; ++y)
            image.Set(x, y, { grey, grey, grey, 1 });
    }
    return image;
}

Image EffectPainter::DustCloud()
{
    Image image(64, 64, { 1, 1, 1, 0 });
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            float dx = (x + 0.5f - 32) / 32, dy = (y + 0.5f - 32) / 32;
            float radius = std::sqrt(dx * dx + dy * dy);
            // Lumpy edge: the noise pushes the falloff in and out around the puff.
            float lumps = Fractal(x / 9.0f, y / 9.0f, kDustSeed);
            // With lumps at 0.5 the puff fades between radius 0.35 and 0.95; at 1 the shift of
            // 0.175 pulls that edge inwards.
            float alpha = (1 - Smooth(0.35f, 0.95f, radius + (lumps - 0.5f) * 0.35f)) * (0.75f + 0.25f * lumps);
            image.Set(x, y, { 1, 1, 1, alpha });
        }
    return image;
}

Image EffectPainter::Sparkle()
{
    Image image(32, 32, { 1, 1, 1, 0 });
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            float dx = std::fabs(x + 0.5f - 16) / 16, dy = std::fabs(y + 0.5f - 16) / 16;
            float radius = std::sqrt(dx * dx + dy * dy);
            float glow = std::pow(std::max(0.0f, 1 - radius), 2.0f);
            // The star's arms: thin along one axis, long along the other.
            float arms = std::max(std::max(0.0f, 1 - dx * 8) * (1 - dy), std::max(0.0f, 1 - dy * 8) * (1 - dx));
            // The sum is capped because glow and arms overlap: the pixels nearest the centre reach
            // about 1.64.
            image.Set(x, y, { 1, 1, 1, std::min(1.0f, glow + arms) });
        }
    return image;
}
