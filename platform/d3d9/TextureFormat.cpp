/*
 * Maps Direct3D texture formats to OpenGL ones and measures how their levels lie in memory. The
 * entry that FindTextureFormat returns is the input of the two size functions; row pitch times row
 * count gives the bytes of a whole level.
 */
#include "d3d9/TextureFormat.h"

namespace {

// D3DCOLOR-style formats are little-endian words, 0xAARRGGBB as bytes B, G, R, A: OpenGL's BGRA order.
// X8R8G8B8 goes to a texture without alpha, so its unused byte always samples as opaque.
const TextureFormat kFormats[] = {
    { D3DFMT_A8R8G8B8, 4, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV },
    { D3DFMT_X8R8G8B8, 4, false, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV },
    { D3DFMT_A8B8G8R8, 4, false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV },
    { D3DFMT_X8B8G8R8, 4, false, GL_RGB8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV },
    { D3DFMT_R5G6B5, 2, false, GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5 },
    { D3DFMT_X1R5G5B5, 2, false, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV },
    { D3DFMT_A1R5G5B5, 2, false, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV },
    { D3DFMT_A4R4G4B4, 2, false, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV },
    { D3DFMT_A8, 1, false, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE },
    { D3DFMT_L8, 1, false, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE },
    { D3DFMT_A8L8, 2, false, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE },
    { D3DFMT_DXT1, 8, true, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0 },
    { D3DFMT_DXT3, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0 },
    { D3DFMT_DXT5, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0 },
};

const UINT kBlockSide = 4;

}

const TextureFormat* FindTextureFormat(D3DFORMAT format)
{
    for (const TextureFormat& entry : kFormats)
        if (entry.format == format)
            return &entry;
    // A format outside the table gives null, so check the result before passing it on by
    // reference.
    return nullptr;
}

UINT TextureRowPitch(const TextureFormat& format, UINT width)
{
    // Rows are packed without padding: a 3 pixel wide R5G6B5 row is 6 bytes, not rounded up to 8.
    if (!format.compressed)
        return width * format.bytesPerUnit;
    // Rounds up to whole blocks: a DXT1 level 10 wide gives (10 + 3) / 4 = 3 blocks, 24 bytes, and
    // one 1 wide still takes a full block.
    return ((width + kBlockSide - 1) / kBlockSide) * format.bytesPerUnit;
}

UINT TextureRowCount(const TextureFormat& format, UINT height)
{
    return format.compressed ? (height + kBlockSide - 1) / kBlockSide : height;
}
