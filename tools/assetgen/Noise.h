#pragma once
// Smooth value noise in 0..1 from a hashed lattice: the same inputs always give the same texture.

#include <cmath>
#include "core/Types.h"

inline float LatticeValue(int x, int y, u32 seed)
{
    u32 h = u32(x) * 374761393u + u32(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Value noise at (x, y) with lattice spacing 1.
inline float ValueNoise(float x, float y, u32 seed)
{
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float top = LatticeValue(x0, y0, seed) + (LatticeValue(x0 + 1, y0, seed) - LatticeValue(x0, y0, seed)) * fx;
    float bottom = LatticeValue(x0, y0 + 1, seed) + (LatticeValue(x0 + 1, y0 + 1, seed) - LatticeValue(x0, y0 + 1, seed)) * fx;
    return top + (bottom - top) * fy;
}

// Three octaves of value noise, 0..1.
inline float Fractal(float x, float y, u32 seed)
{
    return (ValueNoise(x, y, seed) * 4 + ValueNoise(x * 2, y * 2, seed + 1) * 2 + ValueNoise(x * 4, y * 4, seed + 2)) / 7;
}
