/*
 * Converts a parsed mesh, whose polygons index positions and normals separately, into the
 * single-index triangle list that an ID3DXMesh holds. Corners and attributes are listed first,
 * then each corner gets a vertex, and only then are the vertex count and index width known and the
 * mesh created and filled. Corners and vertices share one type, so a vertex keeps the position and
 * normal it came from until its bytes are written. The indices in the source are used as they
 * stand, so they must already be in range, as XFileReader leaves them.
 */
#include "d3dx9/D3DXXFileMesh.h"

#include <cstring>
#include <map>
#include <utility>

namespace {

// Stands for "no normal" both in corners of a mesh without normals and in positions no corner has
// used yet.
const DWORD kNoNormal = 0xFFFFFFFFu;
// A WORD index goes up to 0xFFFF, so exactly 0x10000 vertices still fit 16-bit indices and one
// more does not.
const DWORD kMax16BitVertices = 0x10000;

struct Corner {
    DWORD position;
    DWORD normal;   // canonical normal index, or kNoNormal
};

// Normal indices with equal vectors name one normal: only a different direction splits a vertex.
std::vector<DWORD> CanonicalNormals(const std::vector<D3DXVECTOR3>& normals)
{
    std::vector<DWORD> canonical(normals.size());
    // Maps each vector to the first index that has it: normals A, B, A give 0, 1, 0, because
    // emplace keeps an entry already there. The comparison is exact, so nearly equal normals still
    // split a vertex.
    std::map<std::pair<std::pair<float, float>, float>, DWORD> first;
    for (DWORD i = 0; i < normals.size(); ++i) {
        auto key = std::make_pair(std::make_pair(normals[i].x, normals[i].y), normals[i].z);
        canonical[i] = first.emplace(key, i).first->second;
    }
    return canonical;
}

// The corners of every triangle, three per triangle, and each triangle's attribute.
void Triangulate(const XFileMesh& source, std::vector<Corner>* corners, std::vector<DWORD>* attributes)
{
    std::vector<DWORD> canonical = CanonicalNormals(source.normals);
    for (size_t f = 0; f < source.faces.size(); ++f) {
        const std::vector<DWORD>& face = source.faces[f];
        auto corner = [&](size_t i) {
            DWORD normal = source.normalFaces.empty() ? kNoNormal : canonical[source.normalFaces[f][i]];
            return Corner{ face[i], normal };
        };
        // Fans out from corner 0: a face a, b, c, d gives a b c and a c d, both with the face's
        // attribute. Testing i + 1 < size avoids the wrap that size() - 1 would have on an empty
        // face.
        for (size_t i = 1; i + 1 < face.size(); ++i) {
            corners->insert(corners->end(), { corner(0), corner(i), corner(i + 1) });
            attributes->push_back(source.faceMaterials.empty() ? 0 : source.faceMaterials[f]);
        }
    }
}

// Gives each corner its vertex: the position's own vertex for its first normal, an appended one for each other.
std::vector<DWORD> Unweld(const std::vector<Corner>& corners, size_t positionCount, std::vector<Corner>* vertices)
{
    // Every position gets a slot even if no face uses it, so a position index serves directly as a
    // vertex index.
    vertices->resize(positionCount);
    for (DWORD p = 0; p < positionCount; ++p)
        (*vertices)[p] = { p, kNoNormal };
    std::vector<bool> claimed(positionCount, false);
    std::map<std::pair<DWORD, DWORD>, DWORD> split;
    std::vector<DWORD> indices;
    indices.reserve(corners.size());
    for (const Corner& c : corners) {
        if (!claimed[c.position]) {
            claimed[c.position] = true;
            (*vertices)[c.position].normal = c.normal;
        }
        if ((*vertices)[c.position].normal == c.normal) {
            indices.push_back(c.position);
            continue;
        }
        // The size before the append is the index the new vertex will have; a pair seen before
        // returns its old index instead. With 4 positions and position 2 used with normals 0, 1,
        // 0, 1, the indices are 2, 4, 2, 4 and one vertex is appended.
        auto found = split.emplace(std::make_pair(c.position, c.normal), DWORD(vertices->size()));
        if (found.second)
            vertices->push_back(c);
        indices.push_back(found.first->second);
    }
    return indices;
}

DWORD LayoutOf(const XFileMesh& source)
{
    DWORD fvf = D3DFVF_XYZ;
    if (!source.normals.empty())
        fvf |= D3DFVF_NORMAL;
    if (!source.vertexColors.empty())
        fvf |= D3DFVF_DIFFUSE;
    if (!source.textureCoords.empty())
        fvf |= D3DFVF_TEX1;
    return fvf;
}

// Writes the vertices in the FVF order: position, normal, diffuse, texture coordinates.
void WriteVertices(const XFileMesh& source, const std::vector<Corner>& vertices, DWORD fvf, BYTE* out)
{
    for (const Corner& v : vertices) {
        std::memcpy(out, &source.positions[v.position], sizeof(D3DXVECTOR3));
        out += sizeof(D3DXVECTOR3);
        if (fvf & D3DFVF_NORMAL) {
            D3DXVECTOR3 normal = v.normal == kNoNormal ? D3DXVECTOR3() : source.normals[v.normal];
            std::memcpy(out, &normal, sizeof normal);
            out += sizeof normal;
        }
        // Colours and texture coordinates belong to positions, so vertices split by their normals
        // carry the same ones.
        if (fvf & D3DFVF_DIFFUSE) {
            D3DCOLOR color = D3DXCOLOR(source.vertexColors[v.position]);
            std::memcpy(out, &color, sizeof color);
            out += sizeof color;
        }
        if (fvf & D3DFVF_TEX1) {
            std::memcpy(out, &source.textureCoords[v.position], sizeof(D3DXVECTOR2));
            out += sizeof(D3DXVECTOR2);
        }
    }
}

// The value of wide must match the index size the mesh was created with, since it sets the step
// through the locked buffer.
void WriteIndices(const std::vector<DWORD>& indices, bool wide, BYTE* out)
{
    for (DWORD index : indices) {
        if (wide) {
            std::memcpy(out, &index, sizeof index);
            out += sizeof index;
        } else {
            WORD narrow = WORD(index);
            std::memcpy(out, &narrow, sizeof narrow);
            out += sizeof narrow;
        }
    }
}

}

HRESULT CreateMeshFromXFile(const XFileMesh& source, DWORD options, IDirect3DDevice9* device, LPD3DXMESH* mesh)
{
    std::vector<Corner> corners, vertices;
    std::vector<DWORD> attributes;
    Triangulate(source, &corners, &attributes);
    std::vector<DWORD> indices = Unweld(corners, source.positions.size(), &vertices);
    if (vertices.size() > kMax16BitVertices)
        options |= D3DXMESH_32BIT;
    DWORD fvf = LayoutOf(source);
    // There is one attribute per triangle, so their number is the face count. The options passed
    // here, with the 32-bit flag possibly added, also choose the index width written below.
    HRESULT result = D3DXCreateMeshFVF(DWORD(attributes.size()), DWORD(vertices.size()), options, fvf, device, mesh);
    if (FAILED(result))
        return result;
    void* bytes = nullptr;
    (*mesh)->LockVertexBuffer(0, &bytes);
    WriteVertices(source, vertices, fvf, static_cast<BYTE*>(bytes));
    (*mesh)->UnlockVertexBuffer();
    (*mesh)->LockIndexBuffer(0, &bytes);
    WriteIndices(indices, (options & D3DXMESH_32BIT) != 0, static_cast<BYTE*>(bytes));
    (*mesh)->UnlockIndexBuffer();
    DWORD* faceAttributes = nullptr;
    (*mesh)->LockAttributeBuffer(0, &faceAttributes);
    std::memcpy(faceAttributes, attributes.data(), attributes.size() * sizeof(DWORD));
    (*mesh)->UnlockAttributeBuffer();
    return D3D_OK;
}
