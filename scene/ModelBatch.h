#pragma once
// A model's frames as one draw for the toon pass and one for the outline shell pass. Every frame's mesh is copied
// into one vertex buffer whose vertices name their frame and their material (texture set 0: x the frame's slot,
// y the material's), so that a shader takes each frame's matrices and each material's colour from arrays. The
// indices keep the order of the draws they stand for: frame by frame as Object3D::DrawFrame walks them (a frame,
// its sibling's tree, then its children's), and within a frame material by material for the toon pass and face by
// face for the shell, each material's faces in their own order.

#include <memory>
#include <vector>

#include "d3d9/d3d9.h"
#include "d3dx9/D3DXMath.h"
#include "scene/MeshAllocator.h"

class ModelBatch
{
public:
    static constexpr int kMaxFrames = 24;    // the shaders' matrix arrays
    static constexpr int kMaxColours = 48;   // their colour array: materials over all frames

    // The batch of the model whose frame tree starts at root; null when a frame's mesh is not plain positions
    // and normals (FVF), or the model has more frames or materials than the arrays hold.
    static std::unique_ptr<ModelBatch> Build(IDirect3DDevice9* device, MeshFrame* root);

    ~ModelBatch();
    ModelBatch(const ModelBatch&) = delete;
    ModelBatch& operator=(const ModelBatch&) = delete;

    // The frames with a mesh, in drawing order, of the tree at root (the model's or an object's copy of it).
    static void MeshFrames(MeshFrame* root, std::vector<MeshFrame*>& frames);

    // The materials' diffuse colours, slot by slot.
    const std::vector<D3DXVECTOR4>& Colours() const { return m_colours; }

    // How many frames the model draws, each a slot of the matrix arrays.
    size_t FrameCount() const { return m_frameCount; }

    HRESULT DrawShaded(IDirect3DDevice9* device) const { return Draw(device, 0, m_shadedFaces); }
    HRESULT DrawShells(IDirect3DDevice9* device) const { return Draw(device, m_shadedFaces, m_shellFaces); }

private:
    // Position, normal, then the frame's and the material's slots.
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
        float frame, colour;
    };
    static constexpr DWORD kFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

    ModelBatch() = default;
    bool Add(const MeshFrame& frame, float slot, std::vector<Vertex>& vertices, std::vector<DWORD>& shaded,
             std::vector<DWORD>& shells);
    bool Upload(IDirect3DDevice9* device, const std::vector<Vertex>& vertices, const std::vector<DWORD>& indices);
    HRESULT Draw(IDirect3DDevice9* device, UINT firstFace, UINT faces) const;

    IDirect3DVertexBuffer9* m_vertices = nullptr;
    IDirect3DIndexBuffer9* m_indices = nullptr;
    UINT m_vertexCount = 0;
    UINT m_shadedFaces = 0;   // the toon pass's faces come first in the indices, the shell's after them
    UINT m_shellFaces = 0;
    size_t m_frameCount = 0;
    std::vector<D3DXVECTOR4> m_colours;
};
