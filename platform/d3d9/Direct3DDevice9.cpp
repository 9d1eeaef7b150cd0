/*
 * Implements the Direct3D 9 device on OpenGL by keeping the state as plain values and translating
 * it when something is drawn. Setters check their arguments, store into m_state and, for state the
 * applier owns, mark a group dirty. The draw methods check that the bound buffers hold what will
 * be read, describe each stream as a VertexSource and meet in Draw, which applies the state,
 * points the vertex arrays and issues one OpenGL call. Vertex arrays have no dirty flag: the
 * wanted binding is compared with the last one, m_arrays. The device's context has to be current
 * throughout; Reset and the destructor make it so themselves.
 */
#include "d3d9/Direct3DDevice9.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "d3d9/Direct3D9.h"

namespace {

// A fixed answer of 512 MiB (536870912 bytes); nothing is measured, and creating textures does not
// lower it.
const UINT kReportedTextureMemory = 512u * 1024u * 1024u;
const DWORD kClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;

// The OpenGL mode and vertex count of count primitives; false for an unknown type.
bool PrimitiveVertices(D3DPRIMITIVETYPE type, UINT count, GLenum* mode, UINT* vertices)
{
    // Lists multiply and strips add: 10 triangles need 30 vertices as a list but 12 as a strip or
    // fan. For a count of 0 the strips still yield 1 or 2 vertices, which is why the draw methods
    // test the count themselves before drawing.
    switch (type) {
    case D3DPT_POINTLIST: *mode = GL_POINTS; *vertices = count; return true;
    case D3DPT_LINELIST: *mode = GL_LINES; *vertices = count * 2; return true;
    case D3DPT_LINESTRIP: *mode = GL_LINE_STRIP; *vertices = count + 1; return true;
    case D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES; *vertices = count * 3; return true;
    case D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *vertices = count + 2; return true;
    case D3DPT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; *vertices = count + 2; return true;
    default: return false;
    }
}

// Zero means "not a plain float type"; BindVertexArrays relies on that to pass over elements it
// cannot hand to OpenGL as floats.
GLint ComponentCount(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 1;
    case D3DDECLTYPE_FLOAT2: return 2;
    case D3DDECLTYPE_FLOAT3: return 3;
    case D3DDECLTYPE_FLOAT4: return 4;
    default: return 0;
    }
}

// Points the diffuse or specular colour array at an element and enables it. A type it does not
// handle returns early and leaves the array off, as the caller has just disabled it, so the
// constant colour applies instead.
void BindColorArray(bool secondary, const D3DVERTEXELEMENT9& e, GLsizei stride, const void* pointer)
{
    // A D3DCOLOR 0xAARRGGBB lies in little-endian memory as B, G, R, A, hence GL_BGRA in place of
    // a component count. In the other formats the secondary colour takes exactly 3 components, so
    // a fourth one in the vertex is skipped by the stride.
    auto bind = secondary ? glSecondaryColorPointer : glColorPointer;
    if (e.Type == D3DDECLTYPE_D3DCOLOR)
        bind(GL_BGRA, GL_UNSIGNED_BYTE, stride, pointer);
    else if (e.Type == D3DDECLTYPE_UBYTE4N)
        bind(secondary ? 3 : 4, GL_UNSIGNED_BYTE, stride, pointer);
    else if (ComponentCount(e.Type) >= 3)
        bind(secondary ? 3 : ComponentCount(e.Type), GL_FLOAT, stride, pointer);
    else
        return;
    glEnableClientState(secondary ? GL_SECONDARY_COLOR_ARRAY : GL_COLOR_ARRAY);
}

}

// The device takes over the context and deletes it in the destructor, but the window stays the
// caller's to destroy.
IDirect3DDevice9::IDirect3DDevice9(IDirect3D9* d3d, SDL_Window* window, SDL_GLContext context,
                                   const D3DDEVICE_CREATION_PARAMETERS& creation,
                                   const D3DPRESENT_PARAMETERS& present)
    : m_d3d(d3d), m_window(window), m_context(context), m_creation(creation), m_present(present),
      m_applier(std::make_unique<GLStateApplier>())
{
    // This reference keeps the Direct3D object alive as long as the device, which asks it for
    // capabilities and display modes.
    m_d3d->AddRef();
    // Gives the plain arrays in m_state defined values. The viewport of size 0 x 0 is a
    // placeholder until a Reset supplies the real back-buffer size.
    ResetDeviceState(m_state, 0, 0, false);
}

IDirect3DDevice9::~IDirect3DDevice9()
{
    // Bound resources, the FVF layouts and the applier's texture need the context while they go.
    SDL_GL_MakeCurrent(m_window, m_context);
    // Resetting the state drops its references to textures, buffers, the declaration and the
    // shader, and any that this destroys delete their OpenGL objects now.
    ResetDeviceState(m_state, 0, 0, false);
    m_arrays = ArrayBinding();
    m_fvfDeclarations.clear();
    // Left to the implicit member destruction, the applier would go after this body, when the
    // context no longer exists.
    m_applier.reset();
    SDL_GL_DeleteContext(m_context);
    m_d3d->Release();
}

// The device is never reported lost, so a caller's lost-device path does not run.
HRESULT IDirect3DDevice9::TestCooperativeLevel()
{
    return D3D_OK;
}

// Settles the present parameters: resizes a window if needed, replaces zero or unknown fields,
// stores the result in m_present and sets vsync. The caller's struct is updated too: a size of 0 x
// 0 over an 800 x 600 drawable comes back as 800 x 600.
void IDirect3DDevice9::ApplyPresentParameters(D3DPRESENT_PARAMETERS* present)
{
    // A windowed back buffer is the window's client area; in full screen the window already covers the display.
    int windowWidth = 0, windowHeight = 0;
    // The window is resized when both sides are given; with either one zero it keeps its size and
    // the zero side is filled in below.
    if (present->Windowed && present->BackBufferWidth && present->BackBufferHeight) {
        SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
        if (UINT(windowWidth) != present->BackBufferWidth || UINT(windowHeight) != present->BackBufferHeight)
            SDL_SetWindowSize(m_window, int(present->BackBufferWidth), int(present->BackBufferHeight));
    }
    // The drawable is measured in pixels, the unit of viewports and glReadPixels, while a window's
    // size can be in larger units on a high-density display.
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &drawableWidth, &drawableHeight);
    if (present->BackBufferWidth == 0)
        present->BackBufferWidth = UINT(drawableWidth);
    if (present->BackBufferHeight == 0)
        present->BackBufferHeight = UINT(drawableHeight);
    if (present->BackBufferFormat == D3DFMT_UNKNOWN)
        present->BackBufferFormat = D3DFMT_X8R8G8B8;
    if (present->BackBufferCount == 0)
        present->BackBufferCount = 1;
    m_present = *present;
    // Just two outcomes: IMMEDIATE swaps without waiting, and any other interval, DEFAULT
    // included, waits for one vertical blank.
    SDL_GL_SetSwapInterval(present->PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}

// Returns the device to its default state for the new parameters. The context lives on, and with
// it the resources the caller still holds; what goes is their binding to the device. An open scene
// is closed without EndScene.
HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* present)
{
    if (!present)
        return D3DERR_INVALIDCALL;
    SDL_GL_MakeCurrent(m_window, m_context);
    // Has to come before the state reset, which takes the viewport size from the m_present that
    // this call fills in.
    ApplyPresentParameters(present);
    ResetDeviceState(m_state, m_present.BackBufferWidth, m_present.BackBufferHeight,
                     m_present.EnableAutoDepthStencil != FALSE);
    // The values in m_state were replaced wholesale, so nothing already sent to OpenGL can be
    // assumed to match them.
    m_applier->MarkDirty(GLStateApplier::kAll);
    m_inScene = false;
    return D3D_OK;
}

// Swaps the whole window; the rectangles, the window override and the dirty region are ignored.
// Calling it between BeginScene and EndScene fails.
HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*)
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    SDL_GL_SwapWindow(m_window);
    return D3D_OK;
}

// Scenes do not nest. The flag guards this pair and Present; the draw methods do not look at it.
HRESULT IDirect3DDevice9::BeginScene()
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

// Clears the viewport area, or the parts of the given rectangles inside it. Each piece becomes a
// scissored glClear, because glClear obeys the scissor rectangle but not the viewport.
HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                DWORD stencil)
{
    if ((flags & ~kClearFlags) || (count > 0 && !rects))
        return D3DERR_INVALIDCALL;
    // Asking to clear depth or stencil on a device without a depth buffer fails as a whole, so the
    // colour is left alone too.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_present.EnableAutoDepthStencil)
        return D3DERR_INVALIDCALL;
    GLbitfield bits = ((flags & D3DCLEAR_TARGET) ? GL_COLOR_BUFFER_BIT : 0) |
                      ((flags & D3DCLEAR_ZBUFFER) ? GL_DEPTH_BUFFER_BIT : 0) |
                      ((flags & D3DCLEAR_STENCIL) ? GL_STENCIL_BUFFER_BIT : 0);
    // Clearing ignores the write masks but keeps to the viewport and, when enabled, the scissor rectangle.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    // The colour is taken apart from 0xAARRGGBB: 0xFF336699 gives red 0x33, green 0x66, blue 0x99
    // and alpha 0xFF, each divided by 255.
    glClearColor(GLfloat((color >> 16) & 0xFF) / 255.0f, GLfloat((color >> 8) & 0xFF) / 255.0f,
                 GLfloat(color & 0xFF) / 255.0f, GLfloat(color >> 24) / 255.0f);
    glClearDepth(z);
    glClearStencil(GLint(stencil));
    glEnable(GL_SCISSOR_TEST);
    const D3DVIEWPORT9& vp = m_state.viewport;
    D3DRECT area = { LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height) };
    if (m_state.renderStates[D3DRS_SCISSORTESTENABLE]) {
        const RECT& s = m_state.scissorRect;
        area = { std::max(area.x1, s.left), std::max(area.y1, s.top), std::min(area.x2, s.right),
                 std::min(area.y2, s.bottom) };
    }
    // Without rectangles the area itself is the single piece, and the loop below still runs once.
    const D3DRECT* pieces = count > 0 ? rects : &area;
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        LONG left = std::max(pieces[i].x1, area.x1), top = std::max(pieces[i].y1, area.y1);
        LONG right = std::min(pieces[i].x2, area.x2), bottom = std::min(pieces[i].y2, area.y2);
        // A piece wholly outside the area comes out empty or inverted. It must be skipped, since
        // glScissor rejects a negative size and would leave the previous rectangle in force for
        // the clear.
        if (left >= right || top >= bottom)
            continue;
        // Direct3D counts rows from the top and OpenGL from the bottom: with a back buffer 600
        // high, rows 100 to 200 become y = 600 - 200 = 400 with height 100.
        glScissor(left, LONG(m_present.BackBufferHeight) - bottom, right - left, bottom - top);
        glClear(bits);
    }
    // The write masks and scissor were changed behind the applier's back, so it has to send the
    // render states again before the next draw.
    m_applier->MarkDirty(GLStateApplier::kRenderStates);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps)
{
    return m_d3d->GetDeviceCaps(m_creation.AdapterOrdinal, m_creation.DeviceType, caps);
}

// The caller receives its own reference and has to release it.
HRESULT IDirect3DDevice9::GetDirect3D(IDirect3D9** d3d)
{
    if (!d3d)
        return D3DERR_INVALIDCALL;
    m_d3d->AddRef();
    *d3d = m_d3d;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    *parameters = m_creation;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (swapChain != 0)
        return D3DERR_INVALIDCALL;
    return m_d3d->GetAdapterDisplayMode(m_creation.AdapterOrdinal, mode);
}

// Describes the back buffer from the present parameters as last resolved. The values are
// positional and follow the field order of D3DSURFACE_DESC.
D3DSURFACE_DESC IDirect3DDevice9::BackBufferDesc() const
{
    return { m_present.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
             D3DMULTISAMPLE_NONE, 0, m_present.BackBufferWidth, m_present.BackBufferHeight };
}

// Makes a new surface object on each call, owned by the caller, so two calls give different
// pointers for the same buffer. The surface is built from the description alone and is not updated
// by a later Reset.
HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    if (!surface || swapChain != 0 || index != 0)
        return D3DERR_INVALIDCALL;
    *surface = new IDirect3DSurface9(BackBufferDesc());
    return D3D_OK;
}

// Rendering goes to the back buffer, so the one render target, index 0, has the same description.
HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (!surface || index != 0)
        return D3DERR_INVALIDCALL;
    *surface = new IDirect3DSurface9(BackBufferDesc());
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!m_present.EnableAutoDepthStencil)
        return D3DERR_NOTFOUND;
    // The depth buffer shares the back buffer's size; format and usage are all that differ.
    D3DSURFACE_DESC desc = BackBufferDesc();
    desc.Format = m_present.AutoDepthStencilFormat;
    desc.Usage = D3DUSAGE_DEPTHSTENCIL;
    *surface = new IDirect3DSurface9(desc);
    return D3D_OK;
}

UINT IDirect3DDevice9::GetAvailableTextureMem()
{
    return kReportedTextureMemory;
}

HRESULT IDirect3DDevice9::EvictManagedResources()
{
    return D3D_OK;
}

// Checks the size, format and level count before anything is created, and leaves *texture null on
// each failure after the pointer check.
HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide)
        return D3DERR_INVALIDCALL;
    const TextureFormat* layout = FindTextureFormat(format);
    if (!layout)
        return D3DERR_NOTAVAILABLE;
    UINT fullChain = IDirect3DTexture9::FullChainLength(width, height);
    // With generated mipmaps the caller may ask for 0 or 1 levels and gets one it can address.
    // Setting levels to 1 here also keeps the next test from turning 0 into a full chain.
    if (usage & D3DUSAGE_AUTOGENMIPMAP) {
        if (levels > 1)
            return D3DERR_INVALIDCALL;
        levels = 1;
    }
    // Zero asks for all levels down to 1 x 1; for 64 x 16 that is 7, with widths 64, 32, 16, 8, 4,
    // 2 and 1.
    if (levels == 0)
        levels = fullChain;
    if (levels > fullChain)
        return D3DERR_INVALIDCALL;
    // OpenGL errors stay recorded until they are read. Draining them first means that the
    // out-of-memory test below sees errors raised while this texture was made.
    while (glGetError() != GL_NO_ERROR) {
    }
    try {
        *texture = new IDirect3DTexture9(width, height, levels, usage, *layout, pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Running out of video memory raises no C++ exception, so it is looked for separately. The
    // texture object does exist by then and has to be released.
    if (glGetError() == GL_OUT_OF_MEMORY) {
        (*texture)->Release();
        *texture = nullptr;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, HANDLE*)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Managed and dynamic exclude each other in Direct3D; the same rule holds for index buffers.
    if (length == 0 || (pool == D3DPOOL_MANAGED && (usage & D3DUSAGE_DYNAMIC)))
        return D3DERR_INVALIDCALL;
    try {
        *buffer = new IDirect3DVertexBuffer9(length, usage, fvf, pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The format fixes the index size, 2 or 4 bytes, which the draw methods use to turn index
    // numbers into byte offsets.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
        (pool == D3DPOOL_MANAGED && (usage & D3DUSAGE_DYNAMIC)))
        return D3DERR_INVALIDCALL;
    try {
        *buffer = new IDirect3DIndexBuffer9(length, usage, format, pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    std::vector<D3DVERTEXELEMENT9> parsed;
    if (!elements || !IDirect3DVertexDeclaration9::ParseElements(elements, parsed))
        return D3DERR_INVALIDCALL;
    // The draw path uses e.Stream as an index into arrays of kStreamCount entries without checking
    // it again, so a larger stream number must be stopped here.
    for (const D3DVERTEXELEMENT9& e : parsed)
        if (e.Stream >= kStreamCount)
            return D3DERR_INVALIDCALL;
    *declaration = new IDirect3DVertexDeclaration9(std::move(parsed), 0);
    return D3D_OK;
}

// Returns the uniform set that belongs to a shader's text, making an empty one on first use.
// Shaders built from the same text share one set. The map holds it through a unique_ptr, so the
// returned pointer stays good when later entries are added. A null source is treated as empty
// text.
ShaderUniforms* IDirect3DDevice9::GetShaderUniforms(const char* glslSource)
{
    // Looked up for every uniform set: compare the text in place rather than copy it into a key first.
    const std::string_view source = glslSource ? glslSource : "";
    auto found = m_shaderUniforms.find(source);
    if (found == m_shaderUniforms.end())
        found = m_shaderUniforms.emplace(std::string(source), std::make_unique<ShaderUniforms>()).first;
    return found->second.get();
}

// The function argument is not Direct3D bytecode here: it points to null-terminated GLSL source
// text cast to DWORD*.
HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    if (!function)
        return D3DERR_INVALIDCALL;
    const char* source = reinterpret_cast<const char*>(function);
    IDirect3DVertexShader9* created = new IDirect3DVertexShader9();
    bool built = created->Build(source, GetShaderUniforms(source));
    // Puts the fixed-function pipeline back in use whether or not the build succeeded, so creating
    // a shader leaves no program selected.
    glUseProgram(0);
    if (!built) {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    *shader = created;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block)
{
    if (!block)
        return D3DERR_INVALIDCALL;
    *block = nullptr;
    // Only blocks that capture the complete state are offered; the narrower vertex and pixel state
    // types are refused.
    if (type != D3DSBT_ALL)
        return D3DERR_INVALIDCALL;
    *block = new IDirect3DStateBlock9(this);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (DWORD(state) >= kRenderStateCount)
        return D3DERR_INVALIDCALL;
    // Callers set the same values over and over; leaving the dirty flag alone when nothing changed
    // spares the next draw from sending the states again.
    if (m_state.renderStates[state] != value) {
        m_state.renderStates[state] = value;
        m_applier->MarkDirty(GLStateApplier::kRenderStates);
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (DWORD(state) >= kRenderStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_state.renderStates[state];
    return D3D_OK;
}

// The type is used directly as an array index, so the limits checked here are the dimensions of
// stageStates. The value itself is stored unchecked.
HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kTextureStageCount || DWORD(type) >= kTextureStageStateCount)
        return D3DERR_INVALIDCALL;
    if (m_state.stageStates[stage][type] != value) {
        m_state.stageStates[stage][type] = value;
        m_applier->MarkDirty(GLStateApplier::kStages);
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kTextureStageCount || DWORD(type) >= kTextureStageStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_state.stageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= kSamplerCount || DWORD(type) >= kSamplerStateCount)
        return D3DERR_INVALIDCALL;
    if (m_state.samplerStates[sampler][type] != value) {
        m_state.samplerStates[sampler][type] = value;
        // Sampler states, stage states and texture bindings share one dirty group, so a change to
        // one of them has the whole group applied again.
        m_applier->MarkDirty(GLStateApplier::kStages);
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler >= kSamplerCount || DWORD(type) >= kSamplerStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_state.samplerStates[sampler][type];
    return D3D_OK;
}

// Binds a texture, or unbinds the stage when given null. The state holds its own reference, so the
// caller may release the texture while it is bound. Setting the texture already there costs
// nothing.
HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= kSamplerCount)
        return D3DERR_INVALIDCALL;
    if (m_state.textures[stage].Get() == texture)
        return D3D_OK;
    m_state.textures[stage] = ComRef<IDirect3DBaseTexture9>(texture);
    m_applier->MarkDirty(GLStateApplier::kStages);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= kSamplerCount || !texture)
        return D3DERR_INVALIDCALL;
    *texture = m_state.textures[stage].Get();
    // The caller gets a reference of its own and must release it; an empty stage gives null and
    // still succeeds. The other getters of bound objects work the same way.
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

// Finds the matrix in m_state that a transform type names, or null for a type the device does not
// keep. The pointer allows writing, so whoever changes the matrix also has to mark TransformGroup
// dirty.
D3DMATRIX* IDirect3DDevice9::TransformSlot(D3DTRANSFORMSTATETYPE type)
{
    if (type == D3DTS_WORLD)
        return &m_state.world;
    if (type == D3DTS_VIEW)
        return &m_state.view;
    if (type == D3DTS_PROJECTION)
        return &m_state.projection;
    // The subtraction relies on the eight texture transform types having consecutive values:
    // D3DTS_TEXTURE0 + 2 lands on entry 2.
    if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7)
        return &m_state.textureTransforms[type - D3DTS_TEXTURE0];
    return nullptr;
}

unsigned IDirect3DDevice9::TransformGroup(D3DTRANSFORMSTATETYPE type)
{
    // Objects change the world matrix for every frame they draw; it alone leaves projection and lights be.
    return type == D3DTS_WORLD ? GLStateApplier::kWorld : GLStateApplier::kTransforms;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(type);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    *slot = *matrix;
    m_applier->MarkDirty(TransformGroup(type));
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(type);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

// Puts the given matrix in front of the current one. Points are row vectors, so the new matrix
// acts on them first: with a move by 5 in place, multiplying by a scale of 2 takes x = 1 to 1 * 2
// + 5 = 7, not 12.
HRESULT IDirect3DDevice9::MultiplyTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(type);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    // The product is built apart because each of its elements reads a whole column of the old
    // matrix, which writing in place would already have overwritten.
    D3DMATRIX product = {};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (int k = 0; k < 4; ++k)
                product.m[row][column] += matrix->m[row][k] * slot->m[k][column];
    *slot = product;
    m_applier->MarkDirty(TransformGroup(type));
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > m_present.BackBufferWidth ||
        viewport->Y + viewport->Height > m_present.BackBufferHeight || viewport->MinZ < 0.0f ||
        viewport->MaxZ > 1.0f || viewport->MinZ > viewport->MaxZ)
        return D3DERR_INVALIDCALL;
    m_state.viewport = *viewport;
    m_applier->MarkDirty(GLStateApplier::kViewport);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_state.viewport;
    return D3D_OK;
}

// Stored without a check against the back buffer. The rectangle belongs to the render states'
// dirty group, together with the D3DRS_SCISSORTESTENABLE switch that makes it count.
HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    m_state.scissorRect = *rect;
    m_applier->MarkDirty(GLStateApplier::kRenderStates);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = m_state.scissorRect;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    // Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs one needless
    // update and nothing else.
    if (std::memcmp(&m_state.material, material, sizeof *material) == 0)
        return D3D_OK;
    m_state.material = *material;
    m_applier->MarkDirty(GLStateApplier::kMaterial);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_state.material;
    return D3D_OK;
}

// Defines or redefines the light at any index; the map has no slots to run out of. The type must
// lie between POINT and DIRECTIONAL.
HRESULT IDirect3DDevice9::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    auto found = m_state.lights.find(index);
    // Redefining a light must not switch it on or off, so the flag is carried over; a light seen
    // for the first time starts off.
    bool enabled = found != m_state.lights.end() && found->second.enabled;
    m_state.lights[index] = { *light, enabled };
    m_applier->MarkDirty(GLStateApplier::kLights);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLight(DWORD index, D3DLIGHT9* light)
{
    auto found = m_state.lights.find(index);
    if (!light || found == m_state.lights.end())
        return D3DERR_INVALIDCALL;
    *light = found->second.light;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::LightEnable(DWORD index, BOOL enable)
{
    auto found = m_state.lights.find(index);
    // Enabling an index that was never set is legal in Direct3D and brings up a default light:
    // white, directional, shining along +z. Disabling such an index creates the light too, so
    // GetLight succeeds afterwards.
    if (found == m_state.lights.end()) {
        D3DLIGHT9 white = {};
        white.Type = D3DLIGHT_DIRECTIONAL;
        white.Diffuse = { 1.0f, 1.0f, 1.0f, 0.0f };
        white.Direction = { 0.0f, 0.0f, 1.0f };
        found = m_state.lights.emplace(index, LightSlot{ white, false }).first;
    }
    found->second.enabled = enable != FALSE;
    m_applier->MarkDirty(GLStateApplier::kLights);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLightEnable(DWORD index, BOOL* enable)
{
    auto found = m_state.lights.find(index);
    if (!enable || found == m_state.lights.end())
        return D3DERR_INVALIDCALL;
    *enable = found->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

// Marks nothing dirty, because each draw reads the streams afresh and compares them with the
// arrays last pointed. Offset and stride are stored as given and are checked in BoundStreams when
// a draw needs them.
HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream >= kStreamCount)
        return D3DERR_INVALIDCALL;
    m_state.streams[stream] = { ComRef<IDirect3DVertexBuffer9>(buffer), offset, stride };
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    if (stream >= kStreamCount || !buffer || !offset || !stride)
        return D3DERR_INVALIDCALL;
    const StreamSource& source = m_state.streams[stream];
    *buffer = source.buffer.Get();
    if (*buffer)
        (*buffer)->AddRef();
    *offset = source.offset;
    *stride = source.stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* indices)
{
    // The index buffer is bound for the length of a draw and then unbound, so there is no OpenGL
    // state to bring up to date here.
    m_state.indices = ComRef<IDirect3DIndexBuffer9>(indices);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetIndices(IDirect3DIndexBuffer9** indices)
{
    if (!indices)
        return D3DERR_INVALIDCALL;
    *indices = m_state.indices.Get();
    if (*indices)
        (*indices)->AddRef();
    return D3D_OK;
}

// Selects the vertex layout for an FVF code, building its declaration on first use and keeping it
// in m_fvfDeclarations. Reusing the object matters beyond the saved work: BindVertexArrays
// recognises an unchanged layout by the declaration's address.
HRESULT IDirect3DDevice9::SetFVF(DWORD fvf)
{
    // Zero takes the layout away, and draws fail until another one is set.
    if (fvf == 0) {
        m_state.declaration = ComRef<IDirect3DVertexDeclaration9>();
        m_state.fvf = 0;
        return D3D_OK;
    }
    // The subscript inserts an empty entry for a new code. It is erased again when the code cannot
    // be translated, and the reference must not be used after that.
    ComRef<IDirect3DVertexDeclaration9>& cached = m_fvfDeclarations[fvf];
    if (!cached) {
        std::vector<D3DVERTEXELEMENT9> elements;
        if (!IDirect3DVertexDeclaration9::ElementsFromFVF(fvf, elements)) {
            m_fvfDeclarations.erase(fvf);
            return D3DERR_INVALIDCALL;
        }
        IDirect3DVertexDeclaration9* created = new IDirect3DVertexDeclaration9(std::move(elements), fvf);
        cached = ComRef<IDirect3DVertexDeclaration9>(created);
        // The new object starts with one reference and the cache has taken another; dropping the
        // first leaves the cache as its owner.
        created->Release();
    }
    m_state.declaration = cached;
    m_state.fvf = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_state.fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    m_state.declaration = ComRef<IDirect3DVertexDeclaration9>(declaration);
    // Keeps GetFVF in step with the layout: a declaration built from an FVF reports that code, and
    // one made from elements was created with 0.
    m_state.fvf = declaration ? declaration->FVF() : 0;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = m_state.declaration.Get();
    if (*declaration)
        (*declaration)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader)
{
    m_state.vertexShader = ComRef<IDirect3DVertexShader9>(shader);
    m_applier->MarkDirty(GLStateApplier::kRenderStates);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexShader(IDirect3DVertexShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = m_state.vertexShader.Get();
    if (*shader)
        (*shader)->AddRef();
    return D3D_OK;
}

// There are no pixel shaders: null, meaning the fixed-function stages, is accepted and anything
// else is refused.
HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader)
{
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT IDirect3DDevice9::GetPixelShader(IDirect3DPixelShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

// Turns the streams that the current declaration reads into VertexSource entries, or fails if a
// needed one is unbound, has no stride or is too short. vertexEnd is one past the highest vertex
// number, counted from firstVertex. Streams the declaration does not mention keep their unbound
// entries.
HRESULT IDirect3DDevice9::BoundStreams(INT firstVertex, UINT vertexEnd, VertexSource* sources) const
{
    if (!m_state.declaration)
        return D3DERR_INVALIDCALL;
    for (const D3DVERTEXELEMENT9& e : m_state.declaration->Elements()) {
        const StreamSource& stream = m_state.streams[e.Stream];
        // DrawPrimitive passes its unsigned start as an INT, so a start beyond the INT range
        // arrives negative and is refused here too.
        if (!stream.buffer || stream.stride == 0 || firstVertex < 0)
            return D3DERR_INVALIDCALL;
        // The last vertex read must end inside the buffer.
        UINT64 end = UINT64(stream.offset) + UINT64(UINT(firstVertex) + vertexEnd - 1) * stream.stride + e.Offset +
                     IDirect3DVertexDeclaration9::TypeSize(e.Type);
        // With offset 0, stride 32, firstVertex 10 and vertexEnd 3, a FLOAT2 at offset 24 ends at
        // 12 * 32 + 24 + 8 = 416, so a buffer of 416 bytes is just enough. The padding after the
        // last vertex's fields need not be there.
        if (vertexEnd == 0 || end > stream.buffer->Storage().Size())
            return D3DERR_INVALIDCALL;
        VertexSource& source = sources[e.Stream];
        // With a buffer object bound, OpenGL reads a pointer as a byte offset into it, so base is
        // a number here and must not be dereferenced. Folding firstVertex in lets the draw start
        // at vertex 0 and gives indexed draws their base vertex.
        source.base = reinterpret_cast<const BYTE*>(uintptr_t(stream.offset) + UINT64(firstVertex) * stream.stride);
        source.glBuffer = stream.buffer->Storage().GLName();
        source.stride = stream.stride;
        source.bound = true;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count)
{
    GLenum mode;
    UINT vertices;
    if (!PrimitiveVertices(type, count, &mode, &vertices))
        return D3DERR_INVALIDCALL;
    // Drawing nothing succeeds even with no vertex buffer bound, so this comes before the streams
    // are checked.
    if (count == 0)
        return D3D_OK;
    VertexSource sources[kStreamCount];
    HRESULT bound = BoundStreams(INT(start), vertices, sources);
    if (FAILED(bound))
        return bound;
    return Draw({ mode, vertices, 0, nullptr, 0, 0, {} }, sources);
}

// Draws from the bound index and vertex buffers. The two unnamed parameters, the caller's
// statement of the vertex range, are ignored in favour of a range taken from the indices.
HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                               UINT count)
{
    GLenum mode;
    UINT indexCount;
    if (!PrimitiveVertices(type, count, &mode, &indexCount) || !m_state.indices)
        return D3DERR_INVALIDCALL;
    if (count == 0)
        return D3D_OK;
    const IDirect3DIndexBuffer9& indices = *m_state.indices.Get();
    UINT size = indices.IndexSize();
    // Counted in indices, and in 64 bits so that the sum cannot wrap: a 600-byte buffer of 16-bit
    // indices holds 300, so 10 triangles may start at index 270 but not at 271.
    if (UINT64(startIndex) + indexCount > indices.Storage().Size() / size)
        return D3DERR_INVALIDCALL;
    // The indices decide which vertices are read. Most draws pass on the range the whole buffer holds, known since
    // its Unlock; only when that reaches past the bound vertices are the drawn indices themselves measured.
    IDirect3DIndexBuffer9::IndexRange range = indices.Range();
    VertexSource sources[kStreamCount];
    HRESULT bound = BoundStreams(baseVertex, range.highest + 1, sources);
    if (FAILED(bound)) {
        // Measuring reads the index buffer's CPU copy, so that copy has to stay in memory between
        // locks. The narrower range then replaces the whole-buffer one in the draw as well.
        const BYTE* first = indices.Storage().Bytes() + size_t(startIndex) * size;
        range = IDirect3DIndexBuffer9::RangeOf(first, indexCount, size == 4);
        bound = BoundStreams(baseVertex, range.highest + 1, sources);
    }
    if (FAILED(bound))
        return bound;
    GLenum indexType = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // With the index buffer bound this pointer is a byte offset: index 6 of 2-byte indices gives
    // 12.
    const void* offset = reinterpret_cast<const void*>(uintptr_t(startIndex) * size);
    return Draw({ mode, indexCount, 0, offset, indexType, indices.Storage().GLName(), range }, sources);
}

// Draws vertices straight from the caller's memory. No size comes with the pointer, so the caller
// answers for it holding enough vertices for the count.
HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride)
{
    GLenum mode;
    UINT vertexCount;
    if (!PrimitiveVertices(type, count, &mode, &vertexCount) || !vertices || stride == 0 || !m_state.declaration)
        return D3DERR_INVALIDCALL;
    // As in Direct3D, drawing from user memory leaves stream 0 unbound, so a caller has to set its
    // vertex buffer again afterwards.
    m_state.streams[0] = StreamSource();
    if (count == 0)
        return D3D_OK;
    VertexSource sources[kStreamCount];
    // Buffer name 0 makes base a real address. The same address with new contents needs no new
    // pointing, because OpenGL reads the memory during the draw call. A declaration that also
    // reads another stream is refused in Draw.
    sources[0] = { static_cast<const BYTE*>(vertices), 0, stride, true };
    return Draw({ mode, vertexCount, 0, nullptr, 0, 0, {} }, sources);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT count,
                                                 const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                                 UINT stride)
{
    GLenum mode;
    UINT indexCount;
    bool wide = indexFormat == D3DFMT_INDEX32;
    if (!PrimitiveVertices(type, count, &mode, &indexCount) || !indices || !vertices || stride == 0 ||
        !m_state.declaration || (!wide && indexFormat != D3DFMT_INDEX16))
        return D3DERR_INVALIDCALL;
    // Both bindings are dropped once the arguments pass, even if the count is zero or the index
    // check below refuses the draw.
    m_state.streams[0] = StreamSource();
    m_state.indices = ComRef<IDirect3DIndexBuffer9>();
    if (count == 0)
        return D3D_OK;
    // Only the caller knows how many vertices it passed: hold every index to the range it declared.
    const IDirect3DIndexBuffer9::IndexRange range = IDirect3DIndexBuffer9::RangeOf(indices, indexCount, wide);
    // The vertices pointer stands for vertex 0, not for minIndex: with minIndex 4 and vertexCount
    // 8 the highest index allowed is 11. The sum is 64-bit so that it cannot wrap to a small
    // limit.
    if (range.highest >= UINT64(minIndex) + vertexCount)
        return D3DERR_INVALIDCALL;
    VertexSource sources[kStreamCount];
    sources[0] = { static_cast<const BYTE*>(vertices), 0, stride, true };
    return Draw({ mode, indexCount, 0, indices, GLenum(wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT), 0, range },
                sources);
}

// Sums up what the applier must know about a draw beyond the state itself. Usage index 0 of COLOR
// is the diffuse colour and 1 the specular.
DrawShape IDirect3DDevice9::ShapeOf(const std::vector<D3DVERTEXELEMENT9>& elements, GLenum mode) const
{
    DrawShape shape;
    shape.usesShader = bool(m_state.vertexShader);
    shape.points = mode == GL_POINTS;
    for (const D3DVERTEXELEMENT9& e : elements) {
        shape.pretransformed = shape.pretransformed || e.Usage == D3DDECLUSAGE_POSITIONT;
        shape.hasDiffuse = shape.hasDiffuse || (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0);
        shape.hasSpecular = shape.hasSpecular || (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 1);
    }
    return shape;
}

// Tells whether the arrays already point where the next draw needs them. Comparing declarations by
// address works because the binding holds a reference: a declaration still held here cannot be
// freed and its address reused for another layout.
bool IDirect3DDevice9::ArrayBinding::SameAs(const ArrayBinding& other) const
{
    return declaration.Get() == other.declaration.Get() && std::equal(sources, sources + kStreamCount, other.sources) &&
           std::equal(texCoordSets, texCoordSets + kTextureStageCount, other.texCoordSets) &&
           bufferDeletions == other.bufferDeletions;
}

IDirect3DDevice9::ArrayBinding IDirect3DDevice9::BindingOf(const VertexSource* sources, bool usesShader) const
{
    ArrayBinding binding;
    binding.declaration = m_state.declaration;
    // Copies just the streams that the declaration reads, so a leftover in another entry cannot
    // make two equal bindings look different.
    for (const D3DVERTEXELEMENT9& e : binding.declaration->Elements())
        binding.sources[e.Stream] = sources[e.Stream];
    for (UINT unit = 0; unit < m_applier->TextureUnits(); ++unit) {
        // A shader reads set n as gl_MultiTexCoordN; the fixed stages pick their set with TEXCOORDINDEX.
        binding.texCoordSets[unit] = usesShader ? unit : (m_state.stageStates[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFF);
    }
    binding.bufferDeletions = BufferStorage::Deletions();
    return binding;
}

// Points the OpenGL client arrays at the vertex elements, or returns at once if they are so
// already. This holds only while no other code changes the client arrays or the current colours;
// code that does must also reset m_arrays.
void IDirect3DDevice9::BindVertexArrays(const std::vector<D3DVERTEXELEMENT9>& elements, const VertexSource* sources,
                                        bool usesShader)
{
    ArrayBinding binding = BindingOf(sources, usesShader);
    if (binding.SameAs(m_arrays))
        return;
    m_arrays = binding;
    // Starts with these arrays off and enables those the layout has, so none is left reading a
    // buffer from the previous layout.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    // Texture coordinates are gathered by set first and pointed afterwards, since the units choose
    // their sets and two units may read the same one.
    const D3DVERTEXELEMENT9* texCoords[kTextureStageCount] = {};
    for (const D3DVERTEXELEMENT9& e : elements) {
        const VertexSource& source = sources[e.Stream];
        const void* pointer = source.base + e.Offset;
        GLsizei stride = GLsizei(source.stride);
        // Each gl...Pointer call records the buffer bound at that moment, so the stream's buffer
        // has to be bound before the element is pointed.
        glBindBuffer(GL_ARRAY_BUFFER, source.glBuffer);
        if (e.Usage == D3DDECLUSAGE_POSITIONT && e.UsageIndex == 0) {
            // Pixels and depth only: rhw is 1 for every pre-transformed vertex the game draws.
            glVertexPointer(3, GL_FLOAT, stride, pointer);
            glEnableClientState(GL_VERTEX_ARRAY);
        } else if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && ComponentCount(e.Type) >= 2) {
            // Positions need at least two components; OpenGL fills in z = 0 and w = 1 where the
            // element has none.
            glVertexPointer(ComponentCount(e.Type), GL_FLOAT, stride, pointer);
            glEnableClientState(GL_VERTEX_ARRAY);
        } else if (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3) {
            glNormalPointer(GL_FLOAT, stride, pointer);
            glEnableClientState(GL_NORMAL_ARRAY);
        } else if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex < 2) {
            BindColorArray(e.UsageIndex == 1, e, stride, pointer);
        } else if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex < kTextureStageCount &&
                   ComponentCount(e.Type) > 0) {
            texCoords[e.UsageIndex] = &e;
        }
    }
    // Unlit vertices without a diffuse colour are opaque white in Direct3D. Only a draw from a colour array
    // changes the current colour, and arrays without one are pointed again before they draw.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glSecondaryColor3f(0.0f, 0.0f, 0.0f);
    for (UINT unit = 0; unit < m_applier->TextureUnits(); ++unit) {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        DWORD set = binding.texCoordSets[unit];
        // A set number of 8 or more, or a set the vertices lack, gives null, and the unit's
        // coordinate array is turned off.
        const D3DVERTEXELEMENT9* e = set < kTextureStageCount ? texCoords[set] : nullptr;
        if (!e) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            continue;
        }
        const VertexSource& source = sources[e->Stream];
        glBindBuffer(GL_ARRAY_BUFFER, source.glBuffer);
        glTexCoordPointer(ComponentCount(e->Type), GL_FLOAT, GLsizei(source.stride), source.base + e->Offset);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
    // The pointers keep the buffers they recorded. Unbinding matters to later code that passes
    // real addresses, which would otherwise be taken for offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The common end of the four draw methods, which have made sure that a declaration is set. Streams
// are checked before any OpenGL call, so a refused draw changes nothing there.
HRESULT IDirect3DDevice9::Draw(const Primitives& primitives, const VertexSource* sources)
{
    const std::vector<D3DVERTEXELEMENT9>& elements = m_state.declaration->Elements();
    for (const D3DVERTEXELEMENT9& e : elements)
        if (!sources[e.Stream].bound)
            return D3DERR_INVALIDCALL;
    DrawShape shape = ShapeOf(elements, primitives.mode);
    m_applier->Apply(m_state, shape, m_present.BackBufferHeight);
    BindVertexArrays(elements, sources, shape.usesShader);
    if (shape.usesShader) {
        float halfPixel[2];
        // Direct3D 9 puts pixel centres at whole coordinates and OpenGL at halves. A vertex shader
        // computes its own output position, so it is given the shift to apply.
        GLStateApplier::HalfPixelShift(m_state, shape, halfPixel);
        m_state.vertexShader->Use(halfPixel);
    } else
        glUseProgram(0);
    // Indices come from the caller's memory or from a buffer. Both fields are tested because a
    // buffer draw that starts at index 0 has a null offset.
    if (primitives.indices || primitives.indexBuffer) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, primitives.indexBuffer);
        glDrawRangeElements(primitives.mode, primitives.range.lowest, primitives.range.highest,
                            GLsizei(primitives.vertexCount), primitives.indexType, primitives.indices);
        // Leaves no index buffer bound, so that a later draw with indices in user memory is not
        // read as an offset into this one.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else
        glDrawArrays(primitives.mode, GLint(primitives.first), GLsizei(primitives.vertexCount));
    ++m_drawCalls;
    return D3D_OK;
}

// Replaces the whole state, for example from a state block, and with it the references to bound
// objects. No comparison is made, so the next draw applies all groups. Vertex arrays need no mark,
// as they are compared at each draw.
void IDirect3DDevice9::RestoreState(const DeviceState& state)
{
    m_state = state;
    m_applier->MarkDirty(GLStateApplier::kAll);
}

// Copies the back buffer into pixels as 0xAARRGGBB values, top row first. It has to run before
// Present, since a swap leaves the back buffer's contents undefined. Either size pointer may be
// null.
HRESULT IDirect3DDevice9::ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT* width, UINT* height)
{
    UINT w = m_present.BackBufferWidth, h = m_present.BackBufferHeight;
    std::vector<D3DCOLOR> bottomUp(size_t(w) * h);
    glFinish();
    glReadBuffer(GL_BACK);
    // The pack settings and pack buffer are set explicitly because leftovers would change the row
    // layout, or make OpenGL take the destination address for an offset into a buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // GL_BGRA with the reversed packed type yields 32-bit values with alpha in the top byte, the
    // layout of D3DCOLOR, whatever the machine's byte order.
    glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
    pixels.resize(bottomUp.size());
    // OpenGL delivers the bottom row first: with 600 rows, output row 0 comes from row 599 and
    // output row 599 from row 0.
    for (UINT row = 0; row < h; ++row)
        std::copy_n(bottomUp.begin() + ptrdiff_t(size_t(h - 1 - row) * w), w,
                    pixels.begin() + ptrdiff_t(size_t(row) * w));
    if (width)
        *width = w;
    if (height)
        *height = h;
    // Reports the oldest error still recorded, which may come from a call made before this one.
    // The pixels and sizes are filled in even then.
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}
