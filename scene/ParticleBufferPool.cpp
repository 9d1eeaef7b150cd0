/*
 * Keeps idle vertex buffers in one shared list that serves as a stack: Give pushes and Take pops
 * the newest. Each listed buffer carries one reference, which passes to the caller on Take and
 * returns with Give.
 */
#include "scene/ParticleBufferPool.h"

#include <vector>

namespace {

// The free buffers and the device, length, usage and format they were made with (all one kind).
struct FreeBuffers
{
    std::vector<IDirect3DVertexBuffer9*> buffers;
    IDirect3DDevice9* device = nullptr;
    UINT length = 0;
    DWORD usage = 0, fvf = 0;
};

FreeBuffers& Free()
{
    static FreeBuffers free;
    return free;
}

}

IDirect3DVertexBuffer9* ParticleBufferPool::Take(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf)
{
    FreeBuffers& free = Free();
    if (free.device != device || free.length != length || free.usage != usage || free.fvf != fvf) {
        // The list holds a single kind, so a request differing in any value empties it first;
        // overwriting the record without this would leak the listed buffers.
        ReleaseAll();
        free = { {}, device, length, usage, fvf };
    }
    if (!free.buffers.empty()) {
        IDirect3DVertexBuffer9* buffer = free.buffers.back();
        free.buffers.pop_back();
        return buffer;
    }
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (!device || FAILED(device->CreateVertexBuffer(length, usage, fvf, D3DPOOL_DEFAULT, &buffer, nullptr)))
        return nullptr;
    return buffer;
}

void ParticleBufferPool::Give(IDirect3DVertexBuffer9* buffer)
{
    if (!buffer)
        return;
    FreeBuffers& free = Free();
    if (free.buffers.size() < kMaxFree)
        free.buffers.push_back(buffer);
    else
        buffer->Release();
}

void ParticleBufferPool::ReleaseAll()
{
    for (IDirect3DVertexBuffer9* buffer : Free().buffers)
        buffer->Release();
    // Without the clear, Take would hand out released pointers.
    Free().buffers.clear();
}

size_t ParticleBufferPool::FreeCount()
{
    return Free().buffers.size();
}
