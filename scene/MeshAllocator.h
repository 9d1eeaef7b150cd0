#pragma once
// The frames and mesh containers of the game's models, made and freed for the D3DX hierarchy loader. A container
// keeps its own managed copy of the mesh, its materials and one texture per material from the archive.

#include "d3dx9/D3DXFrame.h"

// A frame with the matrix drawing uses: its transformation combined with those of its ancestors.
struct MeshFrame : public D3DXFRAME {
    D3DXMATRIX m_combined;
};

// A mesh container with one material and one texture (or none) per material.
struct MeshContainer : public D3DXMESHCONTAINER {
    IDirect3DTexture9** m_textures;   // owned references; null where a material has no texture
    D3DMATERIAL9* m_materials;
};

class MeshAllocator : public ID3DXAllocateHierarchy
{
public:
    virtual ~MeshAllocator() = default;

    // A zeroed frame with identity matrices, named name or "unknown_frame_N" from the run's frame counter.
    HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) override;

    // A container of a managed clone of the mesh, its adjacency, its materials and their textures from the
    // archive, named name or "unknown_mesh_N"; E_FAIL when the mesh or its declaration cannot be had.
    HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials,
                                const DWORD* adjacency, LPD3DXSKININFO skinInfo,
                                LPD3DXMESHCONTAINER* newMeshContainer) override;

    // Frees a frame made by CreateFrame and its name.
    HRESULT DestroyFrame(LPD3DXFRAME frame) override;

    // Frees a container made by CreateMeshContainer: name, adjacency, textures, materials and mesh.
    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER meshContainer) override;

private:
    static char* NameOrNumbered(LPCSTR name, const char* pattern, int* counter);
    static IDirect3DTexture9* LoadMaterialTexture(IDirect3DDevice9* device, const char* fileName);

    // Unnamed frames and containers are numbered across every model of the run, each kind on its own.
    static inline int s_unnamedFrames = 0;
    static inline int s_unnamedMeshes = 0;
};
