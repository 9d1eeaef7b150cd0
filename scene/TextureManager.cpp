/*
 * Keeps one record per file name, filled in two stages: Register adds empty records, then LoadAll
 * releases what is held and runs Load on each. A record owns its texture through a raw pointer, so
 * the old texture must be released before Load overwrites it.
 */
#include "scene/TextureManager.h"

#include <cstdio>

#include "core/ResourceArchive.h"
#include "d3dx9/D3DXTexture.h"
#include "framework/DXUT.h"

TextureManager::~TextureManager()
{
    ReleaseAll();
}

void TextureManager::Register(const char* fileName)
{
    // An existing record is left alone, so registering a loaded name again keeps its texture.
    m_records.try_emplace(fileName);
}

bool TextureManager::LoadAll()
{
    return LoadAll(DXUTGetD3DDevice());
}

bool TextureManager::LoadAll(IDirect3DDevice9* device)
{
    ReleaseAll();
    bool allLoaded = true;
    for (auto& [name, record] : m_records)
        if (!Load(name, record, device)) {
            // One bad image must not leave every later name unloaded.
            fprintf(stderr, "TextureManager: could not make a texture of \"%s\"\n", name.c_str());
            allLoaded = false;
        }
    return allLoaded;
}

bool TextureManager::Load(const std::string& name, TextureRecord& record, IDirect3DDevice9* device)
{
    record.width = 0;
    record.height = 0;
    u32 size = 0;
    const u8* bytes = ResourceArchive::Instance()->GetFile(name.c_str(), &size);
    if (!bytes)
        return true;
    D3DXIMAGE_INFO info = {};
    // With default sizes D3DX rounds the texture up to powers of two, so the size kept below is
    // the file's own, such as 180 × 180 rather than 256 × 256.
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device, bytes, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                     D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                     &info, nullptr, &record.tex);
    if (FAILED(hr)) {
        record.tex = nullptr;
        return false;
    }
    record.width = info.Width;
    record.height = info.Height;
    return true;
}

TextureRecord* TextureManager::Get(const char* fileName)
{
    auto found = m_records.find(fileName);
    return found == m_records.end() ? nullptr : &found->second;
}

void TextureManager::ReleaseAll()
{
    for (auto& [name, record] : m_records)
        if (record.tex) {
            record.tex->Release();
            // Nulled so that the next ReleaseAll does not release it twice.
            record.tex = nullptr;
        }
}
