// Fuzzes the image reader behind every texture the game loads from its archive (PNG, JPG, BMP, TGA and DDS
// files): the image information alone, then a texture made as the texture manager makes one.

#include "d3dx9/D3DXTexture.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    IDirect3DDevice9* device = fuzz::Device();
    D3DXIMAGE_INFO info;
    D3DXGetImageInfoFromFileInMemory(data, UINT(size), &info);
    IDirect3DTexture9* texture = nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device, data, UINT(size), D3DX_DEFAULT, D3DX_DEFAULT,
                                                           D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture);
    if (SUCCEEDED(hr))
        texture->Release();
    return 0;
}
