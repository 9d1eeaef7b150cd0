/*
 * Gives the shared particle system its spark behaviour through two constant tables, one for
 * launching a particle and one for moving it. The constructor fills the burst at once, and the
 * render-state overrides wrap those of the base class.
 */
#include "scene/Sparkle.h"

#include "core/MemoryPool.h"

static_assert(sizeof(Sparkle) <= kParticleSystemBlockSize, "a sparkle fits one block of SparklePool");

namespace {

const float kPointSize = 2.0f;
const ParticleLaunch kLaunch = {
    .lifetime = 1.5f,
    .directionMin = Vector3(-1.0f, -1.0f, -1.0f),
    .directionMax = Vector3(1.0f, 1.0f, 1.0f),
    .speedMin = 5.0f, .speedMax = 10.0f,
    .blueMin = 0.3f, .blueMax = 1.0f,
    .greenMin = 0.3f, .greenMax = 1.0f,
    .redMin = 0.3f, .redMax = 1.0f,
};
// The sparks keep their sideways course: no drift.
const ParticleMotion kMotion = { .drag = 0.98f, .fall = 0.01f, .drift = 0.0f };

}

Sparkle::Sparkle(const Vector3& origin, int count) : ParticleSystem(origin)
{
    m_pointSize = kPointSize;
    // Called from this body because virtual calls made during the base constructor would not reach
    // Sparkle's InitParticle.
    AddParticles(count);
}

void Sparkle::InitParticle(Particle& p)
{
    LaunchParticle(p, kLaunch);
}

void Sparkle::Update(float dt)
{
    MoveParticles(dt, kMotion);
}

void Sparkle::SetRenderStates()
{
    // The base states go first so that the three settings below override them.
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
    // Since this operator is noexcept, a null result makes the new expression skip the constructor
    // and yield null, which callers must test for.
    return size <= SparklePool.BlockSize() ? SparklePool.Allocate() : nullptr;
}

void Sparkle::operator delete(void* block) noexcept
{
    SparklePool.Free(block);
}
