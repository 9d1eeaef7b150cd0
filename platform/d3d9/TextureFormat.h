#pragma once
// How a Direct3D texture format is laid out in memory and handed to OpenGL.

#include <epoxy/gl.h>

#include "d3d9/D3D9Constants.h"

// The largest texture side the device creates (and reports in its caps).
const UINT kMaxTextureSide = 8192;

struct TextureFormat {
    D3DFORMAT format;
    UINT bytesPerUnit;   // a pixel, or a 4 x 4 block when compressed
    bool compressed;
    GLenum glInternal;
    GLenum glFormat;     // unused when compressed
    GLenum glType;       // unused when compressed
};

// Returns the layout of a texture format the device can create, or null.
const TextureFormat* FindTextureFormat(D3DFORMAT format);

// Returns the bytes of one row of pixels (or of 4 x 4 blocks, when compressed) of a level of the given width.
UINT TextureRowPitch(const TextureFormat& format, UINT width);

// Returns the rows (pixel rows, or block rows when compressed) of a level of the given height.
UINT TextureRowCount(const TextureFormat& format, UINT height);
