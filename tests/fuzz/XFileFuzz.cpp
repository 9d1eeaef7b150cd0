// Fuzzes the text .x loader without a device. Whatever loads is freed through the same allocator, so the
// sanitizer's leak check also holds the loader to leaving nothing behind when it gives up part way.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "d3dx9/D3DXFrame.h"

namespace {

// Makes bare D3DX records with a private copy of each name, and frees whatever it is given.
class FreeingAllocator : public ID3DXAllocateHierarchy
{
public:
    HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) override
    {
        D3DXFRAME* frame = new D3DXFRAME{};
        frame->Name = Copy(name);
        D3DXMatrixIdentity(&frame->TransformationMatrix);
        *newFrame = frame;
        return S_OK;
    }

    HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL*,
                                const D3DXEFFECTINSTANCE*, DWORD, const DWORD*, LPD3DXSKININFO,
                                LPD3DXMESHCONTAINER* newMeshContainer) override
    {
        D3DXMESHCONTAINER* container = new D3DXMESHCONTAINER{};
        container->Name = Copy(name);
        container->MeshData = *meshData;
        meshData->pMesh->AddRef();
        *newMeshContainer = container;
        return S_OK;
    }

    HRESULT DestroyFrame(LPD3DXFRAME frame) override
    {
        delete[] frame->Name;
        delete frame;
        return S_OK;
    }

    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER container) override
    {
        container->MeshData.pMesh->Release();
        delete[] container->Name;
        delete container;
        return S_OK;
    }

private:
    static LPSTR Copy(LPCSTR name)
    {
        if (!name)
            return nullptr;
        size_t size = std::strlen(name) + 1;
        LPSTR copy = new char[size];
        std::memcpy(copy, name, size);
        return copy;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FreeingAllocator allocator;
    LPD3DXFRAME root = nullptr;
    LPD3DXANIMATIONCONTROLLER controller = nullptr;
    HRESULT result = D3DXLoadMeshHierarchyFromXInMemory(data, DWORD(size), D3DXMESH_MANAGED, nullptr, &allocator,
                                                        nullptr, &root, &controller);
    if (SUCCEEDED(result))
        D3DXFrameDestroy(root, &allocator);
    if (controller)
        controller->Release();
    return 0;
}
