#pragma once
// What the device needs of any texture to bind it to a stage.

#include <epoxy/gl.h>

#include "d3d9/Direct3DResource9.h"

class IDirect3DBaseTexture9 : public IDirect3DResource9
{
public:
    // Returns the number of mip levels.
    virtual DWORD GetLevelCount() const = 0;

    // Returns the OpenGL texture object (layer use).
    GLuint GLName() const { return m_glName; }

protected:
    explicit IDirect3DBaseTexture9(D3DPOOL pool) : IDirect3DResource9(pool) {}
    GLuint m_glName = 0;
};
