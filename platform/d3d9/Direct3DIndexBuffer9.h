#pragma once
// An index buffer of 16- or 32-bit indices.

#include "d3d9/BufferStorage.h"
#include "d3d9/D3D9Structs.h"
#include "d3d9/Direct3DResource9.h"

class IDirect3DIndexBuffer9 : public IDirect3DResource9
{
public:
    // Creates a zeroed buffer of length bytes (layer use: the device's CreateIndexBuffer). Throws std::bad_alloc.
    IDirect3DIndexBuffer9(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    // Hands out the bytes [offset, offset + size) (size 0: to the end) for writing; see BufferStorage::Lock.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) { return m_storage.Lock(offset, size, data, flags); }

    // Ends a lock and uploads what was written; the index range is measured again after an upload.
    HRESULT Unlock();

    // Fills in format, size, usage and pool.
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const;

    // Returns D3DRTYPE_INDEXBUFFER.
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_INDEXBUFFER; }

    // Returns the bytes and the OpenGL buffer behind the index buffer (layer use: drawing).
    const BufferStorage& Storage() const { return m_storage; }
    // Returns INDEX16 or INDEX32.
    D3DFORMAT Format() const { return m_format; }

    // Returns the bytes of one index.
    UINT IndexSize() const { return m_format == D3DFMT_INDEX32 ? 4 : 2; }

    // The smallest and the largest of some indices.
    struct IndexRange {
        UINT lowest = 0;
        UINT highest = 0;
    };

    // Returns the range of every index the buffer holds, as last uploaded (layer use: draws need no scan).
    const IndexRange& Range() const { return m_range; }

    // Returns the range of count 16- or 32-bit indices (count > 0).
    static IndexRange RangeOf(const void* indices, UINT count, bool wide);

private:
    BufferStorage m_storage;
    DWORD m_usage;
    D3DFORMAT m_format;
    IndexRange m_range;   // a new buffer's indices are all zero
};
