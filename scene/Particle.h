#pragma once
// One point of a particle effect.

#include "core/Math.h"
#include "core/Types.h"
#include "d3d9/d3d9.h"

struct Particle {
    Vector3 position;        // relative to the emitter's origin
    Vector3 velocity;        // world units per second
    float lifetime = 0.0f;   // seconds
    float age = 0.0f;        // seconds
    D3DCOLOR colour = 0;
    u8 alive = 0;
};
