/*
 * Hands fixed launch and motion numbers to the particle base class, which spawns and moves the
 * particles, and turns depth writes off while the cloud is drawn.
 */
#include "scene/DustCloud.h"

#include "core/MemoryPool.h"

static_assert(sizeof(DustCloud) <= kParticleSystemBlockSize, "a dust cloud fits one block of DustCloudPool");

namespace {

const ParticleLaunch kLaunch = {
    .lifetime = 1.0f,
    .directionMin = Vector3(-1.0f, 1.0f, -1.0f),
    .directionMax = Vector3(1.0f, 1.5f, 1.0f),
    .speedMin = 5.0f, .speedMax = 10.0f,
    .blueMin = 0.75f, .blueMax = 0.85f,
    .greenMin = 0.85f, .greenMax = 0.9f,
    .redMin = 0.85f, .redMax = 0.95f,
};
const ParticleMotion kMotion = { .drag = 0.93f, .fall = 0.07f, .drift = 0.06f };

}

DustCloud::DustCloud(const Vector3& origin, int count) : ParticleSystem(origin)
{
    AddParticles(count);
}

void DustCloud::InitParticle(Particle& p)
{
    LaunchParticle(p, kLaunch);
}

void DustCloud::Update(float dt)
{
    MoveParticles(dt, kMotion);
}

// Without depth writes a near particle cannot hide one drawn after it. The base goes first so that
// its states cannot override this one.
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

// Because this is noexcept, a null result makes the new expression yield null without running the
// constructor, so callers must test the pointer.
void* DustCloud::operator new(size_t size) noexcept
{
    return size <= DustCloudPool.BlockSize() ? DustCloudPool.Allocate() : nullptr;
}

void DustCloud::operator delete(void* block) noexcept
{
    DustCloudPool.Free(block);
}
