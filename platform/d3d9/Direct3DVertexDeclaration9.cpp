/*
 * Turns the two Direct3D vertex layout descriptions into one form, a list of elements without the
 * end marker. ParseElements copies an application's list and ElementsFromFVF builds one from an
 * FVF code. Both rely on TypeSize, the first to reject unknown types and the second to place each
 * element after the last.
 */
#include "d3d9/Direct3DVertexDeclaration9.h"

#include <algorithm>

namespace {

const WORD kEndStream = 0xFF;
const UINT kMaxTexCoordSets = 8;

// FVF texture-coordinate size codes, two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
BYTE TexCoordType(DWORD fvf, UINT set)
{
    static const BYTE types[4] = { D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1 };
    // Set 1 reads bits 18 and 19; set 7 reads the top two bits of the code.
    return types[(fvf >> (set * 2 + 16)) & 3];
}

}

UINT IDirect3DVertexDeclaration9::TypeSize(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: case D3DDECLTYPE_D3DCOLOR: case D3DDECLTYPE_UBYTE4: case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2: case D3DDECLTYPE_SHORT2N: case D3DDECLTYPE_USHORT2N: case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N: case D3DDECLTYPE_FLOAT16_2:
        return 4;
    case D3DDECLTYPE_FLOAT2: case D3DDECLTYPE_SHORT4: case D3DDECLTYPE_SHORT4N: case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    default:
        // Zero means an unknown type, which ParseElements treats as an error.
        return 0;
    }
}

HRESULT IDirect3DVertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const
{
    // The count includes the end marker. A caller can pass null elements to learn the count, then
    // pass an array with room for that many.
    if (!count)
        return D3DERR_INVALIDCALL;
    *count = static_cast<UINT>(m_elements.size() + 1);
    if (elements) {
        std::copy(m_elements.begin(), m_elements.end(), elements);
        elements[m_elements.size()] = D3DDECL_END();
    }
    return D3D_OK;
}

bool IDirect3DVertexDeclaration9::ParseElements(const D3DVERTEXELEMENT9* list, std::vector<D3DVERTEXELEMENT9>& elements)
{
    elements.clear();
    // The end marker must appear within MAXD3DDECLLENGTH + 1 entries, which bounds the read when
    // it is absent. On failure the output may hold the elements copied so far.
    for (UINT i = 0; i < MAXD3DDECLLENGTH + 1; ++i) {
        if (list[i].Stream == kEndStream)
            return true;
        if (TypeSize(list[i].Type) == 0)
            return false;
        elements.push_back(list[i]);
    }
    return false;
}

bool IDirect3DVertexDeclaration9::ElementsFromFVF(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& elements)
{
    elements.clear();
    WORD offset = 0;
    // Elements are packed without gaps in the order of the calls below, which must follow the FVF
    // memory order. Position, normal and one two-float set land at offsets 0, 12 and 24.
    auto add = [&](BYTE type, BYTE usage, BYTE index) {
        elements.push_back({ 0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index });
        offset = WORD(offset + TypeSize(type));
    };
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    // XYZRHW lies numerically between XYZ and XYZB1, so it must be taken out before the range test
    // below.
    if (position == D3DFVF_XYZRHW)
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
    else if (position == D3DFVF_XYZW)
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
    else if (position >= D3DFVF_XYZ && position <= D3DFVF_XYZB5 && (position & 1) == 0) {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        // XYZB1 is 6 and every further blend weight adds 2.
        UINT weights = position == D3DFVF_XYZ ? 0 : (position - D3DFVF_XYZRHW) / 2;
        // The float types are numbered consecutively, so XYZB3 (10) gives 3 weights and FLOAT3. A
        // fifth weight does not fit in FLOAT4 and becomes a separate blend-index element.
        if (weights > 0)
            add(BYTE(D3DDECLTYPE_FLOAT1 + std::min(weights, 4u) - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
        if (weights > 4)
            add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDINDICES, 0);
    } else
        return false;
    if (fvf & D3DFVF_NORMAL)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_PSIZE)
        add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    if (fvf & D3DFVF_DIFFUSE)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (fvf & D3DFVF_SPECULAR)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    // The count field can hold up to 15; the limit of 8 also keeps the shift in TexCoordType below
    // 32.
    UINT sets = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, kMaxTexCoordSets);
    for (UINT set = 0; set < sets; ++set)
        add(TexCoordType(fvf, set), D3DDECLUSAGE_TEXCOORD, BYTE(set));
    return true;
}

UINT IDirect3DVertexDeclaration9::FVFStride(DWORD fvf)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!ElementsFromFVF(fvf, elements))
        return 0;
    // The stride is where the furthest element ends: a position and a diffuse colour give 12 + 4 =
    // 16. A code without a valid position gives 0.
    UINT stride = 0;
    for (const D3DVERTEXELEMENT9& e : elements)
        stride = std::max(stride, UINT(e.Offset) + TypeSize(e.Type));
    return stride;
}
