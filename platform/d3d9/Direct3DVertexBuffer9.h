#pragma once
// A vertex buffer: bytes the application writes through Lock and the device draws from.

#include "d3d9/BufferStorage.h"
#include "d3d9/D3D9Structs.h"
#include "d3d9/Direct3DResource9.h"

class IDirect3DVertexBuffer9 : public IDirect3DResource9
{
public:
    // Creates a zeroed buffer of length bytes (layer use: the device's CreateVertexBuffer). Throws std::bad_alloc.
    IDirect3DVertexBuffer9(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    // Hands out the bytes [offset, offset + size) (size 0: to the end) for writing; see BufferStorage::Lock.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) { return m_storage.Lock(offset, size, data, flags); }

    // Ends a lock and uploads what was written.
    HRESULT Unlock() { return m_storage.Unlock(); }

    // Fills in size, usage, pool and FVF.
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const;

    // Returns D3DRTYPE_VERTEXBUFFER.
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_VERTEXBUFFER; }

    // Returns the bytes and the OpenGL buffer behind the vertex buffer (layer use: drawing).
    const BufferStorage& Storage() const { return m_storage; }

private:
    BufferStorage m_storage;
    DWORD m_usage;
    DWORD m_fvf;
};
