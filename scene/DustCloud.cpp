#include "scene/DustCloud.h"

#include "core/MemoryPool.h"
#include "scene/ParticleRandom.h"

static_assert(sizeof(DustCloud) <= kParticleSystemBlockSize, "a dust cloud fits one block of DustCloudPool");

namespace {

const float kLifetime = 1.0f;
const Vector3 kDirectionMin(-1.0f, 1.0f, -1.0f);
const Vector3 kDirectionMax(1.0f, 1.5f, 1.0f);
const float kSpeedMin = 5.0f, kSpeedMax = 10.0f;
const float kBlueMin = 0.75f, kBlueMax = 0.85f;
const float kGreenMin = 0.85f, kGreenMax = 0.9f;
const float kRedMin = 0.85f, kRedMax = 0.95f;
const float kDrag = 0.93f;
const float kFall = 0.07f;
const float kDrift = 0.06f;

}

DustCloud::DustCloud(const Vector3& origin, int count) : ParticleSystem(origin)
{
    for (int i = 0; i < count; ++i)
        AddParticle();
}

void DustCloud::InitParticle(Particle& p)
{
    p.alive = 1;
    p.position = Vector3();
    p.age = 0.0f;
    p.lifetime = kLifetime;
    Vector3 direction;
    RandomVector(&direction, kDirectionMin, kDirectionMax);
    p.velocity = direction.Normalized() * RandomFloat(kSpeedMin, kSpeedMax);
    // Blue, then green, then red: the order fixes which random number each channel takes.
    const DWORD blue = ParticleChannel(RandomFloat(kBlueMin, kBlueMax));
    const DWORD green = ParticleChannel(RandomFloat(kGreenMin, kGreenMax));
    const DWORD red = ParticleChannel(RandomFloat(kRedMin, kRedMax));
    p.colour = D3DCOLOR_ARGB(255, red, green, blue);
}

void DustCloud::Update(float dt)
{
    for (Particle& p : m_particles) {
        if (!p.alive)
            continue;
        p.position = p.position + p.velocity * dt;
        p.age += dt;
        p.velocity = p.velocity * kDrag;
        p.velocity.y -= kFall;
        p.velocity.x += kDrift;
        if (p.age > p.lifetime)
            p.alive = 0;
    }
}

void DustCloud::SetRenderStates()
{
    ParticleSystem::SetRenderStates();
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}

void DustCloud::RestoreRenderStates()
{
    ParticleSystem::RestoreRenderStates();
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void* DustCloud::operator new(size_t size) noexcept
{
    return size <= DustCloudPool.BlockSize() ? DustCloudPool.Allocate() : nullptr;
}

void DustCloud::operator delete(void* block) noexcept
{
    DustCloudPool.Free(block);
}
