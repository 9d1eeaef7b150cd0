#pragma once
// A puff of dust that rises and spreads where an object appears or a projectile ends. Its memory comes from
// DustCloudPool.

#include <cstddef>

#include "scene/ParticleSystem.h"

class DustCloud : public ParticleSystem
{
public:
    static constexpr int kParticleCount = 30;                    // what the renderer asks for
    static constexpr const char* kTextureName = "dustcloud.dds";

    // A cloud of count particles at origin.
    DustCloud(const Vector3& origin, int count);

    // A rising, spreading particle of a light grey-blue, alive for one second.
    void InitParticle(Particle& p) override;

    // Moves, slows and lifts the particles, with a drift toward +x.
    void Update(float dt) override;

    // The base states with depth writes off, and their undoing.
    void SetRenderStates() override;
    void RestoreRenderStates() override;

    // A block of DustCloudPool, or null when the pool cannot grow.
    static void* operator new(size_t size) noexcept;

    // Gives the block back to DustCloudPool.
    static void operator delete(void* block) noexcept;
};
