/*
 * Translates a Direct3D 9 device state into OpenGL fixed-function calls just before a draw. Apply
 * is the single entry point: it widens the set of dirty groups by their dependencies, sends the
 * viewport, then render states, material, matrices with lights, and texture stages, and keeps for
 * later the groups the current draw does not read. The free functions at the top turn Direct3D
 * constants and packed values into their OpenGL counterparts. Dirty bits and the last draw's shape
 * are the memory between draws, so OpenGL state changed elsewhere goes unnoticed until its group
 * is marked. The OpenGL context must be current throughout.
 */
#include "d3d9/GLStateApplier.h"

#include <algorithm>
#include <cmath>

namespace {

const GLfloat kPi = 3.14159265358979f;
// OpenGL accepts specular exponents from 0 to 128 only and rejects others with an error, so
// ApplyMaterial clamps to this.
const GLfloat kMaxShininess = 128.0f;
// Direct3D's depth bias is a fraction of the depth range, OpenGL's offset counts steps of a 24-bit buffer.
const GLfloat kDepthBiasSteps = 16777215.0f;
// OpenGL's clip space runs z from -w to w, Direct3D's from 0 to w: z' = 2z - w (column-major; the x and y
// entries of the last column take the half-pixel shift).
const GLfloat kDepthFixup[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1 };

void Enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// A D3DCOLOR packs alpha in the top byte, then red, green and blue, while OpenGL wants red first
// and alpha last. 0x80FF0000 gives 1, 0, 0 and 128/255, about 0.502.
void ColorFloats(D3DCOLOR color, GLfloat out[4])
{
    out[0] = GLfloat((color >> 16) & 0xFF) / 255.0f;
    out[1] = GLfloat((color >> 8) & 0xFF) / 255.0f;
    out[2] = GLfloat(color & 0xFF) / 255.0f;
    out[3] = GLfloat(color >> 24) / 255.0f;
}

// Relies on r, g, b and a being four consecutive floats. The pointer leads into the caller's
// structure and lives only as long as that does.
const GLfloat* ColorValue(const D3DCOLORVALUE& color)
{
    return &color.r;
}

// Direct3D numbers its comparisons from 1 (never) to 8 (always), so the table is indexed directly
// and entry 0 only fills the gap. Values above 8 pass every test.
GLenum CompareFunc(DWORD func)
{
    static const GLenum funcs[] = { GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
    return func < 9 ? funcs[func] : GL_ALWAYS;
}

// The two "both" source modes set two factors at once, so ApplyRenderStates splits them before
// calling this. A value not listed here becomes GL_ONE.
GLenum BlendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Indexed by the Direct3D value, 1 to 8. The saturating increment (4) is OpenGL's plain GL_INCR,
// which also clamps, while Direct3D's plain increment (7) wraps and needs GL_INCR_WRAP. Unknown
// values keep the stencil.
GLenum StencilOp(DWORD op)
{
    static const GLenum ops[] = { GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                  GL_DECR_WRAP };
    return op < 9 ? ops[op] : GL_KEEP;
}

// D3DFOG_NONE also lands on GL_LINEAR, which has no effect because the caller disables fog for
// that mode.
GLenum FogMode(DWORD mode)
{
    switch (mode) {
    case D3DFOG_EXP: return GL_EXP;
    case D3DFOG_EXP2: return GL_EXP2;
    default: return GL_LINEAR;
    }
}

GLenum AddressMode(DWORD address)
{
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: case D3DTADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// OpenGL folds the filter within a level and the filter between levels into one value. Anything
// but point or none counts as linear within a level, anisotropic included: linear with point mips
// gives GL_LINEAR_MIPMAP_NEAREST.
GLenum MinFilter(DWORD min, DWORD mip)
{
    bool linear = min != D3DTEXF_POINT && min != D3DTEXF_NONE;
    // Without a mip filter the result must be one of the two plain filters, which read the base
    // level alone.
    if (mip == D3DTEXF_NONE)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT)
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// A texture-stage argument as a combiner source and operand.
struct CombinerInput {
    GLenum source;
    GLenum operand;
};

// Splits the argument into a selector and two modifier flags. D3DTA_TEXTURE with D3DTA_COMPLEMENT
// gives GL_TEXTURE with GL_ONE_MINUS_SRC_COLOR in the colour combiner. D3DTA_CURRENT takes the
// default, GL_PREVIOUS, which on unit 0 is the primary colour.
CombinerInput Input(DWORD argument, bool alpha)
{
    GLenum source = GL_PREVIOUS;
    switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: case D3DTA_SPECULAR: source = GL_PRIMARY_COLOR; break;
    case D3DTA_TEXTURE: source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: case D3DTA_CONSTANT: source = GL_CONSTANT; break;
    default: source = GL_PREVIOUS; break;
    }
    bool complement = (argument & D3DTA_COMPLEMENT) != 0;
    // OpenGL accepts only alpha operands in the alpha combiner, so the alpha flag forces them; the
    // colour combiner uses them only for alpha replication.
    bool useAlpha = alpha || (argument & D3DTA_ALPHAREPLICATE) != 0;
    GLenum operand = useAlpha ? (complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA)
                              : (complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR);
    return { source, operand };
}

// Which of arg1, arg2 and arg0 an operation reads.
struct OpArguments {
    bool arg1, arg2, arg0;
};

// Must agree with what SetCombiner takes from each operation, since ReadsTexture uses it to decide
// whether a missing texture matters.
OpArguments ArgumentsRead(DWORD op)
{
    switch (op) {
    case D3DTOP_DISABLE: return { false, false, false };
    case D3DTOP_SELECTARG1: return { true, false, false };
    case D3DTOP_SELECTARG2: return { false, true, false };
    case D3DTOP_MULTIPLYADD: case D3DTOP_LERP: return { true, true, true };
    default: return { true, true, false };
    }
}

// An argument naming the texture counts only if the operation reads it: select-argument-1 with the
// texture in arg2 gives false. D3DTOP_BLENDTEXTUREALPHA takes its weight from the texture whatever
// its arguments are.
bool ReadsTexture(DWORD op, DWORD arg1, DWORD arg2, DWORD arg0)
{
    OpArguments read = ArgumentsRead(op);
    auto isTexture = [](DWORD arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
    return (read.arg1 && isTexture(arg1)) || (read.arg2 && isTexture(arg2)) || (read.arg0 && isTexture(arg0)) ||
           op == D3DTOP_BLENDTEXTUREALPHA;
}

// One combiner (colour or alpha) of the active texture unit, set from a Direct3D operation. Operations that
// GL_COMBINE cannot express select their first argument.
void SetCombiner(bool alpha, DWORD op, DWORD arg1, DWORD arg2, DWORD arg0)
{
    const GLenum modeName = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum sourceNames[3] = { GLenum(alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB),
                                    GLenum(alpha ? GL_SOURCE1_ALPHA : GL_SOURCE1_RGB),
                                    GLenum(alpha ? GL_SOURCE2_ALPHA : GL_SOURCE2_RGB) };
    const GLenum operandNames[3] = { GLenum(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                                     GLenum(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                                     GLenum(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB) };
    // These defaults make a plain copy of input 0 at scale 1, which is what D3DTOP_SELECTARG1 and
    // the operations not handled below end up with.
    GLenum mode = GL_REPLACE;
    GLfloat scale = 1.0f;
    DWORD inputs[3] = { arg1, arg2, D3DTA_CURRENT };
    CombinerInput blend = { 0, 0 };
    switch (op) {
    // A disabled operation still has to hand the colour or alpha of the previous unit on, so it
    // copies the current value instead of arg1.
    case D3DTOP_DISABLE: inputs[0] = D3DTA_CURRENT; break;
    case D3DTOP_SELECTARG2: inputs[0] = arg2; break;
    case D3DTOP_MODULATE: mode = GL_MODULATE; break;
    // The doubling and quadrupling variants use the combiner's output scale, which OpenGL allows
    // to be 1, 2 or 4 only.
    case D3DTOP_MODULATE2X: mode = GL_MODULATE; scale = 2.0f; break;
    case D3DTOP_MODULATE4X: mode = GL_MODULATE; scale = 4.0f; break;
    case D3DTOP_ADD: mode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X: mode = GL_ADD_SIGNED; scale = 2.0f; break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
    // GL_INTERPOLATE computes input0 * input2 + input1 * (1 - input2). The blend operations
    // therefore put their alpha weight in the third input: a diffuse alpha of 0.25 gives a quarter
    // of arg1 and three quarters of arg2.
    case D3DTOP_BLENDDIFFUSEALPHA: mode = GL_INTERPOLATE; blend = { GL_PRIMARY_COLOR, GL_SRC_ALPHA }; break;
    case D3DTOP_BLENDTEXTUREALPHA: mode = GL_INTERPOLATE; blend = { GL_TEXTURE, GL_SRC_ALPHA }; break;
    case D3DTOP_BLENDFACTORALPHA: mode = GL_INTERPOLATE; blend = { GL_CONSTANT, GL_SRC_ALPHA }; break;
    case D3DTOP_BLENDCURRENTALPHA: mode = GL_INTERPOLATE; blend = { GL_PREVIOUS, GL_SRC_ALPHA }; break;
    // Here the weight is an ordinary argument, so arg0 goes in the third input with its own
    // modifiers and blend stays empty.
    case D3DTOP_LERP: mode = GL_INTERPOLATE; inputs[2] = arg0; break;
    // GL_DOT3_RGBA exists only as a colour mode and writes the dot product to alpha as well,
    // overriding the alpha combiner of the unit.
    case D3DTOP_DOTPRODUCT3: mode = alpha ? GL_REPLACE : GL_DOT3_RGBA; break;
    default: break;
    }
    glTexEnvi(GL_TEXTURE_ENV, modeName, GLint(mode));
    // Sent even when it is 1, because the scale stays in the texture unit and a previous 2x or 4x
    // operation would otherwise still apply.
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
    for (int i = 0; i < 3; ++i) {
        CombinerInput in = Input(inputs[i], alpha);
        // A zero source means that no blend weight was chosen. The weight replaces the whole input
        // because its operand must be alpha even in the colour combiner.
        if (i == 2 && blend.source)
            in = blend;
        glTexEnvi(GL_TEXTURE_ENV, sourceNames[i], GLint(in.source));
        glTexEnvi(GL_TEXTURE_ENV, operandNames[i], GLint(in.operand));
    }
}

}

// The limits are read once here and bound the loops in ApplyStages and ApplyLights.
GLStateApplier::GLStateApplier()
{
    const GLubyte white[4] = { 255, 255, 255, 255 };
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minification filter expects mipmaps; with only level 0 the texture would be
    // incomplete and its unit would act as if texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // At least one unit is assumed, and the stage count is the upper bound because the unit number
    // also indexes the per-stage arrays of the device state.
    m_textureUnits = std::min<UINT>(UINT(std::max(units, 1)), kTextureStageCount);
    GLint lights = 8;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    m_lightCount = UINT(std::max(lights, 0));
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

// Deleting the texture is an OpenGL call, so the context must still be current when this object
// dies.
GLStateApplier::~GLStateApplier()
{
    glDeleteTextures(1, &m_whiteTexture);
}

void GLStateApplier::Apply(const DeviceState& state, const DrawShape& shape, UINT backBufferHeight)
{
    // Lighting, fog, point size and the choice of matrices depend on the shape, so a new shape
    // resends them even if no device state changed. The material follows through the render states
    // below.
    if (!(shape == m_shape)) {
        m_dirty |= kRenderStates | kTransforms | kStages;
        m_shape = shape;
    }
    // The screen mapping and the point scale follow the viewport; several render states feed the stages
    // (texture factor, point sprites) and the material (specular).
    if (m_dirty & kViewport) {
        // These bits must be added before the tests below, or a viewport change would leave the
        // old screen matrix and point size in place for this draw.
        m_dirty |= kTransforms | kRenderStates;
        ApplyViewport(state, backBufferHeight);
    }
    if (m_dirty & kRenderStates)
        m_dirty |= kStages | kMaterial;
    // Runs before the material is sent: while colour tracking is on, OpenGL overwrites the tracked
    // material colours with vertex colours, and the material call can restore them only once
    // tracking is off.
    if (m_dirty & kRenderStates)
        ApplyRenderStates(state, shape, backBufferHeight);
    // Unlit draws read no material, and vertex shaders no fixed-function matrices or lights: those groups stay
    // marked until a draw that reads them, so that objects drawn by a shader send none of them.
    unsigned waiting = 0;
    // For an unlit draw the bit is carried over rather than dropped. A material changed before
    // three unlit draws is sent once, at the next lit one.
    if (!Lit(state, shape))
        waiting |= m_dirty & kMaterial;
    else if (m_dirty & kMaterial)
        ApplyMaterial(state);
    // The first branch that fits covers the later ones: ApplyTransforms also sends lights and the
    // world matrix, so ApplyWorld runs only when neither kTransforms nor kLights is set.
    if (shape.usesShader)
        waiting |= m_dirty & (kTransforms | kLights | kWorld);
    else if (m_dirty & (kTransforms | kLights))
        ApplyTransforms(state, shape);
    else if (m_dirty & kWorld)
        ApplyWorld(state, shape);
    if (m_dirty & kStages)
        ApplyStages(state);
    // Clears every group that was sent and keeps those put off. This also discards bits added
    // during this call, so they must not be needed afterwards.
    m_dirty = waiting;
}

// Render states and material both go by this one test, so lighting is on exactly for the draws
// that get a material.
bool GLStateApplier::Lit(const DeviceState& state, const DrawShape& shape)
{
    return state.renderStates[D3DRS_LIGHTING] && !shape.pretransformed && !shape.usesShader;
}

void GLStateApplier::ApplyViewport(const DeviceState& state, UINT backBufferHeight)
{
    const D3DVIEWPORT9& vp = state.viewport;
    // OpenGL measures the lower edge from the bottom of the window. In a 600-pixel back buffer a
    // viewport with Y 100 and height 200 starts at 600 - 300 = 300.
    glViewport(GLint(vp.X), GLint(backBufferHeight) - GLint(vp.Y + vp.Height), GLsizei(vp.Width), GLsizei(vp.Height));
    glDepthRange(vp.MinZ, vp.MaxZ);
}

// Sends the whole group whenever one of its states changed. Enables are set in both directions, so
// nothing from an earlier draw lingers.
void GLStateApplier::ApplyRenderStates(const DeviceState& state, const DrawShape& shape, UINT backBufferHeight)
{
    const DWORD* rs = state.renderStates;
    Enable(GL_DEPTH_TEST, rs[D3DRS_ZENABLE] != D3DZB_FALSE);
    glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT ? GL_POINT
                : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
    glPolygonMode(GL_FRONT_AND_BACK, fill);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);

    // Both APIs name the winding a triangle shows on the screen; the culled one becomes OpenGL's back face.
    DWORD cull = rs[D3DRS_CULLMODE];
    Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    // Culling clockwise triangles makes counter-clockwise the front, which leaves the clockwise
    // ones as back faces. With culling off the value has no effect on what is drawn.
    glFrontFace(cull == D3DCULL_CW ? GL_CCW : GL_CW);
    glCullFace(GL_BACK);

    Enable(GL_ALPHA_TEST, rs[D3DRS_ALPHATESTENABLE] != FALSE);
    // Only the low byte of the reference counts; 128 becomes about 0.502, on the same 0 to 1 scale
    // as the fragment's alpha.
    glAlphaFunc(CompareFunc(rs[D3DRS_ALPHAFUNC]), GLfloat(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);

    Enable(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != FALSE);
    DWORD src = rs[D3DRS_SRCBLEND], dest = rs[D3DRS_DESTBLEND];
    // These source modes define both factors, so the destination blend state is ignored for them.
    if (src == D3DBLEND_BOTHSRCALPHA) {
        src = D3DBLEND_SRCALPHA;
        dest = D3DBLEND_INVSRCALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
        src = D3DBLEND_INVSRCALPHA;
        dest = D3DBLEND_SRCALPHA;
    }
    // Without the separate flag one pair of factors and one equation serve colour and alpha alike.
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
        glBlendFuncSeparate(BlendFactor(src), BlendFactor(dest), BlendFactor(rs[D3DRS_SRCBLENDALPHA]),
                            BlendFactor(rs[D3DRS_DESTBLENDALPHA]));
        glBlendEquationSeparate(BlendEquation(rs[D3DRS_BLENDOP]), BlendEquation(rs[D3DRS_BLENDOPALPHA]));
    } else {
        glBlendFunc(BlendFactor(src), BlendFactor(dest));
        glBlendEquation(BlendEquation(rs[D3DRS_BLENDOP]));
    }
    GLfloat blendFactor[4];
    ColorFloats(rs[D3DRS_BLENDFACTOR], blendFactor);
    glBlendColor(blendFactor[0], blendFactor[1], blendFactor[2], blendFactor[3]);
    Enable(GL_DITHER, rs[D3DRS_DITHERENABLE] != FALSE);

    DWORD colorWrite = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((colorWrite & D3DCOLORWRITEENABLE_RED) != 0, (colorWrite & D3DCOLORWRITEENABLE_GREEN) != 0,
                (colorWrite & D3DCOLORWRITEENABLE_BLUE) != 0, (colorWrite & D3DCOLORWRITEENABLE_ALPHA) != 0);

    Enable(GL_STENCIL_TEST, rs[D3DRS_STENCILENABLE] != FALSE);
    glStencilFunc(CompareFunc(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
    glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]), StencilOp(rs[D3DRS_STENCILPASS]));
    glStencilMask(rs[D3DRS_STENCILWRITEMASK]);

    const RECT& scissor = state.scissorRect;
    Enable(GL_SCISSOR_TEST, rs[D3DRS_SCISSORTESTENABLE] != FALSE);
    // The rectangle's bottom edge becomes OpenGL's lower edge, as with the viewport. An inverted
    // rectangle is clamped to an empty one, since OpenGL refuses negative sizes and would keep the
    // previous scissor.
    glScissor(scissor.left, GLint(backBufferHeight) - scissor.bottom, std::max(0, int(scissor.right - scissor.left)),
              std::max(0, int(scissor.bottom - scissor.top)));

    // Direct3D passes float render states as raw bits in a DWORD, so they are reinterpreted, not
    // converted. A bias of 0.0001 becomes about 1678 depth steps below.
    GLfloat bias = BitsFloat(rs[D3DRS_DEPTHBIAS]), slope = BitsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    bool offset = bias != 0.0f || slope != 0.0f;
    Enable(GL_POLYGON_OFFSET_FILL, offset);
    Enable(GL_POLYGON_OFFSET_LINE, offset);
    Enable(GL_POLYGON_OFFSET_POINT, offset);
    glPolygonOffset(slope, bias * kDepthBiasSteps);
    Enable(GL_LINE_SMOOTH, rs[D3DRS_ANTIALIASEDLINEENABLE] != FALSE);

    // Table fog wins when both modes are set; the vertex mode is the fallback. Both end up as the
    // one OpenGL fog mode.
    DWORD fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    Enable(GL_FOG, rs[D3DRS_FOGENABLE] && fogMode != D3DFOG_NONE && !shape.pretransformed);
    GLfloat fogColor[4];
    ColorFloats(rs[D3DRS_FOGCOLOR], fogColor);
    glFogfv(GL_FOG_COLOR, fogColor);
    glFogi(GL_FOG_MODE, GLint(FogMode(fogMode)));
    glFogf(GL_FOG_START, BitsFloat(rs[D3DRS_FOGSTART]));
    glFogf(GL_FOG_END, BitsFloat(rs[D3DRS_FOGEND]));
    glFogf(GL_FOG_DENSITY, BitsFloat(rs[D3DRS_FOGDENSITY]));

    ApplyLightingStates(state, shape);
    ApplyPointStates(state, shape);
}

void GLStateApplier::ApplyLightingStates(const DeviceState& state, const DrawShape& shape)
{
    const DWORD* rs = state.renderStates;
    bool lit = Lit(state, shape);
    Enable(GL_LIGHTING, lit);
    GLfloat ambient[4];
    ColorFloats(rs[D3DRS_AMBIENT], ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                  rs[D3DRS_SPECULARENABLE] ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    Enable(GL_NORMALIZE, rs[D3DRS_NORMALIZENORMALS] != FALSE);
    // Unlit vertices add their specular colour only when specular is on.
    Enable(GL_COLOR_SUM, !lit && rs[D3DRS_SPECULARENABLE] && shape.hasSpecular);

    // OpenGL follows the vertex colour for one group of material colours at a time.
    GLenum tracked = 0;
    // Tracking needs lighting, the colour-vertex state and a diffuse colour in the vertices. The
    // order of the tests is a priority: diffuse and ambient can be tracked together, while
    // emission and then specular are considered only if neither of those follows the vertex.
    if (lit && rs[D3DRS_COLORVERTEX] && shape.hasDiffuse) {
        bool diffuse = rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        bool ambientFromVertex = rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        if (diffuse && ambientFromVertex)
            tracked = GL_AMBIENT_AND_DIFFUSE;
        else if (diffuse)
            tracked = GL_DIFFUSE;
        else if (ambientFromVertex)
            tracked = GL_AMBIENT;
        else if (rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1)
            tracked = GL_EMISSION;
        else if (rs[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1)
            tracked = GL_SPECULAR;
    }
    // The group is chosen before tracking is enabled, because enabling it at once copies the
    // current colour into whichever material colour is selected.
    if (tracked)
        glColorMaterial(GL_FRONT_AND_BACK, tracked);
    Enable(GL_COLOR_MATERIAL, tracked != 0);
}

void GLStateApplier::ApplyPointStates(const DeviceState& state, const DrawShape& shape)
{
    const DWORD* rs = state.renderStates;
    GLfloat size = BitsFloat(rs[D3DRS_POINTSIZE]);
    GLfloat minSize = BitsFloat(rs[D3DRS_POINTSIZE_MIN]);
    GLfloat maxSize = BitsFloat(rs[D3DRS_POINTSIZE_MAX]);
    Enable(GL_POINT_SPRITE, rs[D3DRS_POINTSPRITEENABLE] != FALSE);
    glPointParameterf(GL_POINT_SIZE_MIN, minSize);
    glPointParameterf(GL_POINT_SIZE_MAX, maxSize);
    if (rs[D3DRS_POINTSCALEENABLE] && !shape.pretransformed) {
        // Direct3D scales in viewport heights: size = H * s * sqrt(1 / (A + B d + C d^2)); OpenGL's
        // attenuation is the same formula in pixels.
        const GLfloat attenuation[3] = { BitsFloat(rs[D3DRS_POINTSCALE_A]), BitsFloat(rs[D3DRS_POINTSCALE_B]),
                                         BitsFloat(rs[D3DRS_POINTSCALE_C]) };
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
        // With a viewport 600 high, size 0.1 and A = 1, B = C = 0, a point is 60 pixels wide. With
        // A = B = 0 and C = 1 at distance 2 it is 60 * sqrt(1/4) = 30.
        glPointSize(size * GLfloat(state.viewport.Height));
    } else {
        // Constant attenuation 1 undoes distance scaling left by an earlier draw. The size is then
        // in pixels and clamped here: 64 with a maximum of 32 gives 32, and the minimum wins if
        // the two limits cross.
        const GLfloat none[3] = { 1.0f, 0.0f, 0.0f };
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, none);
        glPointSize(std::max(minSize, std::min(size, maxSize)));
    }
}

void GLStateApplier::ApplyMaterial(const DeviceState& state)
{
    const D3DMATERIAL9& m = state.material;
    const GLfloat black[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, ColorValue(m.Diffuse));
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ColorValue(m.Ambient));
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, ColorValue(m.Emissive));
    // With specular off the highlight is removed by giving the material a black specular colour,
    // while lighting itself stays on.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR,
                 state.renderStates[D3DRS_SPECULARENABLE] ? ColorValue(m.Specular) : black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::max(0.0f, std::min(m.Power, kMaxShininess)));
}

void GLStateApplier::HalfPixelShift(const DeviceState& state, const DrawShape& shape, float shift[2])
{
    // Direct3D 9 puts pixel centres on integer coordinates, OpenGL on half-integers: lines and triangles move
    // half a pixel right and down. A point covers the same pixels under both rules without the move, since
    // Direct3D spans [x - s/2, x + s/2) where OpenGL centres even sizes on the nearest pixel corner.
    const D3DVIEWPORT9& vp = state.viewport;
    // Clip space is 2 units wide for Width pixels, so half a pixel is 1/Width: 0.00125 at 800. The
    // y shift is negative because clip y points up. A zero size counts as 1 to avoid dividing by
    // zero.
    shift[0] = shape.points ? 0.0f : 1.0f / GLfloat(std::max<DWORD>(vp.Width, 1));
    shift[1] = shape.points ? 0.0f : -1.0f / GLfloat(std::max<DWORD>(vp.Height, 1));
}

// Rebuilds both matrix stacks' top entries from scratch, by one path for screen-space vertices and
// another for the device's matrices.
void GLStateApplier::ApplyTransforms(const DeviceState& state, const DrawShape& shape)
{
    GLfloat shift[2];
    HalfPixelShift(state, shape, shift);
    if (shape.pretransformed) {
        // Screen pixels (y down) to the viewport's clip space.
        const D3DVIEWPORT9& vp = state.viewport;
        GLfloat w = GLfloat(std::max<DWORD>(vp.Width, 1)), h = GLfloat(std::max<DWORD>(vp.Height, 1));
        // Column-major, with the offsets in the last four values. For an 800x600 viewport at the
        // origin, before the shift, x = 400 maps to 0, y = 0 to 1 and y = 600 to -1; depth 0..1
        // maps to -1..1.
        const GLfloat screen[16] = {
            2.0f / w, 0, 0, 0,
            0, -2.0f / h, 0, 0,
            0, 0, 2.0f, 0,
            -2.0f * GLfloat(vp.X) / w - 1.0f + shift[0], 1.0f + 2.0f * GLfloat(vp.Y) / h + shift[1], -1.0f, 1.0f,
        };
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(screen);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Lights and the world matrix are skipped although Apply clears their bits. That holds
        // because the next draw that needs them has another shape, which marks kTransforms again.
        return;
    }
    // Direct3D's row-vector matrices read column-major are their transposes, which OpenGL's column vectors need.
    GLfloat fixup[16];
    // A local copy takes the shift, leaving the shared constant intact. As the matrix is applied
    // after the projection, its last column is multiplied by the projected w, so the shift stays
    // half a pixel after the perspective divide.
    std::copy(kDepthFixup, kDepthFixup + 16, fixup);
    fixup[12] = shift[0];
    fixup[13] = shift[1];
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(fixup);
    glMultMatrixf(&state.projection._11);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&state.view._11);
    // Lights are in world space: OpenGL transforms them by the modelview current when they are given.
    ApplyLights(state);
    // Must come after ApplyLights: the world matrix would otherwise move the lights along with the
    // object.
    glMultMatrixf(&state.world._11);
}

void GLStateApplier::ApplyWorld(const DeviceState& state, const DrawShape& shape)
{
    // The lights were given under the view matrix and stay in eye space; only the modelview follows the world.
    if (shape.pretransformed)
        return;
    // Starts again from the view matrix, since multiplying onto the current modelview would pile
    // the new world matrix on the old one.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&state.view._11);
    glMultMatrixf(&state.world._11);
}

// Packs the enabled lights into consecutive OpenGL lights, whatever their Direct3D indices: if
// only 3 and 10 are enabled they become GL_LIGHT0 and GL_LIGHT1. Lights beyond the limit are
// skipped. The modelview must hold the view matrix alone.
void GLStateApplier::ApplyLights(const DeviceState& state)
{
    GLint maxLights = GLint(m_lightCount);
    GLint next = 0;
    for (const auto& [index, slot] : state.lights) {
        if (!slot.enabled || next >= maxLights)
            continue;
        const D3DLIGHT9& l = slot.light;
        GLenum light = GLenum(GL_LIGHT0 + next++);
        glEnable(light);
        glLightfv(light, GL_DIFFUSE, ColorValue(l.Diffuse));
        glLightfv(light, GL_SPECULAR, ColorValue(l.Specular));
        glLightfv(light, GL_AMBIENT, ColorValue(l.Ambient));
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // Direct3D gives the direction the light travels, OpenGL the direction towards the light.
            const GLfloat towards[4] = { -l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f };
            glLightfv(light, GL_POSITION, towards);
            // An OpenGL light may have served a spot or point light before, so its cone and
            // attenuation are reset.
            glLightf(light, GL_SPOT_CUTOFF, 180.0f);
            glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
            continue;
        }
        const GLfloat position[4] = { l.Position.x, l.Position.y, l.Position.z, 1.0f };
        glLightfv(light, GL_POSITION, position);
        glLightf(light, GL_CONSTANT_ATTENUATION, l.Attenuation0);
        glLightf(light, GL_LINEAR_ATTENUATION, l.Attenuation1);
        glLightf(light, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
        if (l.Type == D3DLIGHT_SPOT) {
            const GLfloat direction[3] = { l.Direction.x, l.Direction.y, l.Direction.z };
            glLightfv(light, GL_SPOT_DIRECTION, direction);
            // Phi is the full cone in radians and OpenGL wants half of it in degrees: pi/2 gives
            // 45. Values above 90 are illegal except 180, which means no cone, hence the cap.
            glLightf(light, GL_SPOT_CUTOFF, std::min(90.0f, l.Phi * 0.5f * 180.0f / kPi));
            glLightf(light, GL_SPOT_EXPONENT, std::max(0.0f, std::min(l.Falloff, 128.0f)));
        } else
            glLightf(light, GL_SPOT_CUTOFF, 180.0f);
    }
    // Turns off what an earlier draw with more lights may have left on.
    for (; next < maxLights; ++next)
        glDisable(GLenum(GL_LIGHT0 + next));
}

void GLStateApplier::ApplyStages(const DeviceState& state)
{
    GLfloat factor[4];
    ColorFloats(state.renderStates[D3DRS_TEXTUREFACTOR], factor);
    bool sprites = state.renderStates[D3DRS_POINTSPRITEENABLE] != FALSE;
    // Once false it stays false, so a stage after a disabled one is off even if its own operation
    // is valid.
    bool cascade = true;
    for (UINT stage = 0; stage < m_textureUnits; ++stage) {
        const DWORD* s = state.stageStates[stage];
        glActiveTexture(GL_TEXTURE0 + stage);
        // The first disabled colour operation ends the cascade; later stages do nothing.
        cascade = cascade && s[D3DTSS_COLOROP] != D3DTOP_DISABLE;
        if (!cascade) {
            glDisable(GL_TEXTURE_2D);
            continue;
        }
        IDirect3DBaseTexture9* texture = state.textures[stage].Get();
        // OpenGL skips the combiner of a unit that has no usable texture. The white texture keeps
        // the unit running, so a stage that works only on the diffuse colour or the factor still
        // has its effect.
        glBindTexture(GL_TEXTURE_2D, texture ? texture->GLName() : m_whiteTexture);
        glEnable(GL_TEXTURE_2D);
        // Sampler settings go into the bound texture object, so the shared white texture is left
        // with the filters from the constructor.
        if (texture)
            ApplySampler(state.samplerStates[stage], texture->GetLevelCount());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, sprites ? GL_TRUE : GL_FALSE);

        // An operation that reads an absent texture passes the current value on, as Direct3D does.
        DWORD colorOp = s[D3DTSS_COLOROP], alphaOp = s[D3DTSS_ALPHAOP];
        // Replacing the operation here, after the cascade test, makes the stage pass its input
        // through without ending the cascade. Colour and alpha are judged separately, so one may
        // pass through while the other still computes.
        if (!texture && ReadsTexture(colorOp, s[D3DTSS_COLORARG1], s[D3DTSS_COLORARG2], s[D3DTSS_COLORARG0]))
            colorOp = D3DTOP_DISABLE;
        if (!texture && ReadsTexture(alphaOp, s[D3DTSS_ALPHAARG1], s[D3DTSS_ALPHAARG2], s[D3DTSS_ALPHAARG0]))
            alphaOp = D3DTOP_DISABLE;
        SetCombiner(false, colorOp, s[D3DTSS_COLORARG1], s[D3DTSS_COLORARG2], s[D3DTSS_COLORARG0]);
        SetCombiner(true, alphaOp, s[D3DTSS_ALPHAARG1], s[D3DTSS_ALPHAARG2], s[D3DTSS_ALPHAARG0]);
    }
    // Leaves unit 0 active, so that texture calls made after this do not land on the last stage's
    // unit.
    glActiveTexture(GL_TEXTURE0);
}

// Acts on the texture bound to the active unit, so ApplyStages must select the unit and bind the
// texture first.
void GLStateApplier::ApplySampler(const DWORD* sampler, DWORD levels)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(AddressMode(sampler[D3DSAMP_ADDRESSU])));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(AddressMode(sampler[D3DSAMP_ADDRESSV])));
    GLfloat border[4];
    ColorFloats(sampler[D3DSAMP_BORDERCOLOR], border);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    DWORD mag = sampler[D3DSAMP_MAGFILTER];
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag == D3DTEXF_POINT || mag == D3DTEXF_NONE ? GL_NEAREST
                                                                                                       : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    GLint(MinFilter(sampler[D3DSAMP_MINFILTER], sampler[D3DSAMP_MIPFILTER])));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, BitsFloat(sampler[D3DSAMP_MIPMAPLODBIAS]));
    // Direct3D's maximum mip level is the most detailed one allowed, which is OpenGL's base level.
    // It is held to the last existing level: 7 with 4 levels gives 3. The test for zero levels
    // keeps the unsigned subtraction from wrapping.
    DWORD base = std::min<DWORD>(sampler[D3DSAMP_MAXMIPLEVEL], levels > 0 ? levels - 1 : 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, GLint(base));
}
