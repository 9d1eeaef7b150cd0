// Sprites drawn for real and read back: texel-exact placement, source rectangles, transforms, tinting, order and
// the device state around a batch.

#include "../d3d9/DeviceFixture.h"

#include <functional>

#include "d3dx9/D3DXSprite.h"

namespace {

// Both colours are opaque, so alpha blending writes them unchanged and exact comparison works.
// They differ in red, green and blue.
const D3DCOLOR kInk = 0xFFE02040u;
const D3DCOLOR kPaper = 0xFF20C0F0u;

// Owns the sprite and every texture made through MakeTexture; the tests borrow the pointers and
// never release them.
class D3DXSpriteTest : public DeviceFixture
{
public:
    void SetUp() override
    {
        // The base class goes first, because creating the sprite needs its device.
        DeviceFixture::SetUp();
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp has failed, in which case the sprite may still be null.
        if (sprite)
            sprite->Release();
        for (IDirect3DTexture9* texture : textures)
            texture->Release();
    }

    // A width x height texture whose texel (x, y) is texel(x, y).
    IDirect3DTexture9* MakeTexture(UINT width, UINT height, const std::function<D3DCOLOR(UINT, UINT)>& texel)
    {
        IDirect3DTexture9* texture = nullptr;
        // A managed texture can be locked and filled directly; it has a single level, so that one
        // lock covers all its texels.
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Rows are stepped by Pitch, in bytes, because a row may be longer than width * 4.
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = texel(x, y);
        texture->UnlockRect(0);
        // Kept until TearDown, so a texture created inside a drawing callback still exists when
        // End draws the batch.
        textures.push_back(texture);
        return texture;
    }

    IDirect3DTexture9* Checkerboard()
    {
        // Neighbouring texels differ, so a shift by one texel in x or y swaps every colour. Texel
        // (0, 0) is kPaper and (1, 0) is kInk.
        return MakeTexture(8, 8, [](UINT x, UINT y) { return (x + y) % 2 ? kInk : kPaper; });
    }

    IDirect3DTexture9* Solid(D3DCOLOR colour)
    {
        return MakeTexture(4, 4, [colour](UINT, UINT) { return colour; });
    }

    ID3DXSprite* sprite = nullptr;
    std::vector<IDirect3DTexture9*> textures;
};

}

TEST_F(D3DXSpriteTest, OneToOneSpritesAreTexelExact)
{
    // The centre is the point of the source rectangle that lands on the position: with centre (1,
    // 1) at (40, 40), the top left texel falls on 39, 39.
    struct Case {
        const char* name;
        RECT source;          // in the 8 x 8 checkerboard
        D3DXVECTOR3 centre;
        D3DXVECTOR3 position;
        LONG left, top;       // where texel (source.left, source.top) must land
    } cases[] = {
        { "whole texture at an integer position", { 0, 0, 8, 8 }, { 0, 0, 0 }, { 10, 20, 0 }, 10, 20 },
        { "source rectangle with a centre", { 3, 2, 7, 6 }, { 1, 1, 0 }, { 40, 40, 0 }, 39, 39 },
    };
    IDirect3DTexture9* board = Checkerboard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
        ASSERT_EQ(sprite->Draw(board, &c.source, &c.centre, &c.position, 0xFFFFFFFFu), D3D_OK);
        ASSERT_EQ(sprite->End(), D3D_OK);
        Image image = Read();
        LONG width = c.source.right - c.source.left, height = c.source.bottom - c.source.top;
        // Runs one pixel past each side, so that a sprite drawn too large or smeared over its
        // border is caught as well.
        for (LONG y = -1; y <= height; ++y)
            for (LONG x = -1; x <= width; ++x) {
                // Inside, the parity is that of the source texel. For the rectangle starting at
                // (3, 2), the first pixel has 3 + 2 = 5, which is odd, so kInk is expected.
                bool inside = x >= 0 && y >= 0 && x < width && y < height;
                D3DCOLOR expected = !inside ? kBackground
                                            : (x + c.source.left + y + c.source.top) % 2 ? kInk : kPaper;
                ASSERT_EQ(image.At(UINT(c.left + x), UINT(c.top + y)), expected) << "at " << x << "," << y;
            }
    }
}

TEST_F(D3DXSpriteTest, TransformColourAndOrder)
{
    struct Case {
        const char* name;
        std::function<void(D3DXSpriteTest&)> draw;
        D3DCOLOR colour;
        RECT covered;
    } cases[] = {
        { "the transform scales the quad and its position, as the toolkit's skin elements use it",
          [](D3DXSpriteTest& t) {
              // The position is divided by the scale beforehand because the transform applies to
              // it too: (15, 20) becomes (30, 60), and the 4 x 4 texture becomes 8 x 12, ending at
              // (38, 72).
              D3DXMATRIX scale;
              D3DXMatrixScaling(&scale, 2.0f, 3.0f, 1.0f);
              t.sprite->SetTransform(&scale);
              D3DXVECTOR3 position(30.0f / 2.0f, 60.0f / 3.0f, 0);
              t.sprite->Draw(t.Solid(kInk), nullptr, nullptr, &position, 0xFFFFFFFFu);
          },
          kInk, { 30, 60, 38, 72 } },
        { "the colour modulates colour and alpha, and the batch blends",
          [](D3DXSpriteTest& t) {
              // White takes on the tint, and alpha 0x80 then halves it over the background: red
              // 0xFF becomes 0x80 and green 0x80 becomes 0x40.
              D3DXVECTOR3 position(5, 5, 0);
              t.sprite->Draw(t.Solid(0xFFFFFFFFu), nullptr, nullptr, &position, 0x80FF8000u);
          },
          0xBF804000u, { 5, 5, 9, 9 } },   // the target's alpha blends too: 0.5 * 0.5 + 1 * 0.5
        { "later sprites cover earlier ones",
          [](D3DXSpriteTest& t) {
              // The squares overlap from 52 to 54 in both directions. Drawn in the wrong order,
              // the second would lose those 4 of its 16 pixels and fail the count.
              D3DXVECTOR3 first(50, 50, 0), second(52, 52, 0);
              t.sprite->Draw(t.Solid(kInk), nullptr, nullptr, &first, 0xFFFFFFFFu);
              t.sprite->Draw(t.Solid(kPaper), nullptr, nullptr, &second, 0xFFFFFFFFu);
          },
          kPaper, { 52, 52, 56, 56 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        D3DXMATRIX identity;
        // The sprite keeps its transform between batches, so the scale set by the first case would
        // otherwise distort the later ones.
        sprite->SetTransform(D3DXMatrixIdentity(&identity));
        ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
        c.draw(*this);
        ASSERT_EQ(sprite->End(), D3D_OK);
        UINT count = 0;
        Image image = Read();
        // Bounds and count work together: matching bounds alone could hide a hole, but a count
        // equal to the area, such as 8 * 12 = 96, leaves room only for a solid rectangle.
        RECT bounds = image.BoundsOf(c.colour, &count);
        EXPECT_EQ(image.At(UINT(c.covered.left), UINT(c.covered.top)), c.colour);
        EXPECT_EQ(bounds.left, c.covered.left);
        EXPECT_EQ(bounds.top, c.covered.top);
        EXPECT_EQ(bounds.right, c.covered.right);
        EXPECT_EQ(bounds.bottom, c.covered.bottom);
        EXPECT_EQ(LONG(count), (c.covered.right - c.covered.left) * (c.covered.bottom - c.covered.top));
    }
}

TEST_F(D3DXSpriteTest, BeginSavesAndEndRestoresTheStateUnlessToldNotTo)
{
    IDirect3DTexture9* board = Checkerboard();
    for (DWORD flags : { DWORD(D3DXSPRITE_ALPHABLEND), DWORD(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_DONOTSAVESTATE) }) {
        SCOPED_TRACE(flags);
        // Every value set here differs from the one a batch leaves behind, so restored and
        // unrestored state cannot be confused.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        device->SetTexture(0, nullptr);
        device->SetFVF(D3DFVF_XYZ);
        ASSERT_EQ(sprite->Begin(flags), D3D_OK);
        ASSERT_EQ(sprite->Draw(board, nullptr, nullptr, nullptr, 0xFFFFFFFFu), D3D_OK);
        ASSERT_EQ(sprite->End(), D3D_OK);
        bool restored = !(flags & D3DXSPRITE_DONOTSAVESTATE);
        DWORD blend = 0, cull = 0, fvf = 0;
        IDirect3DBaseTexture9* bound = nullptr;
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
        device->GetRenderState(D3DRS_CULLMODE, &cull);
        device->GetFVF(&fvf);
        device->GetTexture(0, &bound);
        EXPECT_EQ(blend, restored ? DWORD(FALSE) : DWORD(TRUE));
        EXPECT_EQ(cull, restored ? DWORD(D3DCULL_CW) : DWORD(D3DCULL_NONE));
        // Without restoring, the sprite's own vertex format remains: transformed position, diffuse
        // colour and one set of texture coordinates.
        EXPECT_EQ(fvf, restored ? DWORD(D3DFVF_XYZ) : DWORD(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
        EXPECT_EQ(bound, restored ? nullptr : board);
        // GetTexture added a reference, which must be returned when a texture was bound.
        if (bound)
            bound->Release();
        // The run without restoring leaves the board bound, so it is unbound before the textures
        // are released.
        device->SetTexture(0, nullptr);
    }
}

TEST_F(D3DXSpriteTest, CallsOutOfOrderAreRefused)
{
    IDirect3DTexture9* board = Checkerboard();
    // Outside a batch, Draw, End and Flush are all refused.
    EXPECT_EQ(sprite->Draw(board, nullptr, nullptr, nullptr, 0xFFFFFFFFu), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->Flush(), D3DERR_INVALIDCALL);
    ASSERT_EQ(sprite->Begin(0), D3D_OK);
    // A batch cannot be nested. Neither this refusal nor the null texture below closes the open
    // batch, as the final End still succeeds.
    EXPECT_EQ(sprite->Begin(0), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFFu), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->End(), D3D_OK);
}
