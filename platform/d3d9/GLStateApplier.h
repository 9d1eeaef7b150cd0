#pragma once
// Brings OpenGL's fixed-function state up to a device's Direct3D state before a draw. Only the groups that
// changed since the last draw are sent again.

#include <epoxy/gl.h>

#include "d3d9/DeviceState.h"

// What a draw's vertices carry that the state mapping depends on.
struct DrawShape {
    bool pretransformed = false;   // XYZRHW: screen pixels, unlit
    bool hasDiffuse = false;
    bool hasSpecular = false;
    bool usesShader = false;
    bool points = false;           // point primitives take no half-pixel shift (see ApplyTransforms)
    bool operator==(const DrawShape&) const = default;
};

class GLStateApplier
{
public:
    enum Group : unsigned {
        kRenderStates = 1u << 0,
        kStages = 1u << 1,
        kTransforms = 1u << 2,
        kLights = 1u << 3,
        kMaterial = 1u << 4,
        kViewport = 1u << 5,
        kWorld = 1u << 6,   // the world matrix alone (kTransforms covers it too)
        kAll = ~0u,
    };

    // Creates the white texture that stands in for an unbound one; needs the device's context current.
    GLStateApplier();
    ~GLStateApplier();
    GLStateApplier(const GLStateApplier&) = delete;
    GLStateApplier& operator=(const GLStateApplier&) = delete;

    // Notes that a group of states has changed.
    void MarkDirty(unsigned groups) { m_dirty |= groups; }

    // Sends every changed group of state to OpenGL for a draw of the given shape into a back buffer of the
    // given height (OpenGL counts window rows from the bottom).
    void Apply(const DeviceState& state, const DrawShape& shape, UINT backBufferHeight);

    // Returns the clip-space shift, per unit of w, that puts OpenGL's pixel centres where Direct3D's are for a
    // draw of the given shape into the current viewport (for vertex shaders, which bypass the projection).
    static void HalfPixelShift(const DeviceState& state, const DrawShape& shape, float shift[2]);

    // Returns how many texture units the fixed-function pipeline offers (at most the stage count).
    UINT TextureUnits() const { return m_textureUnits; }

private:
    // Whether the fixed-function lighting works on a draw of the given shape.
    static bool Lit(const DeviceState& state, const DrawShape& shape);
    void ApplyRenderStates(const DeviceState& state, const DrawShape& shape, UINT backBufferHeight);
    void ApplyLightingStates(const DeviceState& state, const DrawShape& shape);
    void ApplyPointStates(const DeviceState& state, const DrawShape& shape);
    void ApplyViewport(const DeviceState& state, UINT backBufferHeight);
    void ApplyTransforms(const DeviceState& state, const DrawShape& shape);
    void ApplyWorld(const DeviceState& state, const DrawShape& shape);
    void ApplyLights(const DeviceState& state);
    void ApplyMaterial(const DeviceState& state);
    void ApplyStages(const DeviceState& state);
    void ApplySampler(const DWORD* sampler, DWORD levels);

    unsigned m_dirty = kAll;
    DrawShape m_shape;
    GLuint m_whiteTexture = 0;
    UINT m_textureUnits = 1;
    UINT m_lightCount = 8;
};
