/*
 * Creates a byte buffer through an out-pointer, turning a failed allocation into an error code.
 */
#include "d3dx9/D3DXBuffer.h"

#include <new>

HRESULT D3DXCreateBuffer(DWORD size, LPD3DXBUFFER* buffer)
{
    if (!buffer)
        return E_POINTER;
    try {
        *buffer = new ID3DXBuffer(size);
    } catch (const std::bad_alloc&) {
        *buffer = nullptr;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
