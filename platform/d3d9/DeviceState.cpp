/*
 * Builds the state that a device starts from and returns to on a reset. ResetDeviceState fills the
 * caller's DeviceState in place: three helpers write the render, stage and sampler tables, and the
 * other members are set one by one. The tables hold raw DWORDs indexed by Direct3D's state
 * numbers, so float values go in through FloatBits and come back through BitsFloat. No OpenGL call
 * is made here.
 */
#include "d3d9/DeviceState.h"

#include <cstring>

namespace {

// Pairs a state number with its value, so the list can follow any order and skip unused numbers.
struct StateDefault {
    DWORD state;
    DWORD value;
};

// Fills a table of kRenderStateCount entries; a state number added to the list must stay below
// that count. The depthBuffer flag affects just ZENABLE: without an automatic depth buffer the
// depth test starts off.
void SetRenderStateDefaults(DWORD* states, bool depthBuffer)
{
    const float one = 1.0f;
    const StateDefault defaults[] = {
        { D3DRS_ZENABLE, depthBuffer ? DWORD(D3DZB_TRUE) : DWORD(D3DZB_FALSE) },
        { D3DRS_FILLMODE, D3DFILL_SOLID },
        { D3DRS_SHADEMODE, D3DSHADE_GOURAUD },
        { D3DRS_ZWRITEENABLE, TRUE },
        { D3DRS_ALPHATESTENABLE, FALSE },
        { D3DRS_LASTPIXEL, TRUE },
        { D3DRS_SRCBLEND, D3DBLEND_ONE },
        { D3DRS_DESTBLEND, D3DBLEND_ZERO },
        { D3DRS_CULLMODE, D3DCULL_CCW },
        { D3DRS_ZFUNC, D3DCMP_LESSEQUAL },
        { D3DRS_ALPHAREF, 0 },
        { D3DRS_ALPHAFUNC, D3DCMP_ALWAYS },
        { D3DRS_DITHERENABLE, FALSE },
        { D3DRS_ALPHABLENDENABLE, FALSE },
        { D3DRS_FOGENABLE, FALSE },
        { D3DRS_SPECULARENABLE, FALSE },
        { D3DRS_FOGCOLOR, 0 },
        { D3DRS_FOGTABLEMODE, D3DFOG_NONE },
        { D3DRS_FOGSTART, FloatBits(0.0f) },
        { D3DRS_FOGEND, FloatBits(one) },
        { D3DRS_FOGDENSITY, FloatBits(one) },
        { D3DRS_RANGEFOGENABLE, FALSE },
        { D3DRS_STENCILENABLE, FALSE },
        { D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP },
        { D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP },
        { D3DRS_STENCILPASS, D3DSTENCILOP_KEEP },
        { D3DRS_STENCILFUNC, D3DCMP_ALWAYS },
        { D3DRS_STENCILREF, 0 },
        { D3DRS_STENCILMASK, 0xFFFFFFFFu },
        { D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu },
        { D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu },
        { D3DRS_CLIPPING, TRUE },
        { D3DRS_LIGHTING, TRUE },
        { D3DRS_AMBIENT, 0 },
        { D3DRS_FOGVERTEXMODE, D3DFOG_NONE },
        { D3DRS_COLORVERTEX, TRUE },
        { D3DRS_LOCALVIEWER, TRUE },
        { D3DRS_NORMALIZENORMALS, FALSE },
        { D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1 },
        { D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2 },
        { D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL },
        { D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL },
        { D3DRS_VERTEXBLEND, 0 },
        { D3DRS_CLIPPLANEENABLE, 0 },
        { D3DRS_POINTSIZE, FloatBits(one) },
        { D3DRS_POINTSIZE_MIN, FloatBits(one) },
        { D3DRS_POINTSPRITEENABLE, FALSE },
        { D3DRS_POINTSCALEENABLE, FALSE },
        { D3DRS_POINTSCALE_A, FloatBits(one) },
        { D3DRS_POINTSCALE_B, FloatBits(0.0f) },
        { D3DRS_POINTSCALE_C, FloatBits(0.0f) },
        { D3DRS_MULTISAMPLEANTIALIAS, TRUE },
        { D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu },
        { D3DRS_PATCHEDGESTYLE, 0 },
        { D3DRS_DEBUGMONITORTOKEN, 0 },
        { D3DRS_POINTSIZE_MAX, FloatBits(64.0f) },
        { D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE },
        { D3DRS_COLORWRITEENABLE, 0xFu },
        { D3DRS_TWEENFACTOR, FloatBits(0.0f) },
        { D3DRS_BLENDOP, D3DBLENDOP_ADD },
        { D3DRS_POSITIONDEGREE, 3 },
        { D3DRS_NORMALDEGREE, 1 },
        { D3DRS_SCISSORTESTENABLE, FALSE },
        { D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(0.0f) },
        { D3DRS_ANTIALIASEDLINEENABLE, FALSE },
        { D3DRS_MINTESSELLATIONLEVEL, FloatBits(one) },
        { D3DRS_MAXTESSELLATIONLEVEL, FloatBits(one) },
        { D3DRS_ADAPTIVETESS_X, FloatBits(0.0f) },
        { D3DRS_ADAPTIVETESS_Y, FloatBits(0.0f) },
        { D3DRS_ADAPTIVETESS_Z, FloatBits(one) },
        { D3DRS_ADAPTIVETESS_W, FloatBits(0.0f) },
        { D3DRS_ENABLEADAPTIVETESSELLATION, FALSE },
        { D3DRS_TWOSIDEDSTENCILMODE, FALSE },
        { D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP },
        { D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP },
        { D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP },
        { D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS },
        { D3DRS_COLORWRITEENABLE1, 0xFu },
        { D3DRS_COLORWRITEENABLE2, 0xFu },
        { D3DRS_COLORWRITEENABLE3, 0xFu },
        { D3DRS_BLENDFACTOR, 0xFFFFFFFFu },
        { D3DRS_SRGBWRITEENABLE, FALSE },
        { D3DRS_DEPTHBIAS, FloatBits(0.0f) },
        { D3DRS_SEPARATEALPHABLENDENABLE, FALSE },
        { D3DRS_SRCBLENDALPHA, D3DBLEND_ONE },
        { D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO },
        { D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD },
    };
    // Clearing has to come before the loop. It gives the numbers missing from the list a defined
    // 0.
    std::memset(states, 0, sizeof(DWORD) * kRenderStateCount);
    for (const StateDefault& d : defaults)
        states[d.state] = d.value;
}

// Direct3D stops at the first stage whose colour operation is DISABLE, so these values leave stage
// 0 working alone. There, CURRENT means the diffuse colour: the result is texture colour times
// diffuse colour, with alpha taken from the texture.
void SetStageDefaults(DWORD (*stages)[kTextureStageStateCount])
{
    for (DWORD stage = 0; stage < kTextureStageCount; ++stage) {
        DWORD* s = stages[stage];
        std::memset(s, 0, sizeof(DWORD) * kTextureStageStateCount);
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the coordinate set of its own number, so stage 3 reads set 3.
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
}

// The states not assigned below stay 0 from the memset, which also reads as 0.0f for the mip bias,
// a float stored as bits.
void SetSamplerDefaults(DWORD (*samplers)[kSamplerStateCount])
{
    for (DWORD sampler = 0; sampler < kSamplerCount; ++sampler) {
        DWORD* s = samplers[sampler];
        std::memset(s, 0, sizeof(DWORD) * kSamplerStateCount);
        s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        // Mipmapping is off until the program picks a mip filter, even for a texture that has
        // several levels.
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
    }
}

}

// Copies the bit pattern rather than converting the number: 1.0f becomes 0x3F800000, where a cast
// would give 1. Using memcpy keeps within the language's aliasing rules, which a pointer cast
// would break.
DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Reverses FloatBits, so 0x3F800000 gives 1.0f again. A state written as a plain integer 1 would
// come back as a tiny fraction, not 1.0f.
float BitsFloat(DWORD bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

D3DMATRIX IdentityMatrix()
{
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Assigns every member, so nothing from before a reset survives. The state must already be a
// constructed object, because the map and the references are assigned to, not built.
void ResetDeviceState(DeviceState& state, UINT width, UINT height, bool depthBuffer)
{
    SetRenderStateDefaults(state.renderStates, depthBuffer);
    SetStageDefaults(state.stageStates);
    SetSamplerDefaults(state.samplerStates);
    state.world = state.view = state.projection = IdentityMatrix();
    for (D3DMATRIX& m : state.textureTransforms)
        m = IdentityMatrix();
    // The viewport takes a size and the scissor rectangle takes right and bottom edges. The
    // numbers match only because both start at 0, 0: a 1024 x 768 back buffer gives 1024, 768 in
    // each.
    state.viewport = { 0, 0, width, height, 0.0f, 1.0f };
    state.scissorRect = { 0, 0, LONG(width), LONG(height) };
    // Lighting starts enabled, but with a zero material, no lights and zero ambient, Direct3D's
    // lighting formula yields black until the program sets some of them.
    state.material = {};
    state.lights.clear();
    for (ComRef<IDirect3DBaseTexture9>& texture : state.textures)
        texture = ComRef<IDirect3DBaseTexture9>();
    // A fresh StreamSource has no buffer and zero offset and stride, so no stale layout stays
    // behind.
    for (StreamSource& stream : state.streams)
        stream = StreamSource();
    state.indices = ComRef<IDirect3DIndexBuffer9>();
    state.declaration = ComRef<IDirect3DVertexDeclaration9>();
    state.fvf = 0;
    state.vertexShader = ComRef<IDirect3DVertexShader9>();
}
