#pragma once
// D3DX textures from image files on disk or in memory: PNG, JPEG, BMP and TGA through stb_image, DDS through our
// own reader. The file type comes from the bytes, not the name. Textures keep the image's own size (OpenGL 2.1
// has non-power-of-two textures), so a sprite drawn without a source rectangle shows the whole image 1:1.

#include "d3d9/d3d9.h"
#include "d3dx9/D3DXMesh.h"   // D3DXERR_INVALIDDATA

// Size and level arguments meaning "take it from the file"; every one of them keeps the image's natural size.
#define D3DX_DEFAULT ((UINT)-1)
#define D3DX_DEFAULT_NONPOW2 ((UINT)-2)
#define D3DX_FROM_FILE ((UINT)-3)
#define D3DFMT_FROM_FILE ((D3DFORMAT)-3)

// Filters: accepted and ignored beyond choosing a box filter for the mip levels we make.
#define D3DX_FILTER_NONE 0x00000001u
#define D3DX_FILTER_POINT 0x00000002u
#define D3DX_FILTER_LINEAR 0x00000003u
#define D3DX_FILTER_TRIANGLE 0x00000004u
#define D3DX_FILTER_BOX 0x00000005u

typedef enum _D3DXIMAGE_FILEFORMAT {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_FORCE_DWORD = 0x7FFFFFFF,
} D3DXIMAGE_FILEFORMAT;

// What the file holds: its own size, levels and pixel format, whatever the texture made from it.
typedef struct _D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
} D3DXIMAGE_INFO;

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY;

// Describes the image in data; D3DXERR_INVALIDDATA when it does not decode, D3DERR_INVALIDCALL for null arguments.
HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT size, D3DXIMAGE_INFO* info);

// Describes the image in a file (backslashes allowed); D3DERR_NOTFOUND when it cannot be read.
HRESULT D3DXGetImageInfoFromFileW(LPCWSTR path, D3DXIMAGE_INFO* info);
HRESULT D3DXGetImageInfoFromFileA(LPCSTR path, D3DXIMAGE_INFO* info);

// Makes a texture of the image in data. Width and height are the image's unless given as numbers (then it is
// scaled); mipLevels D3DX_DEFAULT or 0 is a full chain (a DDS file's own chain when it has one), D3DX_FROM_FILE
// the file's levels; D3DFMT_UNKNOWN takes the format from the file; a colour key other than 0 turns the pixels of
// exactly that 0xAARRGGBB colour into transparent black. Fills info (when given) with the file's description.
// D3DXERR_INVALIDDATA for bytes that do not decode, D3DERR_INVALIDCALL for null arguments.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, LPCVOID data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture);

// The Ex call with every default: natural size, full chain, the file's format, managed pool, no colour key.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, LPCVOID data, UINT size,
                                          IDirect3DTexture9** texture);

// The in-memory calls for the bytes of a file (backslashes allowed); D3DERR_NOTFOUND when it cannot be read.
HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, LPCWSTR path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                     IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                     IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileW(IDirect3DDevice9* device, LPCWSTR path, IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR path, IDirect3DTexture9** texture);
