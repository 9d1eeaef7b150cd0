#pragma once
// ID3DXSprite: textured screen quads in pixels (y down), batched between Begin and End and drawn in submission
// order through the device as pre-transformed vertices. The colour modulates the texture's colour and alpha.

#include <vector>

#include "d3d9/d3d9.h"
#include "d3dx9/D3DXMath.h"

#define D3DXSPRITE_DONOTSAVESTATE 0x00000001u
#define D3DXSPRITE_DONOTMODIFY_RENDERSTATE 0x00000002u
#define D3DXSPRITE_OBJECTSPACE 0x00000004u
#define D3DXSPRITE_BILLBOARD 0x00000008u
#define D3DXSPRITE_ALPHABLEND 0x00000010u
#define D3DXSPRITE_SORT_TEXTURE 0x00000020u
#define D3DXSPRITE_SORT_DEPTH_FRONTTOBACK 0x00000040u
#define D3DXSPRITE_SORT_DEPTH_BACKTOFRONT 0x00000080u

class ID3DXSprite : public IUnknown
{
public:
    // A sprite drawing on device, which it holds a reference to (layer use: D3DXCreateSprite).
    explicit ID3DXSprite(IDirect3DDevice9* device);
    ~ID3DXSprite() override;

    // Returns the device with a reference added.
    HRESULT GetDevice(IDirect3DDevice9** device);

    // Sets or reads the matrix that every later Draw applies to its quad (identity at first).
    HRESULT SetTransform(const D3DXMATRIX* transform);
    HRESULT GetTransform(D3DXMATRIX* transform);

    // Starts a batch. Without D3DXSPRITE_DONOTSAVESTATE the device state is saved here and restored by End;
    // D3DXSPRITE_ALPHABLEND turns on SRCALPHA/INVSRCALPHA blending, otherwise blending stays as the caller set it;
    // D3DXSPRITE_SORT_TEXTURE lets quads of one texture be drawn together. D3DERR_INVALIDCALL inside a batch.
    HRESULT Begin(DWORD flags);

    // Queues the source rectangle (the whole texture when null) of texture with its top-left corner at
    // position - centre (both 0 when null), transformed by the current matrix, tinted by colour.
    // D3DERR_INVALIDCALL outside a batch or without a texture.
    HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                 const D3DXVECTOR3* position, D3DCOLOR color);

    // Draws what is queued now, with the sprite's drawing state; the batch stays open.
    HRESULT Flush();

    // Draws what is queued, ends the batch and restores the saved state. D3DERR_INVALIDCALL outside a batch.
    HRESULT End();

    // The sprite keeps nothing in the default pool: a batch cut off by the loss is dropped.
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

private:
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
        float u, v;
    };

    struct Quad {
        ComRef<IDirect3DTexture9> texture;
        Vertex corners[4];   // top-left, top-right, bottom-right, bottom-left
    };

    void SetDrawState();
    void DrawRun(const std::vector<const Quad*>& run);
    std::vector<const Quad*> DrawingOrder() const;

    IDirect3DDevice9* m_device;
    D3DXMATRIX m_transform;
    DWORD m_flags = 0;
    bool m_inBatch = false;
    DeviceState m_saved;
    std::vector<Quad> m_quads;
};

typedef ID3DXSprite* LPD3DXSPRITE;

// Creates a sprite on device; D3DERR_INVALIDCALL for null arguments.
HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);
