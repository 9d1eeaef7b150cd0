#include "scene/ParticleRandom.h"

namespace {

// The linear congruential step of the Windows runtime's rand, so a sequence reads like the original's.
const u32 kMultiplier = 214013u;
const u32 kIncrement = 2531011u;
const int kRandomFloatSteps = 10000;
const float kRandomFloatStep = 0.0001f;

u32 s_state = 1;

}

void SeedParticleRandom(u32 seed)
{
    s_state = seed;
}

int ParticleRandom()
{
    s_state = s_state * kMultiplier + kIncrement;
    return int((s_state >> 16) & u32(kParticleRandomMax));
}

float RandomFloat(float a, float b)
{
    if (a >= b)
        return a;
    return a + float(ParticleRandom() % kRandomFloatSteps) * kRandomFloatStep * (b - a);
}

void RandomVector(Vector3* out, const Vector3& min, const Vector3& max)
{
    out->x = RandomFloat(min.x, max.x);
    out->y = RandomFloat(min.y, max.y);
    out->z = RandomFloat(min.z, max.z);
}
