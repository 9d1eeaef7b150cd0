/*
 * Finds a texture by name in one cache shared by all callers, or makes it from the archive on a
 * miss. Take empties the cache first when the device differs, because a texture belongs to the
 * device that made it.
 */
#include "scene/ParticleTextures.h"

#include <map>
#include <string>

#include "core/ResourceArchive.h"
#include "d3dx9/D3DXTexture.h"

namespace {

// The shared textures by name, all of one device.
struct SharedTextures
{
    IDirect3DDevice9* device = nullptr;
    std::map<std::string, IDirect3DTexture9*> byName;
};

SharedTextures& Shared()
{
    static SharedTextures shared;
    return shared;
}

}

HRESULT ParticleTextures::Take(IDirect3DDevice9* device, const char* name, IDirect3DTexture9** texture)
{
    *texture = nullptr;
    SharedTextures& shared = Shared();
    if (shared.device != device) {
        ReleaseAll();
        shared.device = device;
    }
    const auto known = shared.byName.find(name);
    if (known != shared.byName.end()) {
        known->second->AddRef();
        *texture = known->second;
        return D3D_OK;
    }
    u32 size = 0;
    const u8* image = ResourceArchive::Instance()->GetFile(name, &size);
    // A missing file is not remembered, so the next call looks in the archive again.
    if (!image)
        return D3D_OK;
    IDirect3DTexture9* made = nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileInMemory(device, image, size, &made);
    if (FAILED(hr))
        return hr;
    shared.byName.emplace(name, made);
    // The creation's reference stays with the cache and this one goes to the caller, so ReleaseAll
    // leaves the caller's texture alive.
    made->AddRef();
    *texture = made;
    return D3D_OK;
}

void ParticleTextures::ReleaseAll()
{
    for (const auto& [name, texture] : Shared().byName)
        texture->Release();
    Shared().byName.clear();
}

size_t ParticleTextures::Count()
{
    return Shared().byName.size();
}
