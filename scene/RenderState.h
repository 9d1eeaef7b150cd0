#pragma once
// Numbered fixed-function state presets that the scene and the minimap switch between. A preset sets only the
// states it lists, in its own order; every other state keeps what earlier calls left on the device.

#include "core/ErrorLog.h"
#include "core/Singleton.h"
#include "d3d9/d3d9.h"

class RenderState : public Singleton<RenderState>
{
public:
    // The presets SetPreset knows.
    static constexpr int kOpaque = 1;         // opaque textured, counter-clockwise culling, lighting off
    static constexpr int kTerrainLines = 3;   // vertex-coloured terrain vertices (cell outlines)
    static constexpr int kScreenColour = 4;   // pre-transformed coloured vertices (minimap)
    static constexpr int kTerrain = 6;        // preset 1 without the cull mode

    RenderState() : m_log("renderstate") {}

    // Applies preset 1, 3, 4 or 6 to device; any other number changes nothing.
    void SetPreset(int preset, IDirect3DDevice9* device);

    // Applies textured alpha blending with counter-clockwise culling and lighting off.
    void SetAlphaTexture(IDirect3DDevice9* device);

private:
    void SetOpaqueTextured(IDirect3DDevice9* device, bool setCulling);
    void SetClampedLinearStageZero(IDirect3DDevice9* device);

    ErrorLog m_log;   // writes nothing; kept, with its message table, like every module's log
};
