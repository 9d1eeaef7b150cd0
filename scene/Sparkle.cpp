#include "scene/Sparkle.h"

#include "core/MemoryPool.h"
#include "scene/ParticleRandom.h"

static_assert(sizeof(Sparkle) <= kParticleSystemBlockSize, "a sparkle fits one block of SparklePool");

namespace {

const float kPointSize = 2.0f;
const float kLifetime = 1.5f;
const Vector3 kDirectionMin(-1.0f, -1.0f, -1.0f);
const Vector3 kDirectionMax(1.0f, 1.0f, 1.0f);
const float kSpeedMin = 5.0f, kSpeedMax = 10.0f;
const float kChannelMin = 0.3f, kChannelMax = 1.0f;
const float kDrag = 0.98f;
const float kFall = 0.01f;

}

Sparkle::Sparkle(const Vector3& origin, int count) : ParticleSystem(origin)
{
    m_pointSize = kPointSize;
    for (int i = 0; i < count; ++i)
        AddParticle();
}

void Sparkle::InitParticle(Particle& p)
{
    p.alive = 1;
    p.position = Vector3();
    p.age = 0.0f;
    p.lifetime = kLifetime;
    Vector3 direction;
    RandomVector(&direction, kDirectionMin, kDirectionMax);
    p.velocity = direction.Normalized() * RandomFloat(kSpeedMin, kSpeedMax);
    const DWORD blue = ParticleChannel(RandomFloat(kChannelMin, kChannelMax));
    const DWORD green = ParticleChannel(RandomFloat(kChannelMin, kChannelMax));
    const DWORD red = ParticleChannel(RandomFloat(kChannelMin, kChannelMax));
    p.colour = D3DCOLOR_ARGB(255, red, green, blue);
}

void Sparkle::Update(float dt)
{
    for (Particle& p : m_particles) {
        if (!p.alive)
            continue;
        p.position = p.position + p.velocity * dt;
        p.age += dt;
        p.velocity = p.velocity * kDrag;
        p.velocity.y -= kFall;
        if (p.age > p.lifetime)
            p.alive = 0;
    }
}

void Sparkle::SetRenderStates()
{
    ParticleSystem::SetRenderStates();
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}

void Sparkle::RestoreRenderStates()
{
    ParticleSystem::RestoreRenderStates();
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void* Sparkle::operator new(size_t size) noexcept
{
    return size <= SparklePool.BlockSize() ? SparklePool.Allocate() : nullptr;
}

void Sparkle::operator delete(void* block) noexcept
{
    SparklePool.Free(block);
}
