#pragma once
// A pre-transformed coloured vertex of the minimap: a screen point and its colour.

#include "d3d9/D3D9Types.h"

struct mapVertex {
    static const DWORD FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

    mapVertex() = default;
    // The screen point (px, py) in the colour, at depth 0 with rhw 1.
    mapVertex(float px, float py, D3DCOLOR c) : x(px), y(py), z(0.0f), rhw(1.0f), colour(c) {}

    float x = 0.0f, y = 0.0f, z = 0.0f, rhw = 1.0f;
    D3DCOLOR colour = 0;
};
static_assert(sizeof(mapVertex) == 20, "the minimap vertex is the 20 bytes of its vertex format");
