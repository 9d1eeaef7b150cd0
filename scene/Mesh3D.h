#pragma once
// One loaded model: a frame hierarchy with meshes, materials and textures, and an optional animation controller,
// read from an .x file in the archive. Scene objects draw private copies of its frame tree and animate clones
// of its controller, sharing its meshes, materials and textures.

#include "d3dx9/D3DXAnimationController.h"
#include "scene/MeshAllocator.h"

class Mesh3D
{
public:
    Mesh3D() = default;

    // Releases the controller and frees the hierarchy.
    ~Mesh3D();

    Mesh3D(const Mesh3D&) = delete;
    Mesh3D& operator=(const Mesh3D&) = delete;

    // Loads fileName from the archive with every controller track disabled and every frame's combined matrix
    // set to its own transformation; E_FAIL, leaving the model empty, when the file is missing or unreadable.
    HRESULT Load(IDirect3DDevice9* device, const char* fileName);

    // A clone of the model's controller for one object into *controller, or null when the model has none.
    void CloneController(ID3DXAnimationController** controller);

    // A copy of the frame tree for one object into *root (null for an empty model): names, meshes, materials
    // and textures are shared with the model, and no reference count changes.
    void CloneFrames(MeshFrame** root);

    // Frees a copy that CloneFrames made, and nothing it shares with the model.
    void FreeClonedFrames(MeshFrame* root);

    MeshFrame* m_firstFrame = nullptr;
    ID3DXAnimationController* m_animController = nullptr;

private:
    void Free();
    static void ResetCombinedMatrices(MeshFrame* frame);
    static MeshFrame* CopyFrames(const MeshFrame* source);

    MeshAllocator Alloc;
};
