#pragma once
// A burst of coloured sparks flying out in every direction; fireworks are made of them. Its memory comes from
// SparklePool.

#include <cstddef>

#include "scene/ParticleSystem.h"

class Sparkle : public ParticleSystem
{
public:
    static constexpr int kParticleCount = 500;                 // what the renderer asks for
    static constexpr const char* kTextureName = "sparkle.png";

    // A burst of count particles at origin, drawn twice the dust's point size.
    Sparkle(const Vector3& origin, int count);

    // A spark of a random colour flying in any direction, alive for one and a half seconds.
    void InitParticle(Particle& p) override;

    // Moves the sparks, slowing them a little and letting them sink.
    void Update(float dt) override;

    // The base states with the blend factors again and depth writes off, and their undoing.
    void SetRenderStates() override;
    void RestoreRenderStates() override;

    // A block of SparklePool, or null when the pool cannot grow.
    static void* operator new(size_t size) noexcept;

    // Gives the block back to SparklePool.
    static void operator delete(void* block) noexcept;
};
