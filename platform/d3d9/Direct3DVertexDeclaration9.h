#pragma once
// A vertex layout: the elements of one vertex, built from a D3DVERTEXELEMENT9 list or from an FVF code.

#include <vector>

#include "d3d9/D3D9Structs.h"
#include "d3d9/Unknown.h"

class IDirect3DVertexDeclaration9 : public IUnknown
{
public:
    // Wraps the elements (without the end marker); fvf is the code they came from, or 0 (layer use).
    IDirect3DVertexDeclaration9(std::vector<D3DVERTEXELEMENT9> elements, DWORD fvf)
        : m_elements(std::move(elements)), m_fvf(fvf) {}

    // Copies the elements and the end marker into elements (which may be null) and sets *count to their number.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const;

    // Returns the elements in order, without the end marker.
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_elements; }

    // Returns the FVF code the layout was built from, 0 for an explicit declaration.
    DWORD FVF() const { return m_fvf; }

    // Reads an element list up to D3DDECL_END; false when it is unterminated or names an unknown type.
    static bool ParseElements(const D3DVERTEXELEMENT9* list, std::vector<D3DVERTEXELEMENT9>& elements);

    // Decodes an FVF code (XYZ, XYZRHW, XYZB1..5, NORMAL, PSIZE, DIFFUSE, SPECULAR, TEX0..8 with their coordinate
    // sizes) into stream-0 elements in Direct3D's vertex order; false for a code without a position.
    static bool ElementsFromFVF(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& elements);

    // Returns the bytes of one vertex of an FVF code (0 when it cannot be decoded).
    static UINT FVFStride(DWORD fvf);

    // Returns the bytes of one element of a D3DDECLTYPE (0 for an unknown type).
    static UINT TypeSize(BYTE type);

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
    DWORD m_fvf;
};
