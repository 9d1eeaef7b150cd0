#pragma once
// The random numbers of the particle effects and fireworks. They draw from a generator of their own, never the
// shared rand(): effects spawn per rendered frame, so sharing rand() would make anything else that draws from it
// depend on the frame rate.

#include "core/Math.h"
#include "core/Types.h"

// The generator's largest value; it returns 0 to kParticleRandomMax, like the runtime's rand.
const int kParticleRandomMax = 0x7FFF;

// Restarts the generator's sequence from seed.
void SeedParticleRandom(u32 seed);

// The next value of the sequence, 0 to kParticleRandomMax.
int ParticleRandom();

// a when a >= b (drawing nothing), else a + (r mod 10000) × 0.0001 × (b − a) for the next value r.
float RandomFloat(float a, float b);

// Fills out with RandomFloat of each component of min and max, x then y then z.
void RandomVector(Vector3* out, const Vector3& min, const Vector3& max);
