/*
 * Packs the meshes of a model's frame tree into one vertex buffer and one index buffer, so that a
 * whole model takes a single draw call per pass. Build collects the frames that have a mesh, Add
 * appends each one's vertices, colours and two index lists, and Upload copies the result into
 * device buffers. Shaded indices come first and shell indices after them; Draw picks one range. A
 * failure at any step makes Build return null and destroys the partly filled batch with its
 * buffers.
 */
#include "scene/ModelBatch.h"

#include <cstring>
#include <map>

namespace {

constexpr DWORD kCorners = 3;

// The sibling is walked before the child. This order decides each frame's slot, so the batch and
// every later walk over an object's copy must share it. A null frame ends the recursion.
void Append(MeshFrame* frame, std::vector<MeshFrame*>& frames)
{
    if (!frame)
        return;
    if (frame->pMeshContainer)
        frames.push_back(frame);
    Append(static_cast<MeshFrame*>(frame->pFrameSibling), frames);
    Append(static_cast<MeshFrame*>(frame->pFrameFirstChild), frames);
}

// The masked comparison refuses transformed positions and blend weights. With plain XYZ and a
// normal, the FVF layout puts those six floats at the start of each vertex, which the copy in Add
// relies on; anything after them is ignored.
bool PlainPositionsAndNormals(DWORD fvf)
{
    return (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ && (fvf & D3DFVF_NORMAL);
}

}

void ModelBatch::MeshFrames(MeshFrame* root, std::vector<MeshFrame*>& frames)
{
    frames.clear();
    Append(root, frames);
}

std::unique_ptr<ModelBatch> ModelBatch::Build(IDirect3DDevice9* device, MeshFrame* root)
{
    std::vector<MeshFrame*> frames;
    MeshFrames(root, frames);
    if (frames.empty() || frames.size() > size_t(kMaxFrames))
        return nullptr;
    std::unique_ptr<ModelBatch> batch(new ModelBatch);
    std::vector<Vertex> vertices;
    std::vector<DWORD> shaded, shells;
    for (size_t slot = 0; slot < frames.size(); ++slot)
        if (!batch->Add(*frames[slot], float(slot), vertices, shaded, shells))
            return nullptr;
    batch->m_frameCount = frames.size();
    // Both counts are taken before the lists are joined, since shaded then holds the shell indices
    // too. With 10 shaded and 12 shell faces, the shell range starts at index 30 of 66.
    batch->m_shadedFaces = UINT(shaded.size() / kCorners);
    batch->m_shellFaces = UINT(shells.size() / kCorners);
    shaded.insert(shaded.end(), shells.begin(), shells.end());
    if (!batch->Upload(device, vertices, shaded))
        return nullptr;
    return batch;
}

// One frame's mesh: a copy of each vertex for each material whose faces use it (the colour slot differs).
bool ModelBatch::Add(const MeshFrame& frame, float slot, std::vector<Vertex>& vertices, std::vector<DWORD>& shaded,
                     std::vector<DWORD>& shells)
{
    const MeshContainer& container = *static_cast<const MeshContainer*>(frame.pMeshContainer);
    ID3DXMesh* mesh = container.MeshData.pMesh;
    const DWORD materials = container.NumMaterials;
    if (!mesh || !PlainPositionsAndNormals(mesh->GetFVF()) || materials == 0 ||
        m_colours.size() + materials > size_t(kMaxColours))
        return false;
    // Colour slots run on across frames: if the first frame has 2 materials, the second frame's
    // material 1 gets slot 3.
    const size_t firstColour = m_colours.size();
    for (DWORD m = 0; m < materials; ++m) {
        const D3DCOLORVALUE& diffuse = container.m_materials[m].Diffuse;
        m_colours.push_back(D3DXVECTOR4(diffuse.r, diffuse.g, diffuse.b, diffuse.a));
    }
    void* data = nullptr;
    DWORD* attributes = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)))
        return false;
    if (FAILED(mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes))) {
        mesh->UnlockVertexBuffer();
        return false;
    }
    const BYTE* bytes = static_cast<const BYTE*>(data);
    const DWORD stride = mesh->GetNumBytesPerVertex();
    std::map<std::pair<DWORD, DWORD>, DWORD> copies;   // (vertex, material) to its copy
    auto copyOf = [&](DWORD vertex, DWORD material) {
        // The current size is the index the new copy will get, as push_back follows only for a new
        // pair. A vertex used by faces of materials 0 and 1 is stored twice, differing only in
        // colour.
        auto [found, added] = copies.emplace(std::make_pair(vertex, material), DWORD(vertices.size()));
        if (added) {
            Vertex v;
            std::memcpy(&v.x, bytes + size_t(vertex) * stride, 6 * sizeof(float));
            v.frame = slot;
            v.colour = float(firstColour + material);
            vertices.push_back(v);
        }
        return found->second;
    };
    const DWORD faces = mesh->GetNumFaces();
    // Scanning the faces once per material groups them while keeping their order. A face whose
    // attribute matches no material is left out of the toon pass.
    for (DWORD m = 0; m < materials; ++m)
        for (DWORD face = 0; face < faces; ++face)
            if (attributes[face] == m)
                for (UINT corner = 0; corner < kCorners; ++corner)
                    shaded.push_back(copyOf(mesh->Index(face, corner), m));
    // The shell draws every face; a face of no material takes any copy of its corners: only positions count.
    for (DWORD face = 0; face < faces; ++face)
        for (UINT corner = 0; corner < kCorners; ++corner)
            shells.push_back(copyOf(mesh->Index(face, corner), attributes[face] < materials ? attributes[face] : 0));
    mesh->UnlockAttributeBuffer();
    mesh->UnlockVertexBuffer();
    return true;
}

bool ModelBatch::Upload(IDirect3DDevice9* device, const std::vector<Vertex>& vertices,
                        const std::vector<DWORD>& indices)
{
    if (vertices.empty() || indices.empty())
        return false;
    const UINT vertexBytes = UINT(vertices.size() * sizeof(Vertex)), indexBytes = UINT(indices.size() * sizeof(DWORD));
    void* data = nullptr;
    if (FAILED(device->CreateVertexBuffer(vertexBytes, 0, kFVF, D3DPOOL_MANAGED, &m_vertices, nullptr)) ||
        FAILED(m_vertices->Lock(0, 0, &data, 0)))
        return false;
    std::memcpy(data, vertices.data(), vertexBytes);
    m_vertices->Unlock();
    if (FAILED(device->CreateIndexBuffer(indexBytes, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &m_indices, nullptr)) ||
        FAILED(m_indices->Lock(0, 0, &data, 0)))
        return false;
    std::memcpy(data, indices.data(), indexBytes);
    m_indices->Unlock();
    m_vertexCount = UINT(vertices.size());
    return true;
}

HRESULT ModelBatch::Draw(IDirect3DDevice9* device, UINT firstFace, UINT faces) const
{
    // Direct3D rejects a draw of zero primitives, so an empty range counts as success.
    if (faces == 0)
        return D3D_OK;
    device->SetFVF(kFVF);
    device->SetStreamSource(0, m_vertices, 0, sizeof(Vertex));
    device->SetIndices(m_indices);
    return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_vertexCount, firstFace * kCorners, faces);
}

ModelBatch::~ModelBatch()
{
    if (m_indices)
        m_indices->Release();
    if (m_vertices)
        m_vertices->Release();
}
