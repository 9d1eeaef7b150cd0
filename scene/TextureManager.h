#pragma once
// The named textures the program loads from the archive for sprites and the terrain: names are registered first,
// loaded all at once later, and looked up by file name when drawing.

#include <map>
#include <string>

#include "core/Singleton.h"
#include "core/Types.h"
#include "d3d9/d3d9.h"

struct TextureRecord {
    IDirect3DTexture9* tex = nullptr;   // owned; none until loaded, or when the archive has no such file
    u32 width = 0;                      // the image's size as read from the file; 0 while there is none
    u32 height = 0;
};

class TextureManager : public Singleton<TextureManager>
{
public:
    // Releases every texture.
    ~TextureManager() override;

    // Adds a record without a texture for fileName, unless it is registered already; loads nothing.
    void Register(const char* fileName);

    // Releases every texture, then loads every registered name in alphabetical order on the framework's device.
    // A name that fails is logged and the rest still load; false when any failed.
    bool LoadAll();

    // LoadAll on the given device.
    bool LoadAll(IDirect3DDevice9* device);

    // Loads one record from the archive: a file the archive lacks leaves it without a texture and succeeds;
    // false when the bytes do not make a texture.
    bool Load(const std::string& name, TextureRecord& record, IDirect3DDevice9* device);

    // The record of a registered name, or null.
    TextureRecord* Get(const char* fileName);

    // Releases every texture; the names stay registered.
    void ReleaseAll();

private:
    std::map<std::string, TextureRecord> m_records;
};
