/*
 * Puts a Direct3D 9 device into one of a few fixed-function drawing modes by writing render,
 * sampler and texture-stage states straight to it. SetPreset picks the mode by number, and the two
 * textured opaque presets share one helper that differs only in whether it touches culling. That
 * helper and SetAlphaTexture both start stage 0 from the same clamped, linear-filtered setup.
 * Nothing is saved or restored, so the result also depends on whatever was applied before.
 */
#include "scene/RenderState.h"

namespace {

const DWORD kTerrainVertexFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX5;
const DWORD kScreenColourFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

}

void RenderState::SetPreset(int preset, IDirect3DDevice9* device)
{
    switch (preset) {
    case kOpaque:
        SetOpaqueTextured(device, true);
        break;
    case kTerrain:
        SetOpaqueTextured(device, false);
        break;
    case kTerrainLines:
        // Selecting the diffuse argument makes stage 0 ignore any bound texture. Blending, culling
        // and depth stay as the previous caller left them.
        device->SetFVF(kTerrainVertexFVF);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        break;
    case kScreenColour:
        // XYZRHW vertices are already in screen space, so the world, view and projection
        // transforms do not affect them.
        device->SetFVF(kScreenColourFVF);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        break;
    default:
        break;
    }
}

void RenderState::SetAlphaTexture(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    SetClampedLinearStageZero(device);
}

void RenderState::SetOpaqueTextured(IDirect3DDevice9* device, bool setCulling)
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // The terrain draws clockwise and sets that itself before asking for its preset.
    if (setCulling)
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // The blend factors have no effect while blending is off, but code that later only enables
    // blending will find them set.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    SetClampedLinearStageZero(device);
    // Disabling stage 1 ends the texture cascade, so the result of stage 0 is the final colour.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // The clamp above belongs to the shared sequence; the opaque presets leave stage 0 wrapping.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    // Takes stage 0 back from the diffuse-only selection that presets 3 and 4 leave behind.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
}

void RenderState::SetClampedLinearStageZero(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
}
