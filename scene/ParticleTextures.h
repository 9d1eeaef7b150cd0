#pragma once
// The emitters' textures, one for each archive name: every dust cloud draws with the same image, so it is read
// and made once, not once a cloud. Each emitter holds a reference of its own; the shared ones go with the device
// (its loss or the renderer's end), and a texture lives on while an emitter still holds it.

#include "d3d9/d3d9.h"

class ParticleTextures
{
public:
    // The device's texture of the named archive file, with the caller's reference, made on the first asking: D3D_OK
    // with *texture null when the archive has no such file, and the creation's error when the file is no image.
    static HRESULT Take(IDirect3DDevice9* device, const char* name, IDirect3DTexture9** texture);

    // Lets go of the shared references.
    static void ReleaseAll();

    // The textures shared now.
    static size_t Count();
};
