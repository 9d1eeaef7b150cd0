/*
 * Makes and frees the frames and mesh containers that D3DX requests while it parses a model. The
 * creation methods copy the names, adjacency and materials they are handed and clone the mesh, so
 * nothing in a finished container depends on the loader's own buffers. The destroy methods release
 * what their partners allocated, and container creation also uses its destroy method to unwind a
 * failed clone. Textures are read by name from the shared resource archive.
 */
#include "scene/MeshAllocator.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/ResourceArchive.h"
#include "d3dx9/D3DXTexture.h"

namespace {

const DWORD kAdjacencyPerFace = 3;

}

// A null name takes the counter's value and then advances it, so the first unnamed frame is
// unknown_frame_0 and the next unknown_frame_1; a given name, even an empty one, leaves the
// counter alone. The caller owns the new[] array.
char* MeshAllocator::NameOrNumbered(LPCSTR name, const char* pattern, int* counter)
{
    std::string text;
    if (name) {
        text = name;
    } else {
        char numbered[64];
        snprintf(numbered, sizeof(numbered), pattern, (*counter)++);
        text = numbered;
    }
    char* copy = new char[text.size() + 1];
    memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

HRESULT MeshAllocator::CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame)
{
    // The parentheses zero the whole frame, so its sibling, child and container links are null
    // until the loader fills them in.
    MeshFrame* frame = new MeshFrame();
    frame->Name = NameOrNumbered(name, "unknown_frame_%d", &s_unnamedFrames);
    D3DXMatrixIdentity(&frame->TransformationMatrix);
    D3DXMatrixIdentity(&frame->m_combined);
    *newFrame = frame;
    return S_OK;
}

HRESULT MeshAllocator::CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                           const D3DXEFFECTINSTANCE*, DWORD numMaterials, const DWORD* adjacency,
                                           LPD3DXSKININFO, LPD3DXMESHCONTAINER* newMeshContainer)
{
    *newMeshContainer = nullptr;
    // Only plain meshes are accepted; progressive and patch meshes are refused.
    if (!meshData || meshData->Type != D3DXMESHTYPE_MESH || !meshData->pMesh)
        return E_FAIL;
    ID3DXMesh* source = meshData->pMesh;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (FAILED(source->GetDeclaration(declaration)))
        return E_FAIL;
    // A mesh loaded without a device stays a memory copy; the container then has no textures either.
    IDirect3DDevice9* device = nullptr;
    // A successful GetDevice adds a reference, so each exit after this point has to release the
    // device.
    if (FAILED(source->GetDevice(&device)))
        device = nullptr;

    // Zeroed so that DestroyMeshContainer can run on a half-built container, as the failed clone
    // below requires.
    MeshContainer* container = new MeshContainer();
    container->MeshData.Type = D3DXMESHTYPE_MESH;
    if (FAILED(source->CloneMesh(D3DXMESH_MANAGED, declaration, device, &container->MeshData.pMesh))) {
        container->MeshData.pMesh = nullptr;
        DestroyMeshContainer(container);
        if (device)
            device->Release();
        return E_FAIL;
    }
    container->Name = NameOrNumbered(name, "unknown_mesh_%d", &s_unnamedMeshes);

    // One entry per triangle edge: a box of 12 faces has 36 adjacency entries.
    const DWORD adjacencyCount = kAdjacencyPerFace * source->GetNumFaces();
    if (adjacency) {
        container->pAdjacency = new DWORD[adjacencyCount];
        memcpy(container->pAdjacency, adjacency, adjacencyCount * sizeof(DWORD));
    }

    // Without a material array the count becomes zero, whatever the loader passed, and both arrays
    // stay null.
    container->NumMaterials = materials ? numMaterials : 0;
    if (container->NumMaterials > 0) {
        container->m_materials = new D3DMATERIAL9[container->NumMaterials];
        // The trailing parentheses null every slot, so a material without a texture can be told
        // apart when drawing and freeing.
        container->m_textures = new IDirect3DTexture9*[container->NumMaterials]();
    }
    for (DWORD i = 0; i < container->NumMaterials; ++i) {
        container->m_materials[i] = materials[i].MatD3D;
        if (materials[i].pTextureFilename && device)
            container->m_textures[i] = LoadMaterialTexture(device, materials[i].pTextureFilename);
    }
    if (device)
        device->Release();
    *newMeshContainer = container;
    return S_OK;
}

// Archive names are lower case; a texture that does not load leaves its material untextured.
IDirect3DTexture9* MeshAllocator::LoadMaterialTexture(IDirect3DDevice9* device, const char* fileName)
{
    std::string name = fileName;
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 may hold.
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    u32 size = 0;
    const u8* bytes = ResourceArchive::Instance()->GetFile(name.c_str(), &size);
    IDirect3DTexture9* texture = nullptr;
    // D3DX decodes the image during the call, so the archive buffer may be overwritten once it
    // returns.
    if (!bytes || FAILED(D3DXCreateTextureFromFileInMemory(device, bytes, size, &texture)))
        return nullptr;
    return texture;
}

HRESULT MeshAllocator::DestroyFrame(LPD3DXFRAME frame)
{
    // Frees this one frame only; children and siblings are reached by D3DXFrameDestroy, which
    // walks the tree.
    if (!frame)
        return S_OK;
    delete[] frame->Name;
    delete static_cast<MeshFrame*>(frame);
    return S_OK;
}

HRESULT MeshAllocator::DestroyMeshContainer(LPD3DXMESHCONTAINER meshContainer)
{
    if (!meshContainer)
        return S_OK;
    MeshContainer* container = static_cast<MeshContainer*>(meshContainer);
    delete[] container->Name;
    delete[] container->pAdjacency;
    for (DWORD i = 0; container->m_textures && i < container->NumMaterials; ++i)
        if (container->m_textures[i])
            container->m_textures[i]->Release();
    delete[] container->m_textures;
    delete[] container->m_materials;
    if (container->MeshData.pMesh)
        container->MeshData.pMesh->Release();
    delete container;
    return S_OK;
}
