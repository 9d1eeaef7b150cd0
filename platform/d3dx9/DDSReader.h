#pragma once
// Our reader of DirectDraw Surface files: uncompressed 32-bit images and DXT1/3/5 block images, with their mip
// levels. Every size and offset is checked against the file's length before it is read.

#include <cstddef>
#include <vector>

#include "d3d9/D3D9Constants.h"
#include "d3d9/D3D9Types.h"

// One mip level as a texture of the image's format holds it: 32-bit pixels as little-endian 0xAARRGGBB words,
// or 4 x 4 blocks row by row.
struct DDSLevel {
    UINT width;
    UINT height;
    std::vector<BYTE> bytes;
};

struct DDSImage {
    D3DFORMAT format = D3DFMT_UNKNOWN;   // A8R8G8B8, X8R8G8B8, DXT1, DXT3 or DXT5
    std::vector<DDSLevel> levels;        // level 0 first
};

// True when the bytes start with the DDS magic word.
bool IsDDSFile(const BYTE* data, size_t size);

// Reads a DDS file into image; false for a truncated or malformed file or a pixel format we do not read.
bool ReadDDS(const BYTE* data, size_t size, DDSImage* image);

// Returns the pixels (0xAARRGGBB, row 0 at the top) of a DXT1, DXT3 or DXT5 level of width x height.
std::vector<D3DCOLOR> DecodeDXT(D3DFORMAT format, UINT width, UINT height, const BYTE* blocks);
