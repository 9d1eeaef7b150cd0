#pragma once
// A 2-D texture with its mip levels. The pixels live in OpenGL alone: LockRect reads a level back into a CPU copy
// that lives only while the level is locked, and UnlockRect uploads what was locked (the locked rectangle alone,
// unless the format is compressed: then the level, compressed) and lets the copy go. A D3DLOCK_DISCARD lock of
// an uncompressed format (or of a whole level) promises that the caller writes every byte of the locked
// rectangle: it reads nothing back, and hands out a copy of the rectangle alone, zeroed. Row 0 of a level is the
// image's top row, texture coordinate v = 0.

#include <vector>

#include "d3d9/D3D9Structs.h"
#include "d3d9/Direct3DBaseTexture9.h"
#include "d3d9/TextureFormat.h"

class IDirect3DTexture9 : public IDirect3DBaseTexture9
{
public:
    // Creates the texture with levels mip levels (layer use: the device's CreateTexture validates the arguments).
    // Throws std::bad_alloc.
    IDirect3DTexture9(UINT width, UINT height, UINT levels, DWORD usage, const TextureFormat& format, D3DPOOL pool);
    ~IDirect3DTexture9() override;

    // Returns the number of mip levels (1 for an automatically mipmapped texture, as Direct3D counts them).
    DWORD GetLevelCount() const override { return static_cast<DWORD>(m_levels.size()); }

    // Fills in the format, size, usage and pool of a level; D3DERR_INVALIDCALL for a level that does not exist.
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;

    // Hands out a level's pixels (or the part under rect; compressed formats need 4-aligned rects) with its pitch
    // (that of the rectangle alone for a discarding lock).
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);

    // Ends the lock of a level and uploads what was locked, unless the lock was read-only.
    HRESULT UnlockRect(UINT level);

    // Returns D3DRTYPE_TEXTURE.
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_TEXTURE; }

    // Returns the number of mip levels for a chain down to 1 x 1.
    static UINT FullChainLength(UINT width, UINT height);

    // The bytes of CPU copies held (those of the locked levels).
    size_t HeldBytes() const;

private:
    // What a lock holds: the copy (of the level, or of the rectangle alone), and where the rectangle lies.
    struct Lock {
        std::vector<BYTE> bytes;
        UINT left = 0, top = 0, width = 0, height = 0;   // the rectangle in the level, in pixels
        UINT copyWidth = 0;                             // pixels a row of the copy holds
        size_t offset = 0;                              // of the rectangle's first byte in the copy
        bool readOnly = false;
    };

    struct Level {
        UINT width;
        UINT height;
        UINT pitch;
        bool locked = false;
        Lock lock;   // its copy only while locked
    };

    size_t LevelSize(const Level& level) const;
    void Upload(UINT level, const BYTE* bytes);
    void UploadRectangle(UINT level, const Lock& lock);
    void ReadBack(UINT level, BYTE* bytes) const;

    const TextureFormat& m_format;
    DWORD m_usage;
    std::vector<Level> m_levels;
};
