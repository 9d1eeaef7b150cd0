#pragma once
// ID3DXBuffer: a counted block of bytes that D3DX hands out (adjacency, compiled shader code, error text).

#include <vector>

#include "d3d9/Unknown.h"

class ID3DXBuffer : public IUnknown
{
public:
    // A zeroed buffer of size bytes (layer use: D3DXCreateBuffer). Throws std::bad_alloc.
    explicit ID3DXBuffer(DWORD size) : m_bytes(size) {}

    // The first byte of the buffer; null for an empty buffer.
    LPVOID GetBufferPointer() { return m_bytes.empty() ? nullptr : m_bytes.data(); }

    // The buffer's length in bytes.
    DWORD GetBufferSize() const { return static_cast<DWORD>(m_bytes.size()); }

private:
    std::vector<BYTE> m_bytes;
};

typedef ID3DXBuffer* LPD3DXBUFFER;

// Creates a zeroed buffer of size bytes; E_POINTER for a null out-pointer, E_OUTOFMEMORY when memory runs out.
HRESULT D3DXCreateBuffer(DWORD size, LPD3DXBUFFER* buffer);
