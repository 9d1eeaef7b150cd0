#pragma once
// A mesh of edge quads for silhouette extrusion: every edge of every triangle of a source mesh becomes a quad
// whose vertices carry the normals of the two faces meeting there, so that a vertex program could push out the
// quads of silhouette edges along the vertex normals. The renderer keeps two; nothing draws them.

#include "core/Types.h"
#include "d3d9/d3d9.h"
#include "d3dx9/D3DXBuffer.h"
#include "d3dx9/D3DXMesh.h"

// One corner of an edge quad.
struct EdgeVertex {
    D3DXVECTOR3 position;
    D3DXVECTOR3 normal;            // zero on the inner pair; the mesh's vertex normal on the outer pair
    D3DXVECTOR3 faceNormal;        // of the face owning the edge
    D3DXVECTOR3 neighbourNormal;   // of the face across the edge; the negated face normal when there is none
};
static_assert(sizeof(EdgeVertex) == 48, "an edge vertex is 48 bytes");

class EdgeMesh
{
public:
    // With 16-bit indices and 12 vertices per face, the most faces a source mesh may have.
    static constexpr DWORD kMaxSourceFaces = 5461;

    // Builds the quads of mesh (position and normal vertices) with its adjacency (three face numbers per face;
    // may be null: no edge is shared), which it only reads: the caller keeps both. A source of another layout or
    // with too many faces, or a device that refuses a buffer, leaves the edge mesh without buffers and its counts 0.
    EdgeMesh(IDirect3DDevice9* device, ID3DXMesh* mesh, ID3DXBuffer* adjacency);

    // Releases the vertex buffer, the index buffer and the vertex declaration.
    ~EdgeMesh();

    EdgeMesh(const EdgeMesh&) = delete;
    EdgeMesh& operator=(const EdgeMesh&) = delete;

    // Faces × 12 vertices and faces × 6 triangles, 0 when the mesh could not be built.
    u32 GetVertexCount() const { return m_vertexCount; }
    u32 GetPrimitiveCount() const { return m_primitiveCount; }

    // The buffers and the layout of the edge vertices; null when the mesh could not be built.
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_vertexBuffer; }
    IDirect3DIndexBuffer9* GetIndexBuffer() const { return m_indexBuffer; }
    IDirect3DVertexDeclaration9* GetDeclaration() const { return m_declaration; }

private:
    // The source's corner positions and vertex normals, read once.
    struct SourceFace {
        D3DXVECTOR3 position[3];
        D3DXVECTOR3 normal[3];
    };

    bool ReadSource(ID3DXMesh* mesh, SourceFace* faces);
    bool WriteVertices(const SourceFace* faces, DWORD faceCount, ID3DXBuffer* adjacency);
    bool WriteIndices(DWORD faceCount);
    void Release();

    u32 m_vertexCount = 0;
    u32 m_primitiveCount = 0;
    IDirect3DDevice9* m_device;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_indexBuffer = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
};
