#pragma once
// The small textures of the scene's effects: the toon ramp and the two particle sprites.

#include "tools/assetgen/Image.h"

class EffectPainter
{
public:
    // 256 × 4 grey ramp in three bands along u: 140 below 0.35, 200 up to 0.75, 255 above.
    static Image ToonRamp();
    // 64 × 64 white dust puff, its shape a soft, noisy radial alpha.
    static Image DustCloud();
    // 32 × 32 white four-pointed star with a radial glow, its shape in alpha.
    static Image Sparkle();
};
