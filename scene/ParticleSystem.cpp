/*
 * Launches, moves and removes an emitter's particles and draws the living ones as point sprites.
 * Init must have stored the device before SetWorld uses it. Render fills one batch at a time
 * through LockBatch, and DrawBatch draws it and moves the write offset on, going round the buffer.
 * The offset persists between frames, so each frame continues where the last one stopped.
 */
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <cstring>

#include "scene/ParticleBufferPool.h"
#include "scene/ParticleRandom.h"
#include "scene/ParticleTextures.h"

namespace {

// Lock takes DISCARD and NOOVERWRITE only on a dynamic buffer, and WRITEONLY means the mapped
// points must not be read back.
const DWORD kVertexUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_POINTS | D3DUSAGE_WRITEONLY;

// A float render state travels as the float's bits.
DWORD StateBits(float value)
{
    DWORD bits;
    // Copying keeps the bit pattern, so 1.0f becomes 0x3F800000; a plain conversion would give 1.
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

}

DWORD ParticleChannel(float value)
{
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Without the clamp a value above 1
    // would spill out of its byte.
    return DWORD(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

ParticleSystem::ParticleSystem(const Vector3& origin) : m_origin(origin)
{
}

ParticleSystem::~ParticleSystem()
{
    if (m_texture)
        m_texture->Release();
    ParticleBufferPool::Give(m_vertexBuffer);
}

bool ParticleSystem::Init(IDirect3DDevice9* device, const char* textureName)
{
    m_device = device;
    if (!CreateVertexBuffer())
        return false;
    return SUCCEEDED(ParticleTextures::Take(m_device, textureName, &m_texture));
}

bool ParticleSystem::CreateVertexBuffer()
{
    m_vertexBuffer = m_device ? ParticleBufferPool::Take(m_device, kVertexCapacity * sizeof(ParticleVertex),
                                                         kVertexUsage, kParticleFVF)
                              : nullptr;
    return m_vertexBuffer != nullptr;
}

void ParticleSystem::ResetAll()
{
    for (Particle& p : m_particles)
        InitParticle(p);
}

void ParticleSystem::AddParticle()
{
    Particle p;
    InitParticle(p);
    m_particles.push_back(p);
}

void ParticleSystem::AddParticles(int count)
{
    for (int i = 0; i < count; ++i)
        AddParticle();
}

void ParticleSystem::LaunchParticle(Particle& p, const ParticleLaunch& launch)
{
    p.alive = 1;
    // Positions are relative to the emitter; SetWorld supplies the origin when drawing.
    p.position = Vector3();
    p.age = 0.0f;
    p.lifetime = launch.lifetime;
    Vector3 direction;
    RandomVector(&direction, launch.directionMin, launch.directionMax);
    p.velocity = direction.Normalized() * RandomFloat(launch.speedMin, launch.speedMax);
    // Blue, then green, then red: the order fixes which random number each channel takes.
    const DWORD blue = ParticleChannel(RandomFloat(launch.blueMin, launch.blueMax));
    const DWORD green = ParticleChannel(RandomFloat(launch.greenMin, launch.greenMax));
    const DWORD red = ParticleChannel(RandomFloat(launch.redMin, launch.redMax));
    p.colour = D3DCOLOR_ARGB(255, red, green, blue);
}

void ParticleSystem::MoveParticles(float dt, const ParticleMotion& motion)
{
    for (Particle& p : m_particles) {
        if (!p.alive)
            continue;
        // The old velocity moves the particle before it changes. Drag, fall and drift act once a
        // call, unscaled by dt: with dt 0.02, drag 0.9 and fall 0.1, a y velocity of 1 moves it
        // 0.02 and becomes 0.8.
        p.position = p.position + p.velocity * dt;
        p.age += dt;
        p.velocity = p.velocity * motion.drag;
        p.velocity.y -= motion.fall;
        p.velocity.x += motion.drift;
        // At an age equal to its lifetime a particle still lives. Dead ones stay in the list until
        // RemoveDead.
        if (p.age > p.lifetime)
            p.alive = 0;
    }
}

void ParticleSystem::SetWorld()
{
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, m_origin.x, m_origin.y, m_origin.z);
    m_device->SetTransform(D3DTS_WORLD, &world);
}

void ParticleSystem::SetRenderStates()
{
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    m_device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    m_device->SetRenderState(D3DRS_POINTSIZE, StateBits(m_pointSize));
    m_device->SetRenderState(D3DRS_POINTSIZE_MIN, StateBits(0.0f));
    m_device->SetRenderState(D3DRS_POINTSCALE_A, StateBits(0.0f));
    m_device->SetRenderState(D3DRS_POINTSCALE_B, StateBits(0.0f));
    // Direct3D sizes a point as viewport height × size / sqrt(A + B·d + C·d²). With A and B zero,
    // size 4 at distance 8 in a 600-high viewport gives 600 × 4 / sqrt(4 × 64) = 150 pixels.
    m_device->SetRenderState(D3DRS_POINTSCALE_C, StateBits(m_pointSize));
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void ParticleSystem::RestoreRenderStates()
{
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    m_device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// Writes the living particles in batches: DISCARD at the buffer's start and NOOVERWRITE past it, so a draw never
// waits for the batch before it.
void ParticleSystem::Render()
{
    if (m_particles.empty() || !m_vertexBuffer)
        return;
    SetRenderStates();
    // An untextured emitter must not draw with whatever texture was left on the stage.
    m_device->SetTexture(0, m_texture);
    m_device->SetFVF(kParticleFVF);
    m_device->SetStreamSource(0, m_vertexBuffer, 0, sizeof(ParticleVertex));
    if (m_writeOffset >= kVertexCapacity)
        m_writeOffset = 0;
    ParticleVertex* vertices = LockBatch();
    DWORD written = 0;
    for (const Particle& p : m_particles) {
        if (!vertices)
            break;
        if (!p.alive)
            continue;
        vertices[written++] = { p.position.x, p.position.y, p.position.z, p.colour };
        // A full batch is unlocked before it is drawn, and the next lock needs the offset
        // DrawBatch has advanced. For 1100 living particles this draws 512 twice, and the code
        // after the loop draws the last 76.
        if (written == kBatchSize) {
            m_vertexBuffer->Unlock();
            DrawBatch(written);
            vertices = LockBatch();
            written = 0;
        }
    }
    // After a failed lock nothing is mapped and written is 0, so DrawBatch only advances the
    // offset.
    if (vertices)
        m_vertexBuffer->Unlock();
    DrawBatch(written);
    RestoreRenderStates();
}

ParticleVertex* ParticleSystem::LockBatch()
{
    void* data = nullptr;
    const DWORD flags = m_writeOffset == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
    // Capacity is four batches, so the offsets 0, 512, 1024 and 1536 each leave room for the whole
    // locked range.
    if (FAILED(m_vertexBuffer->Lock(m_writeOffset * sizeof(ParticleVertex), kBatchSize * sizeof(ParticleVertex),
                                    &data, flags)))
        return nullptr;
    return static_cast<ParticleVertex*>(data);
}

// Draws points from the write offset (none when points is 0) and moves the offset on by a whole batch.
void ParticleSystem::DrawBatch(DWORD points)
{
    if (points > 0)
        m_device->DrawPrimitive(D3DPT_POINTLIST, m_writeOffset, points);
    // A partly filled batch still uses up its 512 points, which keeps the offset a multiple of the
    // batch size.
    m_writeOffset += kBatchSize;
    if (m_writeOffset >= kVertexCapacity)
        m_writeOffset = 0;
}

void ParticleSystem::RemoveDead()
{
    m_particles.remove_if([](const Particle& p) { return !p.alive; });
}

bool ParticleSystem::IsDead() const
{
    return std::none_of(m_particles.begin(), m_particles.end(), [](const Particle& p) { return p.alive != 0; });
}

void ParticleSystem::OnLostDevice()
{
    // Direct3D 9 cannot reset while a default-pool resource exists, so the buffer is released here
    // instead of going back to the pool.
    if (m_vertexBuffer)
        m_vertexBuffer->Release();
    m_vertexBuffer = nullptr;
}

bool ParticleSystem::OnResetDevice()
{
    m_writeOffset = 0;
    return m_vertexBuffer || CreateVertexBuffer();
}
