/*
 * Turns each edge of each source triangle into its own four-vertex quad carrying both adjoining
 * face normals, held in managed Direct3D buffers. The constructor checks the source's layout and
 * size, copies its corners into a temporary array, then creates the vertex buffer, the index
 * buffer and the declaration in turn. The counts are set only after all of these succeed. On
 * failure whatever was created is released, so a caller sees either a complete mesh or null
 * buffers with zero counts.
 */
#include "scene/EdgeMesh.h"

#include <vector>

namespace {

const DWORD kSourceFVF = D3DFVF_XYZ | D3DFVF_NORMAL;
const DWORD kSourceStride = 24;
const DWORD kVerticesPerFace = 12;   // three edges, four corners each
const DWORD kTrianglesPerFace = 6;   // three quads, two triangles each
const DWORD kIndicesPerQuad = 6;
const DWORD kNoNeighbour = 0xFFFF;   // in the low 16 bits of an adjacency entry

// The offsets must follow EdgeVertex: four vectors of 12 bytes each, at 0, 12, 24 and 36. The two
// face normals travel as NORMAL 1 and 2.
const D3DVERTEXELEMENT9 kEdgeElements[] = {
    { 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0 },
    { 0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0 },
    { 0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 1 },
    { 0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 2 },
    D3DDECL_END(),
};

// The corners of each edge of a face, in the order the quads are written.
const int kEdgeCorners[3][2] = { { 0, 1 }, { 1, 2 }, { 0, 2 } };

// The direction follows the winding: corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1). A triangle
// without area has a zero cross product and yields a zero normal.
D3DXVECTOR3 FaceNormal(const D3DXVECTOR3* p)
{
    D3DXVECTOR3 a = p[1] - p[0], b = p[2] - p[0], cross, normal;
    D3DXVec3Cross(&cross, &a, &b);
    D3DXVec3Normalize(&normal, &cross);
    return normal;
}

}

EdgeMesh::EdgeMesh(IDirect3DDevice9* device, ID3DXMesh* mesh, ID3DXBuffer* adjacency) : m_device(device)
{
    // ReadSource takes six floats at every vertex, so both the format and the stride have to match
    // exactly.
    if (!m_device || !mesh || mesh->GetFVF() != kSourceFVF || mesh->GetNumBytesPerVertex() != kSourceStride)
        return;
    const DWORD faceCount = mesh->GetNumFaces();
    // 5461 faces make 65532 vertices, which 16-bit indices can still address; 5462 would make
    // 65544.
    if (faceCount == 0 || faceCount > kMaxSourceFaces)
        return;
    std::vector<SourceFace> faces(faceCount);
    // The steps stop at the first failure, possibly with some buffers already created, and Release
    // drops those.
    if (!ReadSource(mesh, faces.data()) || !WriteVertices(faces.data(), faceCount, adjacency) ||
        !WriteIndices(faceCount) || FAILED(m_device->CreateVertexDeclaration(kEdgeElements, &m_declaration))) {
        Release();
        return;
    }
    m_vertexCount = faceCount * kVerticesPerFace;
    m_primitiveCount = faceCount * kTrianglesPerFace;
}

EdgeMesh::~EdgeMesh()
{
    Release();
}

// Clearing the pointers lets this run twice: once when the constructor gives up and again in the
// destructor.
void EdgeMesh::Release()
{
    if (m_vertexBuffer)
        m_vertexBuffer->Release();
    if (m_indexBuffer)
        m_indexBuffer->Release();
    if (m_declaration)
        m_declaration->Release();
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    m_declaration = nullptr;
}

// Indices are 16- or 32-bit by the mesh's options; one out of the vertex range refuses the whole source.
bool EdgeMesh::ReadSource(ID3DXMesh* mesh, SourceFace* faces)
{
    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertexData)))
        return false;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData))) {
        mesh->UnlockVertexBuffer();
        return false;
    }
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    const DWORD vertexCount = mesh->GetNumVertices();
    const BYTE* vertices = static_cast<const BYTE*>(vertexData);
    bool valid = true;
    // The break leaves only the corner loop; the valid flag ends the face loop, so a bad index
    // still reaches both unlocks below.
    for (DWORD f = 0; f < mesh->GetNumFaces() && valid; ++f) {
        for (int corner = 0; corner < 3; ++corner) {
            const DWORD slot = f * 3 + DWORD(corner);
            const DWORD index = wide ? static_cast<const DWORD*>(indexData)[slot]
                                     : static_cast<const WORD*>(indexData)[slot];
            if (index >= vertexCount) {
                valid = false;
                break;
            }
            const float* v = reinterpret_cast<const float*>(vertices + index * kSourceStride);
            faces[f].position[corner] = D3DXVECTOR3(v[0], v[1], v[2]);
            faces[f].normal[corner] = D3DXVECTOR3(v[3], v[4], v[5]);
        }
    }
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    return valid;
}

// A neighbour entry that is missing, marked as none or names no face of the mesh counts as no neighbour.
bool EdgeMesh::WriteVertices(const SourceFace* faces, DWORD faceCount, ID3DXBuffer* adjacency)
{
    const DWORD* neighbours = nullptr;
    // A buffer too short for three entries per face is ignored as a whole, and each edge then
    // counts as unshared.
    if (adjacency && adjacency->GetBufferSize() >= faceCount * 3 * sizeof(DWORD))
        neighbours = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    const UINT bytes = faceCount * kVerticesPerFace * sizeof(EdgeVertex);
    if (FAILED(m_device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &m_vertexBuffer, nullptr))) {
        m_vertexBuffer = nullptr;
        return false;
    }
    void* data = nullptr;
    // The new buffer stays in m_vertexBuffer on this path; the constructor releases it.
    if (FAILED(m_vertexBuffer->Lock(0, bytes, &data, 0)))
        return false;
    EdgeVertex* out = static_cast<EdgeVertex*>(data);
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    for (DWORD f = 0; f < faceCount; ++f) {
        const SourceFace& face = faces[f];
        const D3DXVECTOR3 n = FaceNormal(face.position);
        for (int edge = 0; edge < 3; ++edge) {
            // An entry of 0xFFFFFFFF masks to 0xFFFF. No real face can have that number, since the
            // face limit is far below it.
            const DWORD across = neighbours ? (neighbours[f * 3 + DWORD(edge)] & 0xFFFF) : kNoNeighbour;
            const D3DXVECTOR3 m = across != kNoNeighbour && across < faceCount ? FaceNormal(faces[across].position) : -n;
            const int a = kEdgeCorners[edge][0], b = kEdgeCorners[edge][1];
            *out++ = { face.position[a], zero, n, m };
            *out++ = { face.position[b], zero, n, m };
            *out++ = { face.position[a], face.normal[a], n, m };
            *out++ = { face.position[b], face.normal[b], n, m };
        }
    }
    m_vertexBuffer->Unlock();
    return true;
}

bool EdgeMesh::WriteIndices(DWORD faceCount)
{
    const DWORD quads = faceCount * 3;
    const UINT bytes = quads * kIndicesPerQuad * sizeof(WORD);
    if (FAILED(m_device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_indexBuffer,
                                           nullptr))) {
        m_indexBuffer = nullptr;
        return false;
    }
    void* data = nullptr;
    if (FAILED(m_indexBuffer->Lock(0, bytes, &data, 0)))
        return false;
    WORD* out = static_cast<WORD*>(data);
    for (DWORD quad = 0; quad < quads; ++quad) {
        // Each quad owns four consecutive vertices, inner pair first, so quad 1 gets the indices
        // 4, 5, 6 and 5, 7, 6. The two triangles share the diagonal and wind the same way.
        const WORD b = WORD(quad * 4);
        const WORD pattern[kIndicesPerQuad] = { b, WORD(b + 1), WORD(b + 2), WORD(b + 1), WORD(b + 3), WORD(b + 2) };
        for (WORD index : pattern)
            *out++ = index;
    }
    m_indexBuffer->Unlock();
    return true;
}
