// State that lasts: state blocks, Reset back to defaults, bindings and their references.

#include "DeviceFixture.h"

namespace {

// Returns a texture holding one reference, which the caller must release. With a single texel,
// every texture coordinate samples the same colour.
IDirect3DTexture9* SolidTexture(IDirect3DDevice9* device, D3DCOLOR color)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    *static_cast<D3DCOLOR*>(locked.pBits) = color;
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
}

// The count a COM object has, read without changing it.
ULONG References(IUnknown* object)
{
    // Release returns the count left after its decrement, which is the count before this AddRef.
    // Taking the extra reference first also keeps the object from reaching zero here.
    object->AddRef();
    return object->Release();
}

}

class StateBlocks : public DeviceFixture
{
};

// The block is created while the device still has its defaults, so the first Apply must undo each
// change made after it. The second half captures changed state into the same block and follows the
// texture's references until the last one goes.
TEST_F(StateBlocks, ApplyRestoresBlendingDepthAndTexture)
{
    IDirect3DTexture9* green = SolidTexture(device, 0xFF00FF00u);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetTexture(0, green);
    ASSERT_EQ(block->Apply(), D3D_OK);

    DWORD blend = 0, z = 0;
    // Starts as green, so the null check below passes only if GetTexture really wrote null.
    IDirect3DBaseTexture9* bound = green;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    device->GetRenderState(D3DRS_ZENABLE, &z);
    device->GetTexture(0, &bound);
    EXPECT_EQ(blend, DWORD(FALSE));
    EXPECT_EQ(z, DWORD(D3DZB_TRUE));
    EXPECT_EQ(bound, nullptr);

    // What reaches the pixels: depth testing is back (the far quad stays hidden behind depth 0.25), blending and
    // the texture are gone (the near quad keeps its own half-transparent red).
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 0.25f, 0);
    // Depth 0.5 fails LESSEQUAL against the cleared 0.25, so this quad must leave the background.
    // The next one, at 0.1, passes.
    DrawScreenQuad(device, 10, 10, 20, 20, 0xFF0000FFu, 0.5f);
    // Alpha 0x80 exposes leftover state: blending over black would halve the red, and modulating
    // with the green texture would remove it.
    DrawScreenQuad(device, 30, 10, 40, 20, 0x80FF0000u, 0.1f);
    Image image = Read();
    EXPECT_EQ(image.At(15, 15), kBackground);
    EXPECT_EQ(image.At(35, 15), 0x80FF0000u);

    // Capture takes the state of the moment, and a captured texture is held by the block.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTexture(0, green);
    ASSERT_EQ(block->Capture(), D3D_OK);
    // One reference is the test's own, one belongs to the device binding and one to the block's
    // capture.
    EXPECT_EQ(References(green), 3u);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTexture(0, nullptr);
    ASSERT_EQ(block->Apply(), D3D_OK);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    device->GetTexture(0, &bound);
    EXPECT_EQ(blend, DWORD(TRUE));
    EXPECT_EQ(bound, green);
    // GetTexture added a reference for the caller. Kept, it would make the final Release return 1
    // instead of 0.
    bound->Release();

    // The order peels off one owner at a time: the block lets go of its captured texture,
    // SetTexture with null drops the device's reference, and the test's own reference is then the
    // last.
    EXPECT_EQ(block->Release(), 0u);
    device->SetTexture(0, nullptr);
    EXPECT_EQ(green->Release(), 0u);
    IDirect3DStateBlock9* partial = nullptr;
    // The device is expected to refuse a block limited to pixel state, unlike the D3DSBT_ALL block
    // above.
    EXPECT_EQ(device->CreateStateBlock(D3DSBT_PIXELSTATE, &partial), D3DERR_INVALIDCALL);
}

// The toolkit's DrawRect saves the declaration, draws with an FVF and puts the declaration back.
TEST_F(StateBlocks, DeclarationSurvivesAnFVFDraw)
{
    // Four groups of three floats, each 12 bytes, give the offsets 0, 12, 24 and 36. The three
    // normals differ only in their usage index.
    const D3DVERTEXELEMENT9 edgeVertex[] = {
        { 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0 },
        { 0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0 },
        { 0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 1 },
        { 0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 2 },
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* edge = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(edgeVertex, &edge), D3D_OK);
    UINT count = 0;
    // A null array asks only for the number of elements. The end marker counts too, so four
    // elements give 5.
    edge->GetDeclaration(nullptr, &count);
    EXPECT_EQ(count, 5u);

    device->SetVertexDeclaration(edge);
    IDirect3DVertexDeclaration9* saved = nullptr;
    ASSERT_EQ(device->GetVertexDeclaration(&saved), D3D_OK);
    EXPECT_EQ(saved, edge);
    // The SetFVF call inside DrawScreenQuad replaces the bound declaration, which is why it had to
    // be saved first.
    DrawScreenQuad(device, 1, 1, 3, 3, 0xFFFFFFFFu);
    IDirect3DVertexDeclaration9* fromFVF = nullptr;
    device->GetVertexDeclaration(&fromFVF);
    ASSERT_NE(fromFVF, nullptr);
    EXPECT_EQ(fromFVF->FVF(), kScreenVertexFVF);
    fromFVF->Release();
    device->SetVertexDeclaration(saved);
    saved->Release();
    // Starts at 1 so that the expected 0 has to be written by GetFVF. A declaration bound
    // explicitly has no FVF code to report.
    DWORD fvf = 1;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0u);
    // Unbinding drops the device's reference, leaving the test's own as the last one.
    device->SetVertexDeclaration(nullptr);
    EXPECT_EQ(edge->Release(), 0u);
}

class DeviceReset : public DeviceFixture
{
};

// Moves a spread of states away from their defaults, resets to a different size, and reads the
// states back. Depth function, depth enable, maximum point size and colour write mask are not
// touched beforehand, so for them the table checks the default itself.
TEST_F(DeviceReset, EveryStateReturnsToDefaultAndTheBackBufferTakesTheNewSize)
{
    // SolidTexture uses the managed pool, whose resources live through Reset. Default-pool
    // resources must be released before it.
    IDirect3DTexture9* texture = SolidTexture(device, 0xFFFFFFFFu);
    D3DVIEWPORT9 small = { 4, 4, 16, 16, 0.0f, 1.0f };
    device->SetViewport(&small);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(2.0f));
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetTexture(0, texture);
    device->SetFVF(kScreenVertexFVF);
    device->LightEnable(0, TRUE);

    // Only the copy gets the 96 x 80 size, so the next SetUp resets with the suite's own
    // parameters again.
    D3DPRESENT_PARAMETERS present = s_present;
    present.BackBufferWidth = 96;
    present.BackBufferHeight = 80;
    ASSERT_EQ(device->Reset(&present), D3D_OK);

    struct { D3DRENDERSTATETYPE state; DWORD value; } renderDefaults[] = {
        { D3DRS_CULLMODE, D3DCULL_CCW }, { D3DRS_LIGHTING, TRUE }, { D3DRS_ZFUNC, D3DCMP_LESSEQUAL },
        { D3DRS_ZENABLE, D3DZB_TRUE }, { D3DRS_POINTSIZE, FloatBits(1.0f) }, { D3DRS_POINTSIZE_MAX, FloatBits(64.0f) },
        { D3DRS_COLORWRITEENABLE, 0xFu },
    };
    for (const auto& d : renderDefaults) {
        DWORD value = 0;
        device->GetRenderState(d.state, &value);
        EXPECT_EQ(value, d.value) << "render state " << d.state;
    }
    DWORD colorOp = 0, texCoordIndex = 0, minFilter = 0;
    device->GetTextureStageState(1, D3DTSS_COLOROP, &colorOp);
    device->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &texCoordIndex);
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
    EXPECT_EQ(colorOp, DWORD(D3DTOP_DISABLE));
    // The default coordinate set of a stage is its own index, hence 1 for stage 1 rather than 0.
    EXPECT_EQ(texCoordIndex, 1u);
    EXPECT_EQ(minFilter, DWORD(D3DTEXF_POINT));

    IDirect3DBaseTexture9* bound = texture;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    BOOL enabled = TRUE;
    // Reset must forget light 0 altogether: asking about it fails, instead of succeeding with
    // FALSE.
    EXPECT_EQ(device->GetLightEnable(0, &enabled), D3DERR_INVALIDCALL);

    D3DVIEWPORT9 viewport = {};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 96u);
    EXPECT_EQ(viewport.Height, 80u);
    EXPECT_EQ(viewport.X, 0u);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc = {};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 96u);
    EXPECT_EQ(desc.Height, 80u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    // A back buffer reference still held would make a later Reset fail in Direct3D 9.
    backBuffer->Release();

    // The texture lost only the device's reference and still draws.
    EXPECT_EQ(References(texture), 1u);
    EXPECT_EQ(texture->Release(), 0u);
}

class DeviceCaps : public DeviceFixture
{
};

TEST_F(DeviceCaps, CapsAndFormatsAcceptTheGame)
{
    D3DCAPS9 caps = {};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_PUREDEVICE);
    // Shader versions carry the major number above the minor one, so a plain integer comparison
    // orders them correctly.
    EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(1, 1));
    EXPECT_EQ(s_d3d->CheckDeviceFormat(caps.AdapterOrdinal, caps.DeviceType, D3DFMT_X8R8G8B8,
                                       D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8),
              D3D_OK);
    EXPECT_EQ(s_d3d->GetAdapterCount(), 1u);
    EXPECT_GE(s_d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8), 1u);
    D3DDISPLAYMODE mode = {};
    EXPECT_EQ(s_d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, 0, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);
    D3DADAPTER_IDENTIFIER9 identifier = {};
    EXPECT_EQ(s_d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier), D3D_OK);
    // The structure was zeroed, so a non-empty description shows that the call filled it in.
    EXPECT_NE(identifier.Description[0], '\0');
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}
