/*
 * Keeps index data in a BufferStorage and notes the smallest and largest index whenever an unlock
 * uploads new bytes, so that drawing code can ask Range() instead of scanning.
 */
#include "d3d9/Direct3DIndexBuffer9.h"

#include <algorithm>
#include <cstdint>

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DResource9(pool), m_storage(length, BufferUseOf(usage, false)),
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

HRESULT IDirect3DIndexBuffer9::Unlock()
{
    // An unlock that uploads nothing leaves the count unchanged, and the old range still holds.
    const unsigned uploads = m_storage.Uploads();
    const HRESULT result = m_storage.Unlock();
    // Division drops a trailing partial index: 7 bytes of 16-bit indices count as 3. Zero must
    // skip RangeOf, which reads index 0 unconditionally.
    const UINT count = m_storage.Size() / IndexSize();
    if (m_storage.Uploads() != uploads && count > 0)
        m_range = RangeOf(m_storage.Bytes(), count, IndexSize() == 4);
    return result;
}

IDirect3DIndexBuffer9::IndexRange IDirect3DIndexBuffer9::RangeOf(const void* indices, UINT count, bool wide)
{
    auto at = [&](UINT i) -> UINT {
        return wide ? static_cast<const uint32_t*>(indices)[i] : static_cast<const uint16_t*>(indices)[i];
    };
    IndexRange range = { at(0), at(0) };
    for (UINT i = 1; i < count; ++i) {
        range.lowest = std::min(range.lowest, at(i));
        range.highest = std::max(range.highest, at(i));
    }
    return range;
}
