#include "d3d9/Direct3DIndexBuffer9.h"

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DResource9(pool), m_storage(GL_ELEMENT_ARRAY_BUFFER, length, (usage & D3DUSAGE_DYNAMIC) != 0),
      m_usage(usage), m_format(format)
{
}

HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc) const
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = { m_format, D3DRTYPE_INDEXBUFFER, m_usage, GetPool(), m_storage.Size() };
    return D3D_OK;
}
