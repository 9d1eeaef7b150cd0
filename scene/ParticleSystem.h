#pragma once
// The base of the point-sprite effects: an emitter owns its particles, a dynamic vertex buffer in the default
// pool and its texture. The renderer makes an emitter, calls Init with its device, then every frame asks
// IsDead (deleting a dead emitter) or runs Update, SetWorld and Render, with lighting on around the loop.

#include <list>

#include "core/Math.h"
#include "d3d9/d3d9.h"
#include "scene/Particle.h"

// The fixed step the renderer advances every emitter by per frame, whatever the frame time.
const float kParticleStep = 0.02f;

// The point vertex: a position relative to the origin and a colour (vertex format XYZ | DIFFUSE).
struct ParticleVertex {
    float x, y, z;
    D3DCOLOR colour;
};
static_assert(sizeof(ParticleVertex) == 16, "the particle vertex is 16 bytes");
const DWORD kParticleFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// How an emitter starts a particle: at the origin, alive for lifetime, flying along a direction drawn between two
// corners at a speed drawn between two bounds, in an opaque colour with each channel drawn from its own range.
struct ParticleLaunch {
    float lifetime;
    Vector3 directionMin, directionMax;
    float speedMin, speedMax;
    float blueMin, blueMax, greenMin, greenMax, redMin, redMax;
};

// How a living particle's velocity changes each step: scaled by drag, lowered by fall, pushed toward +x by drift.
struct ParticleMotion {
    float drag;
    float fall;
    float drift;
};

class ParticleSystem
{
public:
    static constexpr DWORD kVertexCapacity = 2048;   // points in the vertex buffer
    static constexpr DWORD kBatchSize = 512;         // points written and drawn per lock

    // An emitter at origin with no particles, buffer or texture yet.
    explicit ParticleSystem(const Vector3& origin);

    // Releases the texture and the vertex buffer and frees every particle.
    virtual ~ParticleSystem();

    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Keeps device, makes the vertex buffer and the texture from the archive entry textureName. False when the
    // buffer cannot be made or the entry is no image; a missing entry leaves the emitter untextured (true).
    virtual bool Init(IDirect3DDevice9* device, const char* textureName);

    // Starts every particle afresh.
    virtual void ResetAll();

    // Fills p as a newly emitted particle.
    virtual void InitParticle(Particle& p) = 0;

    // Appends one particle filled by InitParticle.
    virtual void AddParticle();

    // Moves the living particles on by dt seconds and ends those past their lifetime.
    virtual void Update(float dt) = 0;

    // Makes the device's world transform the translation to the origin.
    virtual void SetWorld();

    // The point-sprite and blending states the emitter draws with, and their undoing.
    virtual void SetRenderStates();
    virtual void Render();
    virtual void RestoreRenderStates();

    // Erases the particles that are no longer alive.
    virtual void RemoveDead();

    // True when no particle is alive, an empty emitter included.
    bool IsDead() const;

    // Device loss: releases the default-pool vertex buffer, so the emitter draws nothing until reset.
    void OnLostDevice();

    // Device reset: makes the vertex buffer again and starts writing at its beginning; false when it cannot.
    bool OnResetDevice();

    // The point where the next batch will be written.
    DWORD GetWriteOffset() const { return m_writeOffset; }

    const std::list<Particle>& GetParticles() const { return m_particles; }
    bool HasTexture() const { return m_texture != nullptr; }
    bool HasVertexBuffer() const { return m_vertexBuffer != nullptr; }

protected:
    // Appends count particles filled by InitParticle.
    void AddParticles(int count);

    // Fills p as launch says, drawing direction, speed, then blue, green and red in that order.
    static void LaunchParticle(Particle& p, const ParticleLaunch& launch);

    // Moves each living particle by dt seconds at its velocity, then changes the velocity as motion says; a
    // particle older than its lifetime dies.
    void MoveParticles(float dt, const ParticleMotion& motion);

    IDirect3DDevice9* m_device = nullptr;
    Vector3 m_origin;
    float m_pointSize = 1.0f;
    std::list<Particle> m_particles;   // in creation order

private:
    bool CreateVertexBuffer();
    ParticleVertex* LockBatch();
    void DrawBatch(DWORD points);

    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    DWORD m_writeOffset = 0;
};

// A colour channel 0 to 1 as a byte: clamped, × 255 + 0.5, truncated.
DWORD ParticleChannel(float value);
