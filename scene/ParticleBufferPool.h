#pragma once
// The emitters' dynamic point buffers, shared: an emitter takes a free one when it starts and gives it back
// when it ends, so thousands of short-lived dust clouds reuse a few buffers instead of each making its own.
// The buffers live in the default pool: device loss releases the free ones with the emitters' own.

#include "d3d9/d3d9.h"

class ParticleBufferPool
{
public:
    // A free buffer of the device (with the caller's reference), or a new one; null when none can be made.
    static IDirect3DVertexBuffer9* Take(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf);

    // Takes the caller's buffer back; beyond kMaxFree free buffers it is released instead.
    static void Give(IDirect3DVertexBuffer9* buffer);

    // Releases every free buffer (device loss, or the renderer's end).
    static void ReleaseAll();

    static size_t FreeCount();

    // More free buffers than this are not kept: a burst of effects does not hold its peak for good.
    static constexpr size_t kMaxFree = 256;
};
