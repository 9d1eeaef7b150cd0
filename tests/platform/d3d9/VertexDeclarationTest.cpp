// Vertex layouts decoded from FVF codes and declarations, without a device.

#include <gtest/gtest.h>

#include "d3d9/Direct3DVertexDeclaration9.h"

// Checks the layouts derived from FVF codes and element arrays as plain data, through static
// functions that need no device. The first test decodes each code twice, into an element list and
// into a stride, and compares both with a table. The second feeds the element parser arrays that
// it must reject or accept.
TEST(VertexDeclaration, FVFCodesDecodeToTheGamesVertices)
{
    // Strides are sums of component sizes: the first row is 12 for the position, 4 for the colour
    // and 5 * 8 for the texture coordinates, 56.
    struct Case {
        DWORD fvf;
        UINT stride;
        UINT elements;
        WORD colorOffset;   // 0: no colour
    } cases[] = {
        { D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX5, 56, 7, 12 },                     // terrain sVertex, 0x542
        { D3DFVF_XYZ | D3DFVF_DIFFUSE, 16, 2, 12 },                                    // particle, 0x42
        { D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20, 2, 16 },                                 // minimap, 0x44
        { D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28, 3, 16 },                   // screen vertex, 0x144
        { D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32, 3, 0 },                        // mesh
        { D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_SPECULAR | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 40, 4, 0 },
        { D3DFVF_XYZB2 | D3DFVF_DIFFUSE, 24, 3, 20 },
    };
    for (const Case& c : cases) {
        std::vector<D3DVERTEXELEMENT9> elements;
        ASSERT_TRUE(IDirect3DVertexDeclaration9::ElementsFromFVF(c.fvf, elements)) << std::hex << c.fvf;
        EXPECT_EQ(IDirect3DVertexDeclaration9::FVFStride(c.fvf), c.stride) << std::hex << c.fvf;
        EXPECT_EQ(elements.size(), c.elements) << std::hex << c.fvf;
        for (const D3DVERTEXELEMENT9& e : elements) {
            // Specular is colour with usage index 1, so its row with colorOffset 0 skips this
            // check.
            if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0) {
                EXPECT_EQ(e.Offset, c.colorOffset) << std::hex << c.fvf;
            }
        }
    }
    // A code without a position is refused, and its stride is 0.
    std::vector<D3DVERTEXELEMENT9> none;
    EXPECT_FALSE(IDirect3DVertexDeclaration9::ElementsFromFVF(D3DFVF_DIFFUSE, none));
    EXPECT_EQ(IDirect3DVertexDeclaration9::FVFStride(D3DFVF_DIFFUSE), 0u);
}

TEST(VertexDeclaration, ElementListsMustEndAndNameKnownTypes)
{
    // One element more than a declaration may hold, with no end marker among them.
    std::vector<D3DVERTEXELEMENT9> unterminated(MAXD3DDECLLENGTH + 1,
                                                { 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, 0, 0 });
    std::vector<D3DVERTEXELEMENT9> parsed;
    EXPECT_FALSE(IDirect3DVertexDeclaration9::ParseElements(unterminated.data(), parsed));
    const D3DVERTEXELEMENT9 unknownType[] = { { 0, 0, 40, D3DDECLMETHOD_DEFAULT, 0, 0 }, D3DDECL_END() };
    EXPECT_FALSE(IDirect3DVertexDeclaration9::ParseElements(unknownType, parsed));
    const D3DVERTEXELEMENT9 position[] = { { 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, 0, 0 }, D3DDECL_END() };
    EXPECT_TRUE(IDirect3DVertexDeclaration9::ParseElements(position, parsed));
    // The end marker is not counted.
    EXPECT_EQ(parsed.size(), 1u);
}
