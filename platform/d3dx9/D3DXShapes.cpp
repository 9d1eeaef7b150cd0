/*
 * Builds closed shapes in memory as position and normal vertices with 16-bit indices, then copies
 * them into a managed D3DX mesh. Both makers fill a local Shape, vertices before the triangles
 * that use them, and hand it to MakeMesh. AddFace reads the normals of vertices already stored to
 * settle the winding, so the makers need not care about corner order. MakeMesh fills an adjacency
 * buffer too when the caller passes a pointer for it.
 */
#include "d3dx9/D3DXShapes.h"

#include <cmath>
#include <cstring>

namespace {

// Copied byte for byte into the vertex buffer, so field order and size must match D3DFVF_XYZ |
// D3DFVF_NORMAL.
struct ShapeVertex {
    D3DXVECTOR3 position;
    D3DXVECTOR3 normal;
};

struct Shape {
    std::vector<ShapeVertex> vertices;
    std::vector<WORD> indices;

    // Adds a triangle wound clockwise as seen from outside, the side its corners' normals face.
    void AddFace(WORD a, WORD b, WORD c)
    {
        D3DXVECTOR3 edge1 = vertices[b].position - vertices[a].position;
        D3DXVECTOR3 edge2 = vertices[c].position - vertices[a].position;
        D3DXVECTOR3 facing;
        D3DXVec3Cross(&facing, &edge1, &edge2);
        // Just the sign of the dot product matters, so the sum is not normalised. At zero, as for
        // a triangle without area, the corners keep the order given.
        D3DXVECTOR3 outside = vertices[a].normal + vertices[b].normal + vertices[c].normal;
        if (D3DXVec3Dot(&facing, &outside) < 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), { a, b, c });
    }
};

HRESULT MakeMesh(IDirect3DDevice9* device, const Shape& shape, LPD3DXMESH* mesh, LPD3DXBUFFER* adjacency)
{
    if (adjacency)
        *adjacency = nullptr;
    DWORD faces = DWORD(shape.indices.size() / 3);
    HRESULT result = D3DXCreateMeshFVF(faces, DWORD(shape.vertices.size()), D3DXMESH_MANAGED,
                                       D3DFVF_XYZ | D3DFVF_NORMAL, device, mesh);
    if (FAILED(result))
        return result;
    void* bytes = nullptr;
    (*mesh)->LockVertexBuffer(0, &bytes);
    std::memcpy(bytes, shape.vertices.data(), shape.vertices.size() * sizeof(ShapeVertex));
    (*mesh)->UnlockVertexBuffer();
    (*mesh)->LockIndexBuffer(0, &bytes);
    std::memcpy(bytes, shape.indices.data(), shape.indices.size() * sizeof(WORD));
    (*mesh)->UnlockIndexBuffer();
    if (!adjacency)
        return D3D_OK;
    result = D3DXCreateBuffer(faces * 3 * sizeof(DWORD), adjacency);
    // Tolerance 0 is enough: the box's copies of one corner have exactly equal positions, and the
    // teapot's faces share vertices.
    if (SUCCEEDED(result))
        result = (*mesh)->GenerateAdjacency(0.0f, static_cast<DWORD*>((*adjacency)->GetBufferPointer()));
    if (FAILED(result)) {
        (*mesh)->Release();
        *mesh = nullptr;
    }
    return result;
}

}

HRESULT D3DXCreateBox(IDirect3DDevice9* device, float width, float height, float depth, LPD3DXMESH* mesh,
                      LPD3DXBUFFER* adjacency)
{
    if (!mesh || width < 0.0f || height < 0.0f || depth < 0.0f)
        return D3DERR_INVALIDCALL;
    // Each side: its outward normal and two edge directions u, v with u × v along the normal.
    static const D3DXVECTOR3 sides[6][3] = {
        { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },  { { -1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 } },
        { { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0, 0 } },  { { 0, -1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } },
        { { 0, 0, 1 }, { 1, 0, 0 }, { 0, 1, 0 } },  { { 0, 0, -1 }, { 0, 1, 0 }, { 1, 0, 0 } },
    };
    const D3DXVECTOR3 half(width * 0.5f, height * 0.5f, depth * 0.5f);
    Shape box;
    for (const D3DXVECTOR3* side : sides) {
        WORD first = WORD(box.vertices.size());
        static const float corners[4][2] = { { -1, -1 }, { -1, 1 }, { 1, 1 }, { 1, -1 } };
        for (const float* c : corners) {
            // Every component of unit is 1 or -1, and half scales it to the surface: with width 4
            // the +x side gets x = 2 at its four corners. Sides do not share vertices, as each
            // needs its own normal.
            D3DXVECTOR3 unit = side[0] + side[1] * c[0] + side[2] * c[1];
            box.vertices.push_back({ D3DXVECTOR3(unit.x * half.x, unit.y * half.y, unit.z * half.z), side[0] });
        }
        box.AddFace(first, WORD(first + 2), WORD(first + 1));
        box.AddFace(first, WORD(first + 3), WORD(first + 2));
    }
    return MakeMesh(device, box, mesh, adjacency);
}

HRESULT D3DXCreateTeapot(IDirect3DDevice9* device, LPD3DXMESH* mesh, LPD3DXBUFFER* adjacency)
{
    if (!mesh)
        return D3DERR_INVALIDCALL;
    // Radius and height of the outline from the bottom pole over the belly, lid and knob to the top pole.
    static const float outline[][2] = {
        { 0.0f, 0.0f },   { 0.55f, 0.0f },  { 0.85f, 0.15f }, { 1.0f, 0.45f },  { 0.95f, 0.8f },  { 0.75f, 1.05f },
        { 0.5f, 1.15f },  { 0.45f, 1.25f }, { 0.15f, 1.32f }, { 0.12f, 1.45f }, { 0.06f, 1.52f }, { 0.0f, 1.54f },
    };
    const int rings = int(sizeof outline / sizeof outline[0]);
    const int segments = 16;
    // Half of the outline's height of 1.54, so the body spans y from -0.77 to 0.77.
    const float centreHeight = 0.77f;
    Shape pot;
    pot.vertices.push_back({ D3DXVECTOR3(0, -centreHeight, 0), D3DXVECTOR3(0, -1, 0) });
    for (int k = 1; k < rings - 1; ++k) {
        // The slope at point k comes from its two neighbours; turning (radius, height) into
        // (height, -radius) makes it point outwards. For k = 3 the difference is (0.10, 0.65), so
        // the normal is 0.65 outwards and 0.10 down before normalising.
        float tangentRadius = outline[k + 1][0] - outline[k - 1][0];
        float tangentHeight = outline[k + 1][1] - outline[k - 1][1];
        for (int j = 0; j < segments; ++j) {
            float angle = 2.0f * D3DX_PI * float(j) / float(segments);
            float c = std::cos(angle), s = std::sin(angle);
            D3DXVECTOR3 normal(tangentHeight * c, -tangentRadius, tangentHeight * s);
            D3DXVec3Normalize(&normal, &normal);
            D3DXVECTOR3 position(outline[k][0] * c, outline[k][1] - centreHeight, outline[k][0] * s);
            pot.vertices.push_back({ position, normal });
        }
    }
    WORD top = WORD(pot.vertices.size());
    pot.vertices.push_back({ D3DXVECTOR3(0, outline[rings - 1][1] - centreHeight, 0), D3DXVECTOR3(0, 1, 0) });
    // Vertex 0 is the bottom pole and ring k starts at 1 + (k - 1) * 16. The modulo closes the
    // seam: ring(1, 16) is vertex 1 again. Ring 10 ends at vertex 160, just before top.
    auto ring = [&](int k, int j) { return WORD(1 + (k - 1) * segments + j % segments); };
    for (int j = 0; j < segments; ++j) {
        pot.AddFace(0, ring(1, j), ring(1, j + 1));
        // Rings 1 to 10 are joined by 9 bands of two triangles per segment; with the two pole
        // triangles that makes 320 faces.
        for (int k = 1; k < rings - 2; ++k) {
            pot.AddFace(ring(k, j), ring(k + 1, j), ring(k + 1, j + 1));
            pot.AddFace(ring(k, j), ring(k + 1, j + 1), ring(k, j + 1));
        }
        pot.AddFace(top, ring(rings - 2, j + 1), ring(rings - 2, j));
    }
    return MakeMesh(device, pot, mesh, adjacency);
}
