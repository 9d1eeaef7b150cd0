/*
 * Keeps an indexed triangle mesh in system memory and copies it to device buffers only when
 * something needs them. The create functions turn an FVF code or a declaration into one element
 * list, which is checked before the mesh is built, and cloning goes through the same check. Lock
 * calls hand out pointers into the mesh's own arrays, and the matching Unlock marks the data as
 * changed, so every write must end with an Unlock to reach the device. Drawing first uploads what
 * changed, then regroups faces by attribute if needed, then issues one draw call per run of
 * consecutive faces.
 */
#include "d3dx9/D3DXMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <numeric>
#include <utility>

namespace {

// 0x10000 vertices are numbered 0 to 65535, so the highest index still fits a WORD.
const DWORD kMax16BitVertices = 0x10000;
const UINT kCornersPerFace = 3;

// The type is part of the test because Position copies exactly three floats from the element.
bool IsPosition(const D3DVERTEXELEMENT9& element)
{
    return element.Usage == D3DDECLUSAGE_POSITION && element.UsageIndex == 0 && element.Type == D3DDECLTYPE_FLOAT3;
}

const D3DVERTEXELEMENT9* FindElement(const std::vector<D3DVERTEXELEMENT9>& elements, BYTE usage, BYTE index)
{
    for (const D3DVERTEXELEMENT9& element : elements)
        if (element.Usage == usage && element.UsageIndex == index)
            return &element;
    return nullptr;
}

// The stride is the furthest end of any element, not the sum of sizes, so element order and gaps
// do not matter: a FLOAT3 at offset 0 and another at 12 give max(12, 24) = 24. Padding after the
// last element is not counted.
DWORD StrideOf(const std::vector<D3DVERTEXELEMENT9>& elements)
{
    DWORD stride = 0;
    for (const D3DVERTEXELEMENT9& element : elements)
        stride = std::max<DWORD>(stride, element.Offset + IDirect3DVertexDeclaration9::TypeSize(element.Type));
    return stride;
}

// Adopts the reference that a Create call handed out.
template <class T>
ComRef<T> Adopt(T* object)
{
    // The ref must hold the object before the Create call's reference is released, or the count
    // could drop to zero in between.
    ComRef<T> ref(object);
    if (object)
        object->Release();
    return ref;
}

// A mesh's layout must be one stream with a three-float position, as everything here reads positions from it.
bool IsMeshLayout(const std::vector<D3DVERTEXELEMENT9>& elements)
{
    bool hasPosition = false;
    for (const D3DVERTEXELEMENT9& element : elements) {
        // DrawSubset binds stream 0 only, so an element in another stream would have no data.
        if (element.Stream != 0)
            return false;
        hasPosition = hasPosition || IsPosition(element);
    }
    return hasPosition;
}

// Every creation and clone that has a valid layout ends here. The result is set to null before the
// checks, so a failure leaves no stale pointer behind. The device is not checked: without one the
// mesh can still be locked and cloned, but GetDevice and DrawSubset return D3DERR_INVALIDCALL.
HRESULT CreateMesh(DWORD numFaces, DWORD numVertices, DWORD options, const std::vector<D3DVERTEXELEMENT9>& elements,
                   DWORD fvf, IDirect3DDevice9* device, LPD3DXMESH* mesh)
{
    if (!mesh)
        return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (numFaces == 0 || numVertices == 0 || !IsMeshLayout(elements))
        return D3DERR_INVALIDCALL;
    // With 16-bit indices 65536 vertices are accepted and 65537 are refused.
    if (!(options & D3DXMESH_32BIT) && numVertices > kMax16BitVertices)
        return D3DERR_INVALIDCALL;
    // The constructor allocates the arrays, so this covers them as well as the object; when it
    // throws, the assignment never happens and the result stays null.
    try {
        *mesh = new ID3DXMesh(numFaces, numVertices, options, elements, fvf, device);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

}

// The array sizes use m_stride and m_indexSize, and members initialise in the order the class
// declares them, so those two must be declared before the arrays. The size_t casts come before the
// products so that large meshes do not wrap at 32 bits. All bytes start at zero: each index refers
// to vertex 0 and each face has attribute 0.
ID3DXMesh::ID3DXMesh(DWORD numFaces, DWORD numVertices, DWORD options, const std::vector<D3DVERTEXELEMENT9>& elements,
                     DWORD fvf, IDirect3DDevice9* device)
    : m_numFaces(numFaces), m_numVertices(numVertices), m_options(options), m_fvf(fvf), m_elements(elements),
      m_stride(StrideOf(elements)), m_indexSize((options & D3DXMESH_32BIT) ? 4 : 2),
      m_vertices(size_t(numVertices) * m_stride), m_indices(size_t(numFaces) * kCornersPerFace * m_indexSize),
      m_attributes(numFaces, 0), m_device(device)
{
}

HRESULT ID3DXMesh::GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) const
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    std::copy(m_elements.begin(), m_elements.end(), declaration);
    // The array receives one entry more than the layout has elements, since readers stop at this
    // end marker.
    declaration[m_elements.size()] = D3DDECL_END();
    return D3D_OK;
}

HRESULT ID3DXMesh::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !m_device)
        return D3DERR_INVALIDCALL;
    // The added reference belongs to the caller, who must release it.
    m_device->AddRef();
    *device = m_device.Get();
    return D3D_OK;
}

HRESULT ID3DXMesh::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!IDirect3DVertexDeclaration9::ElementsFromFVF(fvf, elements))
        return D3DERR_INVALIDCALL;
    return CloneWithElements(options, elements, fvf, device, clone);
}

HRESULT ID3DXMesh::CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                             ID3DXMesh** clone)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!declaration || !IDirect3DVertexDeclaration9::ParseElements(declaration, elements))
        return D3DERR_INVALIDCALL;
    // A code of 0 means the layout has no FVF form; DrawSubset then sets the vertex declaration
    // instead.
    DWORD fvf = 0;
    if (FAILED(D3DXFVFFromDeclarator(declaration, &fvf)))
        fvf = 0;
    return CloneWithElements(options, elements, fvf, device, clone);
}

// Builds a mesh with the same face and vertex counts in the new layout, then copies element by
// element, matching on usage and usage index. Nothing is converted: an element that is absent from
// the source, or has another type there, stays zero in the clone.
HRESULT ID3DXMesh::CloneWithElements(DWORD options, const std::vector<D3DVERTEXELEMENT9>& elements, DWORD fvf,
                                     IDirect3DDevice9* device, ID3DXMesh** clone) const
{
    HRESULT result = CreateMesh(m_numFaces, m_numVertices, options, elements, fvf, device, clone);
    if (FAILED(result))
        return result;
    ID3DXMesh& copy = **clone;
    for (const D3DVERTEXELEMENT9& target : copy.m_elements) {
        const D3DVERTEXELEMENT9* source = FindElement(m_elements, target.Usage, target.UsageIndex);
        if (!source || source->Type != target.Type)
            continue;
        UINT size = IDirect3DVertexDeclaration9::TypeSize(target.Type);
        for (DWORD v = 0; v < m_numVertices; ++v)
            std::memcpy(&copy.m_vertices[size_t(v) * copy.m_stride + target.Offset],
                        &m_vertices[size_t(v) * m_stride + source->Offset], size);
    }
    // Indices pass through a DWORD because the two meshes may differ in index width.
    for (DWORD i = 0; i < m_numFaces * kCornersPerFace; ++i) {
        DWORD index = Index(i / kCornersPerFace, i % kCornersPerFace);
        if (copy.m_indexSize == 4)
            std::memcpy(&copy.m_indices[size_t(i) * 4], &index, 4);
        else {
            // Indices below the vertex count survive the narrowing, as CreateMesh refuses a 16-bit
            // mesh with more than 65536 vertices.
            WORD narrow = WORD(index);
            std::memcpy(&copy.m_indices[size_t(i) * 2], &narrow, 2);
        }
    }
    copy.m_attributes = m_attributes;
    return D3D_OK;
}

// The flags are ignored and no lock count is kept; the pointer leads straight into the
// system-memory array, so even a lock meant for reading causes an upload once it is unlocked.
HRESULT ID3DXMesh::LockVertexBuffer(DWORD, LPVOID* data)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = m_vertices.data();
    return D3D_OK;
}

HRESULT ID3DXMesh::UnlockVertexBuffer()
{
    // Only a flag is set here; the copy happens in the next UpdateDeviceBuffers, so several edits
    // between draws cost one upload.
    m_vertexDirty = true;
    return D3D_OK;
}

HRESULT ID3DXMesh::LockIndexBuffer(DWORD, LPVOID* data)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = m_indices.data();
    return D3D_OK;
}

HRESULT ID3DXMesh::UnlockIndexBuffer()
{
    m_indexDirty = true;
    return D3D_OK;
}

HRESULT ID3DXMesh::LockAttributeBuffer(DWORD, DWORD** data)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = m_attributes.data();
    return D3D_OK;
}

HRESULT ID3DXMesh::UnlockAttributeBuffer()
{
    // Makes RunsOf regroup the faces; without it DrawSubset would go on using the old grouping.
    m_runsDirty = true;
    return D3D_OK;
}

D3DXVECTOR3 ID3DXMesh::Position(DWORD vertex) const
{
    // IsMeshLayout made sure at creation that a position exists, so the result needs no null test.
    const D3DVERTEXELEMENT9* position = FindElement(m_elements, D3DDECLUSAGE_POSITION, 0);
    D3DXVECTOR3 p;
    std::memcpy(&p.x, &m_vertices[size_t(vertex) * m_stride + position->Offset], sizeof(float) * 3);
    return p;
}

DWORD ID3DXMesh::Index(DWORD face, UINT corner) const
{
    // Byte offset of the corner: face 2, corner 1 with 16-bit indices is (2 × 3 + 1) × 2 = 14.
    size_t at = (size_t(face) * kCornersPerFace + corner) * m_indexSize;
    if (m_indexSize == 4) {
        DWORD index;
        std::memcpy(&index, &m_indices[at], 4);
        return index;
    }
    WORD index;
    std::memcpy(&index, &m_indices[at], 2);
    return index;
}

// Gives each vertex the lowest-numbered vertex of its group. Two vertices join when they differ by
// at most epsilon on each axis, and groups chain: with epsilon 1 and x at 0, 0.9 and 1.8 (y and z
// equal), the first and last share a group through the middle one.
std::vector<DWORD> ID3DXMesh::PointRepresentatives(float epsilon) const
{
    std::vector<D3DXVECTOR3> positions(m_numVertices);
    for (DWORD v = 0; v < m_numVertices; ++v)
        positions[v] = Position(v);
    // Union-find whose roots are the lowest-numbered vertex of each group, so the result is independent of the
    // sort; sorted by x, a vertex need only meet those whose x lies within epsilon after it.
    std::vector<DWORD> parent(m_numVertices);
    std::iota(parent.begin(), parent.end(), 0u);
    // Each step also points v at its grandparent, which shortens the chain for later lookups.
    auto root = [&](DWORD v) {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    std::vector<DWORD> order(parent);
    std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) { return positions[a].x < positions[b].x; });
    for (size_t i = 0; i < order.size(); ++i) {
        const D3DXVECTOR3& p = positions[order[i]];
        for (size_t j = i + 1; j < order.size() && positions[order[j]].x - p.x <= epsilon; ++j) {
            const D3DXVECTOR3& q = positions[order[j]];
            if (std::fabs(q.y - p.y) > epsilon || std::fabs(q.z - p.z) > epsilon)
                continue;
            DWORD a = root(order[i]), b = root(order[j]);
            // The lower root becomes the parent, which keeps the lowest number as the root; when
            // both are already in one group this changes nothing.
            parent[std::max(a, b)] = std::min(a, b);
        }
    }
    // Flattens the remaining chains, so that callers can read a representative with one lookup.
    for (DWORD v = 0; v < m_numVertices; ++v)
        parent[v] = root(v);
    return parent;
}

// Fills three entries per face, entry 3f + k for the edge from corner k to the next. Faces (0, 1,
// 2) and (2, 1, 3) share an edge: face 0 runs it 1 to 2 and face 1 runs it 2 to 1, so entry 1
// becomes 1 and entry 3 becomes 0. Edges compare representatives, so vertices split at a seam
// still connect.
HRESULT ID3DXMesh::GenerateAdjacency(float epsilon, DWORD* adjacency) const
{
    if (!adjacency || epsilon < 0.0f)
        return D3DERR_INVALIDCALL;
    std::vector<DWORD> point = PointRepresentatives(epsilon);
    // Directed edge (from, to) of a face edge; its neighbour holds the same edge the other way round.
    std::map<std::pair<DWORD, DWORD>, DWORD> edgeOwner;
    for (DWORD f = 0; f < m_numFaces; ++f)
        for (UINT k = 0; k < kCornersPerFace; ++k) {
            std::pair<DWORD, DWORD> edge(point[Index(f, k)], point[Index(f, (k + 1) % kCornersPerFace)]);
            // emplace keeps the first entry, so when several faces run an edge in the same
            // direction the lowest-numbered face owns it.
            edgeOwner.emplace(edge, f);
        }
    for (DWORD f = 0; f < m_numFaces; ++f)
        for (UINT k = 0; k < kCornersPerFace; ++k) {
            DWORD from = point[Index(f, k)], to = point[Index(f, (k + 1) % kCornersPerFace)];
            auto found = edgeOwner.find(std::make_pair(to, from));
            // An edge whose ends fall into one group has no direction and gets no neighbour, and a
            // face is never its own neighbour.
            bool shared = found != edgeOwner.end() && found->second != f && from != to;
            adjacency[f * kCornersPerFace + k] = shared ? found->second : D3DX_NO_NEIGHBOUR;
        }
    return D3D_OK;
}

// Uses m_device unchecked, so it must run after UpdateDeviceBuffers has tested it. The declaration
// is created once and then reused.
HRESULT ID3DXMesh::UpdateLayout()
{
    if (m_declaration)
        return D3D_OK;
    std::vector<D3DVERTEXELEMENT9> declaration(m_elements);
    declaration.push_back(D3DDECL_END());
    IDirect3DVertexDeclaration9* created = nullptr;
    HRESULT result = m_device->CreateVertexDeclaration(declaration.data(), &created);
    m_declaration = Adopt(created);
    return result;
}

HRESULT ID3DXMesh::UpdateDeviceBuffers()
{
    if (!m_device)
        return D3DERR_INVALIDCALL;
    // Direct3D keeps a system copy of managed resources and restores them after a device reset, so
    // these buffers need not be rebuilt then.
    const D3DPOOL pool = D3DPOOL_MANAGED;
    if (!m_vertexBuffer) {
        IDirect3DVertexBuffer9* created = nullptr;
        HRESULT result = m_device->CreateVertexBuffer(UINT(m_vertices.size()), 0, m_fvf, pool, &created, nullptr);
        if (FAILED(result))
            return result;
        m_vertexBuffer = Adopt(created);
        // A new buffer has no contents yet, so the copy below must run whatever the flag said
        // before.
        m_vertexDirty = true;
    }
    if (!m_indexBuffer) {
        IDirect3DIndexBuffer9* created = nullptr;
        D3DFORMAT format = m_indexSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
        HRESULT result = m_device->CreateIndexBuffer(UINT(m_indices.size()), 0, format, pool, &created, nullptr);
        if (FAILED(result))
            return result;
        m_indexBuffer = Adopt(created);
        m_indexDirty = true;
    }
    void* bytes = nullptr;
    // The flag is cleared only after the copy, so a failed Lock is tried again on the next call. A
    // size of 0 locks the whole buffer.
    if (m_vertexDirty && SUCCEEDED(m_vertexBuffer->Lock(0, 0, &bytes, 0))) {
        std::memcpy(bytes, m_vertices.data(), m_vertices.size());
        m_vertexBuffer->Unlock();
        m_vertexDirty = false;
    }
    if (m_indexDirty && SUCCEEDED(m_indexBuffer->Lock(0, 0, &bytes, 0))) {
        std::memcpy(bytes, m_indices.data(), m_indices.size());
        m_indexBuffer->Unlock();
        m_indexDirty = false;
    }
    return UpdateLayout();
}

// Brings the buffer up to date before handing it out with a reference the caller must release.
// Data flows one way: what is written into the device buffer is not read back, and the next upload
// overwrites it.
HRESULT ID3DXMesh::GetVertexBuffer(IDirect3DVertexBuffer9** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    HRESULT result = UpdateDeviceBuffers();
    if (FAILED(result))
        return result;
    m_vertexBuffer->AddRef();
    *buffer = m_vertexBuffer.Get();
    return D3D_OK;
}

HRESULT ID3DXMesh::GetIndexBuffer(IDirect3DIndexBuffer9** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    HRESULT result = UpdateDeviceBuffers();
    if (FAILED(result))
        return result;
    m_indexBuffer->AddRef();
    *buffer = m_indexBuffer.Get();
    return D3D_OK;
}

const std::vector<ID3DXMesh::Run>& ID3DXMesh::RunsOf(DWORD attribId)
{
    // Gives the return below something lasting to refer to when the attribute has no runs.
    static const std::vector<Run> kNoRuns;
    if (m_runsDirty) {
        m_runs.clear();
        for (DWORD f = 0; f < m_numFaces; ++f) {
            DWORD attribute = m_attributes[f];
            // Attributes beyond every face count can hold nothing to draw; keep the table small.
            if (attribute >= m_numFaces)
                continue;
            if (attribute >= m_runs.size())
                m_runs.resize(attribute + 1);
            std::vector<Run>& runs = m_runs[attribute];
            // A face directly after the last run extends it, otherwise a new run starts:
            // attributes 0, 0, 1, 0 give runs {0, 2} and {3, 1} for attribute 0 and {2, 1} for
            // attribute 1.
            if (!runs.empty() && runs.back().firstFace + runs.back().faceCount == f)
                ++runs.back().faceCount;
            else
                runs.push_back({ f, 1 });
        }
        m_runsDirty = false;
    }
    return attribId < m_runs.size() ? m_runs[attribId] : kNoRuns;
}

HRESULT ID3DXMesh::DrawSubset(DWORD attribId)
{
    HRESULT result = UpdateDeviceBuffers();
    if (FAILED(result))
        return result;
    const std::vector<Run>& runs = RunsOf(attribId);
    if (runs.empty())
        return D3D_OK;
    // The stream, indices and vertex format set here stay on the device after the call.
    result = m_fvf ? m_device->SetFVF(m_fvf) : m_device->SetVertexDeclaration(m_declaration.Get());
    if (SUCCEEDED(result))
        result = m_device->SetStreamSource(0, m_vertexBuffer.Get(), 0, m_stride);
    if (SUCCEEDED(result))
        result = m_device->SetIndices(m_indexBuffer.Get());
    // The start is counted in indices, not faces: a run from face 3 begins at index 9. The first
    // failing call ends the loop and its result is returned.
    for (size_t i = 0; i < runs.size() && SUCCEEDED(result); ++i)
        result = m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_numVertices,
                                                runs[i].firstFace * kCornersPerFace, runs[i].faceCount);
    return result;
}

HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE])
{
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!declaration || !IDirect3DVertexDeclaration9::ElementsFromFVF(fvf, elements))
        return D3DERR_INVALIDCALL;
    std::copy(elements.begin(), elements.end(), declaration);
    declaration[elements.size()] = D3DDECL_END();
    return D3D_OK;
}

// Works by guess and check: it gathers a code from the elements, decodes that code again and
// accepts it only if the result matches the input byte for byte. The loop can therefore be loose,
// since a wrong offset, order, type or usage index fails the comparison. The output is written
// only on success.
HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* declaration, DWORD* fvf)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!declaration || !fvf || !IDirect3DVertexDeclaration9::ParseElements(declaration, elements))
        return D3DERR_INVALIDCALL;
    // Try the codes of the layouts meshes use; a declaration is FVF-expressible when one decodes to it exactly.
    DWORD code = D3DFVF_XYZ;
    for (const D3DVERTEXELEMENT9& element : elements) {
        if (element.Usage == D3DDECLUSAGE_NORMAL)
            code |= D3DFVF_NORMAL;
        else if (element.Usage == D3DDECLUSAGE_PSIZE)
            code |= D3DFVF_PSIZE;
        else if (element.Usage == D3DDECLUSAGE_COLOR)
            code |= element.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
        else if (element.Usage == D3DDECLUSAGE_TEXCOORD) {
            // The count must cover the highest set index, so index 1 means two sets. A declaration
            // with set 1 but no set 0 then decodes to an extra element and is refused. FLOAT2
            // needs no size bits, being the FVF default.
            DWORD sets = std::max<DWORD>((code & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, element.UsageIndex + 1u);
            code = (code & ~D3DFVF_TEXCOUNT_MASK) | (sets << D3DFVF_TEXCOUNT_SHIFT);
            if (element.Type == D3DDECLTYPE_FLOAT1)
                code |= D3DFVF_TEXCOORDSIZE1(element.UsageIndex);
            else if (element.Type == D3DDECLTYPE_FLOAT3)
                code |= D3DFVF_TEXCOORDSIZE3(element.UsageIndex);
            else if (element.Type == D3DDECLTYPE_FLOAT4)
                code |= D3DFVF_TEXCOORDSIZE4(element.UsageIndex);
        }
    }
    std::vector<D3DVERTEXELEMENT9> decoded;
    if (!IDirect3DVertexDeclaration9::ElementsFromFVF(code, decoded) || decoded.size() != elements.size())
        return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < elements.size(); ++i)
        if (std::memcmp(&decoded[i], &elements[i], sizeof(D3DVERTEXELEMENT9)) != 0)
            return D3DERR_INVALIDCALL;
    *fvf = code;
    return D3D_OK;
}

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          LPD3DXMESH* mesh)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!IDirect3DVertexDeclaration9::ElementsFromFVF(fvf, elements)) {
        // CreateMesh would clear the result, but it is not reached on this path.
        if (mesh)
            *mesh = nullptr;
        return D3DERR_INVALIDCALL;
    }
    return CreateMesh(numFaces, numVertices, options, elements, fvf, device, mesh);
}

HRESULT D3DXCreateMesh(DWORD numFaces, DWORD numVertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, LPD3DXMESH* mesh)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!declaration || !IDirect3DVertexDeclaration9::ParseElements(declaration, elements)) {
        if (mesh)
            *mesh = nullptr;
        return D3DERR_INVALIDCALL;
    }
    // When the declaration has an exact FVF code the mesh keeps it and draws through SetFVF, just
    // as if it had been created from that code.
    DWORD fvf = 0;
    if (FAILED(D3DXFVFFromDeclarator(declaration, &fvf)))
        fvf = 0;
    return CreateMesh(numFaces, numVertices, options, elements, fvf, device, mesh);
}
