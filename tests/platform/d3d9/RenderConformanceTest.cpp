// Pixels that the game's drawing relies on, rendered for real and read back before Present.

#include "DeviceFixture.h"

#include <cmath>

namespace {

const float kQuarterPi = 0.785398163f;
const D3DCOLOR kWhite = 0xFFFFFFFFu;

// World and view stay at their defaults, so vertex positions are already camera coordinates
// looking along +z. Lighting goes off because the unlit cases supply no normals; a case that wants
// light must turn it on after this call.
void UseSceneProjection(IDirect3DDevice9* device)
{
    // A 45 degree field scales by 1 / tan(22.5 degrees) = 2.414. At distance 5 one unit is 2.414 /
    // 5 * 64 = 30.9 pixels, so x = -1 and x = 1 land at 33.1 and 94.9 around the centre 64.
    D3DMATRIX projection = PerspectiveFovLH(kQuarterPi, 1.0f, 0.1f, 400.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

// Bottom-left, top, bottom-right at distance 5: clockwise as seen on the screen.
void DrawClockwiseTriangle(IDirect3DDevice9* device, D3DCOLOR color)
{
    // The caller must have set the projection and the cull mode; this only selects the vertex
    // format and draws.
    const ColorVertex triangle[3] = { { -1, -1, 5, color }, { 0, 1, 5, color }, { 1, -1, 5, color } };
    device->SetFVF(kColorVertexFVF);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ColorVertex));
}

// The scene's triangle facing the camera (normal -z), lit by a white directional light travelling along
// direction, with a red material, a green ambient material under a dark green ambient.
void DrawLitTriangle(IDirect3DDevice9* device, D3DVECTOR direction, bool vertexColor)
{
    // Has to come before the D3DRS_LIGHTING call below, because it switches lighting off.
    UseSceneProjection(device);
    // Zeroing leaves the light's own ambient and specular at none, so it contributes diffuse only.
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = { 1, 1, 1, 1 };
    light.Direction = direction;
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL9 material = {};
    material.Diffuse = { 1, 0, 0, 1 };
    // Multiplied by the ambient state 0xFF004000, this gives green 0x40 wherever the triangle is
    // drawn. Facing the light, full red is added for 0xFFFF4000; facing away, the diffuse term
    // clamps to zero and 0xFF004000 remains.
    material.Ambient = { 0, 1, 0, 1 };
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF004000u);
    // COLOR1 is the Direct3D default, so the material has to be chosen explicitly. The vertices
    // are blue and the material is red, which makes the source in use visible in the result.
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, vertexColor ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
    struct { float x, y, z, nx, ny, nz; D3DCOLOR color; } triangle[3] = {
        { -1, -1, 5, 0, 0, -1, 0xFF0000FFu }, { 0, 1, 5, 0, 0, -1, 0xFF0000FFu }, { 1, -1, 5, 0, 0, -1, 0xFF0000FFu },
    };
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]);
}

struct RenderCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must get
    // all they need from the device.
    void (*draw)(IDirect3DDevice9* device);
    D3DCOLOR color;       // the colour the draw must leave
    RECT covered;         // exactly the bounds of where it must be (empty: nowhere)
    // Read only when the bounds are not empty. Triangle cases set it to false because the corners
    // of their bounds lie outside the triangle.
    bool filled;          // every pixel of the bounds has it
};

// The triangle of the projection cases has its corners at pixels 33.1 and 94.9 (centres on integers), and its
// apex at x 64.
const RECT kTriangleBounds = { 34, 34, 95, 95 };

const RenderCase kCases[] = {
    { "toolkit rectangle fills exactly its pixels in BGRA order",
      [](IDirect3DDevice9* d) {
          // The fan runs clockwise on the screen, so culling counter-clockwise faces keeps it. The
          // colour has different red and blue bytes, so swapping them would show up as 0xFFA06030.
          d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
          DrawScreenQuad(d, 10, 20, 30, 28, 0xFF3060A0u);
      },
      0xFF3060A0u, { 10, 20, 30, 28 }, true },
    { "pre-transformed clockwise fan is culled by CULL_CW",
      [](IDirect3DDevice9* d) {
          // Same quad with the opposite cull mode: the colour must then appear nowhere, which the
          // empty rectangle states.
          d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
          DrawScreenQuad(d, 10, 20, 30, 28, 0xFF3060A0u);
      },
      0xFF3060A0u, { 0, 0, 0, 0 }, true },
    { "MODULATE(TEXTURE, CURRENT) without a texture gives the vertex colour",
      [](IDirect3DDevice9* d) {
          d->SetTexture(0, nullptr);
          d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
          d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
          d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
          // Alpha selects the texture alone, yet 0xC0 is expected. The missing texture must
          // therefore pass the vertex alpha through; treating it as opaque white would give 0xFF.
          d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
          d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
          DrawScreenQuad(d, 50, 50, 60, 70, 0xC020C040u);
      },
      0xC020C040u, { 50, 50, 60, 70 }, true },
    { "triangle clockwise on the screen survives CULL_CCW under the scene projection",
      [](IDirect3DDevice9* d) {
          UseSceneProjection(d);
          d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
          DrawClockwiseTriangle(d, 0xFF10E010u);
      },
      0xFF10E010u, kTriangleBounds, false },
    { "triangle clockwise on the screen is culled by CULL_CW under the scene projection",
      [](IDirect3DDevice9* d) {
          // Resets between cases clear the projection, so each case that needs it sets it again.
          UseSceneProjection(d);
          d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
          DrawClockwiseTriangle(d, 0xFF10E010u);
      },
      0xFF10E010u, { 0, 0, 0, 0 }, true },
    { "unlit vertices without a colour are white",
      [](IDirect3DDevice9* d) {
          UseSceneProjection(d);
          const float triangle[9] = { -1, -1, 5, 0, 1, 5, 1, -1, 5 };
          // The format has no diffuse colour, so Direct3D supplies opaque white. Lighting must be
          // off for this, or the material would decide the colour.
          d->SetFVF(D3DFVF_XYZ);
          d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 3 * sizeof(float));
      },
      kWhite, kTriangleBounds, false },
    { "a directional light lights the faces it travels onto",
      [](IDirect3DDevice9* d) { DrawLitTriangle(d, { 0, 0, 1 }, false); },
      0xFFFF4000u, kTriangleBounds, false },
    { "a directional light travelling away leaves the ambient part",
      [](IDirect3DDevice9* d) { DrawLitTriangle(d, { 0, 0, -1 }, false); },
      0xFF004000u, kTriangleBounds, false },
    { "DIFFUSEMATERIALSOURCE COLOR1 lights the vertex colour",
      [](IDirect3DDevice9* d) { DrawLitTriangle(d, { 0, 0, 1 }, true); },
      0xFF0040FFu, kTriangleBounds, false },
    { "equal depth passes by default (LESSEQUAL)",
      [](IDirect3DDevice9* d) {
          DrawScreenQuad(d, 70, 10, 90, 30, 0xFFFF0000u, 0.5f);
          // Drawn at the same depth as the red quad. With a strict LESS test the red would stay
          // and no green pixel would be found.
          DrawScreenQuad(d, 70, 10, 90, 30, 0xFF00FF00u, 0.5f);
      },
      0xFF00FF00u, { 70, 10, 90, 30 }, true },
    { "pre-transformed point of POINTSIZE 2 covers 2 x 2 pixels",
      [](IDirect3DDevice9* d) {
          // The position is the sprite's centre and gets no half-pixel shift: size 2 around 60
          // spans 59 to 61 and covers the centres 59 and 60.
          struct { float x, y, z, rhw; D3DCOLOR color; } point = { 60, 60, 0.5f, 1, 0xFFFFFF00u };
          d->SetRenderState(D3DRS_POINTSIZE, FloatBits(2.0f));
          d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
          d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point);
      },
      0xFFFFFF00u, { 59, 59, 61, 61 }, true },
    { "scaled point sprite at distance d is H * sqrt(s) / d pixels",
      [](IDirect3DDevice9* d) {
          // H = 128, s = 0.25, d = 8: 8 pixels around the centre of the screen.
          UseSceneProjection(d);
          const ColorVertex point = { 0, 0, 8, 0xFF00FFFFu };
          d->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
          d->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
          // The scaled size is H * size / sqrt(A + B * d + C * d * d), here 128 * 0.25 / sqrt(0.25
          // * 64) = 8. Giving C the same value s as the size reduces this to H * sqrt(s) / d.
          d->SetRenderState(D3DRS_POINTSIZE, FloatBits(0.25f));
          d->SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(0.0f));
          // The default for A is 1, which would make the divisor sqrt(17) and shrink the sprite to
          // about 7.8 pixels.
          d->SetRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
          d->SetRenderState(D3DRS_POINTSCALE_B, FloatBits(0.0f));
          d->SetRenderState(D3DRS_POINTSCALE_C, FloatBits(0.25f));
          d->SetFVF(kColorVertexFVF);
          d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point);
      },
      0xFF00FFFFu, { 60, 60, 68, 68 }, true },
    { "a disabled stage ends the cascade",
      [](IDirect3DDevice9* d) {
          d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF0000u);
          d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
          d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
          d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
          d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
          d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
          // Stage 2 would output the red texture factor if it ran. Stage 1 being disabled must
          // stop it, leaving the vertex colour from stage 0.
          d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
          d->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TFACTOR);
          DrawScreenQuad(d, 100, 100, 110, 110, 0xFF406080u);
      },
      0xFF406080u, { 100, 100, 110, 110 }, true },
    { "colours clamp at full intensity",
      [](IDirect3DDevice9* d) {
          // Adding 0x80 per channel to 0xC0, 0x80 and 0x40 gives 0x140, 0x100 and 0xC0. The first
          // two clamp to 0xFF, while the third shows that sums in range are kept.
          d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF808080u);
          d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
          d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
          d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
          DrawScreenQuad(d, 100, 10, 110, 20, 0xFFC08040u);
      },
      0xFFFFFFC0u, { 100, 10, 110, 20 }, true },
};

}

class RenderConformance : public DeviceFixture
{
};

// Runs the table in one test: each case starts from fresh state, draws inside its own scene, and
// is judged by where its colour appears in the back buffer. A case colour must differ from the
// background, or the cleared pixels would be counted as well.
TEST_F(RenderConformance, Table)
{
    for (const RenderCase& c : kCases) {
        // Called again by hand so that state and pixels left by one case cannot reach the next.
        SetUp();
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        c.draw(device);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        UINT count = 0;
        RECT got = Read().BoundsOf(c.color, &count);
        const RECT& want = c.covered;
        bool empty = want.right <= want.left;
        if (empty) {
            EXPECT_EQ(count, 0u) << c.name;
            continue;
        }
        EXPECT_EQ(got.left, want.left) << c.name;
        EXPECT_EQ(got.top, want.top) << c.name;
        EXPECT_EQ(got.right, want.right) << c.name;
        EXPECT_EQ(got.bottom, want.bottom) << c.name;
        if (c.filled) {
            // Bounds alone would miss holes. The count must equal the area, for example (30 - 10)
            // * (28 - 20) = 160 for the toolkit rectangle.
            EXPECT_EQ(count, UINT((want.right - want.left) * (want.bottom - want.top))) << c.name;
        }
    }
}

// A texture drawn 1:1 at an integer position lands texel for texel, first row on top, with either filter.
TEST_F(RenderConformance, TextureIsTexelExactAtIntegerPosition)
{
    const UINT side = 4;
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(side, side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // Red encodes the column and green the row, from 20 up to 200, so a shifted or flipped texel
    // is recognisable. Blue alternates like a chessboard, which makes any blend with a direct
    // neighbour visible.
    auto texel = [](UINT x, UINT y) {
        return D3DCOLOR_ARGB(0xFF, 20 + 60 * x, 20 + 60 * y, (x + y) % 2 ? 0xF0 : 0x10);
    };
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Rows are stepped by Pitch in bytes, since a locked row may be longer than its 16 bytes of
    // texels.
    for (UINT y = 0; y < side; ++y)
        for (UINT x = 0; x < side; ++x)
            reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = texel(x, y);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    for (DWORD filter : { D3DTEXF_POINT, D3DTEXF_LINEAR }) {
        SetUp();
        // Must follow SetUp, whose Reset unbinds textures and restores the sampler defaults.
        device->SetTexture(0, texture);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        // The half-pixel shift puts pixel 40 at u = 0.5 / 4, the centre of texel 0, so linear
        // filtering gives that texel its full weight. White vertices leave the texel unchanged
        // under the default modulate.
        DrawScreenQuad(device, 40, 8, 40 + side, 8 + side, kWhite);
        Image image = Read();
        for (UINT y = 0; y < side; ++y)
            for (UINT x = 0; x < side; ++x)
                EXPECT_EQ(image.At(40 + x, 8 + y), texel(x, y)) << "filter " << filter << " texel " << x << "," << y;
        // The pixels just outside the left and right edges must stay untouched, so the quad is no
        // wider than the texture.
        EXPECT_EQ(image.At(39, 8), kBackground);
        EXPECT_EQ(image.At(40 + side, 8 + side - 1), kBackground);
    }
    device->SetTexture(0, nullptr);
    EXPECT_EQ(texture->Release(), 0u);
}

// Every format the game's textures come in samples to the colour its bytes hold; DXT goes up compressed.
TEST_F(RenderConformance, TextureFormats)
{
    // DXT colour block: colour0 = pure red (565), colour1 = black, every index 0.
    const BYTE redBlock[8] = { 0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0 };
    // DXT3 stores four bits of alpha per texel, so eight bytes of 0xFF make all 16 texels opaque.
    const BYTE opaqueExplicitAlpha[8] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    // DXT5 starts with two alpha endpoints followed by the indices. Index 0 picks the first
    // endpoint, 0xFF.
    const BYTE opaqueInterpolatedAlpha[8] = { 0xFF, 0xFF, 0, 0, 0, 0, 0, 0 };
    struct Case {
        D3DFORMAT format;
        std::vector<BYTE> rowOrBlock;   // one pixel row of a 4 x 4 level, or its single block
        D3DCOLOR expected;
    };
    // Pixel bytes are in memory order, blue first: 30 20 10 80 reads as the little-endian value
    // 0x80102030.
    auto repeat4 = [](std::initializer_list<BYTE> pixel) {
        std::vector<BYTE> row;
        for (int i = 0; i < 4; ++i)
            row.insert(row.end(), pixel);
        return row;
    };
    // DXT3 and DXT5 blocks are 16 bytes, with the alpha half before the colour half.
    auto join = [](const BYTE* a, const BYTE* b) {
        std::vector<BYTE> v(a, a + 8);
        v.insert(v.end(), b, b + 8);
        return v;
    };
    // The X8R8G8B8 row stores 0 in its unused byte but expects alpha 0xFF, so that byte must be
    // ignored when sampling.
    const Case cases[] = {
        { D3DFMT_A8R8G8B8, repeat4({ 0x30, 0x20, 0x10, 0x80 }), 0x80102030u },
        { D3DFMT_X8R8G8B8, repeat4({ 0x30, 0x20, 0x10, 0x00 }), 0xFF102030u },
        { D3DFMT_DXT1, std::vector<BYTE>(redBlock, redBlock + 8), 0xFFFF0000u },
        { D3DFMT_DXT3, join(opaqueExplicitAlpha, redBlock), 0xFFFF0000u },
        { D3DFMT_DXT5, join(opaqueInterpolatedAlpha, redBlock), 0xFFFF0000u },
    };
    for (const Case& c : cases) {
        SetUp();
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK) << c.format;
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        bool compressed = c.format != D3DFMT_A8R8G8B8 && c.format != D3DFMT_X8R8G8B8;
        // A compressed 4 x 4 level is one row of blocks, so a single copy fills it; the plain
        // formats need four rows.
        for (UINT row = 0; row < (compressed ? 1u : 4u); ++row)
            std::copy(c.rowOrBlock.begin(), c.rowOrBlock.end(), static_cast<BYTE*>(locked.pBits) + row * locked.Pitch);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        device->SetTexture(0, texture);
        DrawScreenQuad(device, 20, 90, 24, 94, kWhite);
        Image image = Read();
        // Checks opposite corners of the 4 x 4 quad.
        EXPECT_EQ(image.At(20, 90), c.expected) << c.format;
        EXPECT_EQ(image.At(23, 93), c.expected) << c.format;
        device->SetTexture(0, nullptr);
        EXPECT_EQ(texture->Release(), 0u);
    }
}

// The texture-coordinate origin of a point sprite is its top-left corner.
TEST_F(RenderConformance, PointSpriteTextureRunsTopDown)
{
    IDirect3DTexture9* texture = nullptr;
    // One texel wide and two high: red on top, blue below, so only the vertical direction can
    // change the colour.
    ASSERT_EQ(device->CreateTexture(1, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    static_cast<D3DCOLOR*>(locked.pBits)[0] = 0xFFFF0000u;
    reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + locked.Pitch)[0] = 0xFF0000FFu;
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    struct { float x, y, z, rhw; D3DCOLOR color; } point = { 64, 64, 0.5f, 1, kWhite };
    device->SetTexture(0, texture);
    // Point sprites generate coordinates across the point. This vertex format has none of its own,
    // so without the state both rows would sample the same place.
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(8.0f));
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    Image image = Read();
    // Size 8 around 64 spans rows 60 to 68. Row 61 has v = 1 / 8, in the red half, and row 66 has
    // v = 6 / 8, in the blue half.
    EXPECT_EQ(image.At(64, 61), 0xFFFF0000u);
    EXPECT_EQ(image.At(64, 66), 0xFF0000FFu);
    device->SetTexture(0, nullptr);
    texture->Release();
}
