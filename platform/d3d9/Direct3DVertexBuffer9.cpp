/*
 * Sets up the storage for a vertex buffer's bytes and reports its description; the FVF code is
 * merely kept and handed back, not interpreted here.
 */
#include "d3d9/Direct3DVertexBuffer9.h"

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : IDirect3DResource9(pool), m_storage(length, BufferUseOf(usage, true)),
      m_usage(usage), m_fvf(fvf)
{
}

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc) const
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = { D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_usage, GetPool(), m_storage.Size(), m_fvf };
    return D3D_OK;
}
