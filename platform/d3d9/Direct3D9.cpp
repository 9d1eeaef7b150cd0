/*
 * Presents SDL's primary display as the single Direct3D adapter and answers what a program asks
 * before it makes a device: modes, formats and capabilities. The queries share a few small format
 * tests and one mode list, which keeps their answers consistent. Direct3DCreate9 comes first,
 * since the object keeps SDL's video subsystem running. CreateDevice then makes and checks an
 * OpenGL context and passes it to a new device, whose Reset completes the setup.
 */
#include "d3d9/Direct3D9.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "d3d9/Direct3DDevice9.h"
#include "d3d9/TextureFormat.h"

namespace {

const int kPrimaryDisplay = 0;
// In epoxy's form, ten times the major version plus the minor: 21 is OpenGL 2.1.
const int kRequiredGLVersion = 21;
// Displays that report no size (SDL's offscreen driver) offer the game's own window size.
const D3DDISPLAYMODE kFallbackMode = { 1024, 768, 60, D3DFMT_X8R8G8B8 };

// Asks SDL afresh on each call and returns at least one mode. Counting and enumerating both use
// this list, so an index below the count is valid as long as the display's modes stay the same
// between the calls.
std::vector<D3DDISPLAYMODE> DisplayModes()
{
    std::vector<D3DDISPLAYMODE> modes;
    // SDL reports an error as a negative count; the loop then does not run and the fallback mode
    // is used.
    int count = SDL_GetNumDisplayModes(kPrimaryDisplay);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode sdl;
        if (SDL_GetDisplayMode(kPrimaryDisplay, i, &sdl) != 0 || sdl.w <= 0 || sdl.h <= 0)
            continue;
        D3DDISPLAYMODE mode = { UINT(sdl.w), UINT(sdl.h), UINT(sdl.refresh_rate), D3DFMT_X8R8G8B8 };
        bool seen = false;
        // SDL may list one size and rate in several pixel formats. They are all reported as
        // X8R8G8B8 here, so without this test 1920 x 1080 at 60 Hz could appear twice.
        for (const D3DDISPLAYMODE& m : modes)
            seen = seen || (m.Width == mode.Width && m.Height == mode.Height && m.RefreshRate == mode.RefreshRate);
        if (!seen)
            modes.push_back(mode);
    }
    if (modes.empty())
        modes.push_back(kFallbackMode);
    return modes;
}

// The reference rasteriser is accepted as another name for the one OpenGL device.
bool KnownDeviceType(D3DDEVTYPE type)
{
    return type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_REF;
}

// A display has no alpha channel, so A8R8G8B8 is accepted for back buffers but not here.
bool DisplayFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8;
}

bool BackBufferFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8;
}

bool DepthFormat(D3DFORMAT format)
{
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D16;
}

// Cuts a long name to fit and always terminates it; a null name becomes empty text. The "%s" keeps
// percent signs in a driver's name from being read as format codes.
void CopyName(char* to, size_t size, const char* from)
{
    std::snprintf(to, size, "%s", from ? from : "");
}

}

IDirect3D9::IDirect3D9()
{
    // Records whether this object's own start succeeded, so that the destructor gives back exactly
    // one of SDL's counted starts.
    m_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

IDirect3D9::~IDirect3D9()
{
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The SDK version is ignored. The test asks SDL whether video is running because a constructor
// cannot return a failure.
IDirect3D9* Direct3DCreate9(UINT)
{
    IDirect3D9* d3d = new IDirect3D9();
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return d3d;
    d3d->Release();
    return nullptr;
}

UINT IDirect3D9::GetAdapterCount()
{
    return 1;
}

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (adapter != D3DADAPTER_DEFAULT || !identifier)
        return D3DERR_INVALIDCALL;
    *identifier = {};
    // glGetString needs a current context. Before a device exists, the names come from a fixed
    // text and SDL's video driver instead.
    bool context = SDL_GL_GetCurrentContext() != nullptr;
    CopyName(identifier->Driver, sizeof identifier->Driver,
             context ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : "OpenGL");
    CopyName(identifier->Description, sizeof identifier->Description,
             context ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : SDL_GetCurrentVideoDriver());
    CopyName(identifier->DeviceName, sizeof identifier->DeviceName, "\\\\.\\DISPLAY1");
    return D3D_OK;
}

UINT IDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    if (adapter != D3DADAPTER_DEFAULT || !DisplayFormat(format))
        return 0;
    return UINT(DisplayModes().size());
}

HRESULT IDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode)
{
    if (adapter != D3DADAPTER_DEFAULT || !DisplayFormat(format) || !mode)
        return D3DERR_INVALIDCALL;
    std::vector<D3DDISPLAYMODE> modes = DisplayModes();
    // The index counts from 0, so with five modes 4 is the last one accepted.
    if (index >= modes.size())
        return D3DERR_INVALIDCALL;
    *mode = modes[index];
    return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    SDL_DisplayMode desktop;
    if (adapter != D3DADAPTER_DEFAULT || !mode)
        return D3DERR_INVALIDCALL;
    if (SDL_GetDesktopDisplayMode(kPrimaryDisplay, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0)
        *mode = kFallbackMode;
    else
        *mode = { UINT(desktop.w), UINT(desktop.h), UINT(desktop.refresh_rate), D3DFMT_X8R8G8B8 };
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                    D3DFORMAT backBufferFormat, BOOL)
{
    if (adapter != D3DADAPTER_DEFAULT || !KnownDeviceType(type))
        return D3DERR_NOTAVAILABLE;
    // An unknown back-buffer format stands for the display's own format, so it passes.
    bool backBuffer = backBufferFormat == D3DFMT_UNKNOWN || BackBufferFormat(backBufferFormat);
    return DisplayFormat(adapterFormat) && backBuffer ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// The usage flags are tested before the resource type, and depth-stencil before render target.
// D24S8 with the depth-stencil flag therefore passes for any resource type, while without either
// flag the format must be in the texture table. Other usage flags do not change the answer.
HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != D3DADAPTER_DEFAULT || !KnownDeviceType(type) || !DisplayFormat(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return DepthFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_RENDERTARGET)
        return BackBufferFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE)
        return FindTextureFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT, BOOL,
                                               D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels)
{
    if (adapter != D3DADAPTER_DEFAULT || multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_NOTAVAILABLE;
    // One quality level means that 0 is the only valid quality value.
    if (qualityLevels)
        *qualityLevels = 1;
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT,
                                           D3DFORMAT depthStencilFormat)
{
    return adapter == D3DADAPTER_DEFAULT && DepthFormat(depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// The structure is cleared first, so a capability not set below reads as unsupported or zero. When
// adding one, make sure that the device really handles it, because programs choose their rendering
// path from these values.
HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (adapter != D3DADAPTER_DEFAULT || !caps)
        return D3DERR_INVALIDCALL;
    if (!KnownDeviceType(type))
        return D3DERR_NOTAVAILABLE;
    *caps = {};
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE | D3DDEVCAPS_HWRASTERIZATION |
                    D3DDEVCAPS_DRAWPRIMTLVERTEX;
    caps->RasterCaps = D3DPRASTERCAPS_DEPTHBIAS | D3DPRASTERCAPS_SCISSORTEST;
    caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps->MaxTextureWidth = caps->MaxTextureHeight = kMaxTextureSide;
    // The ratio limit equals the side limit, so even a texture one texel high may have the full
    // width.
    caps->MaxTextureAspectRatio = kMaxTextureSide;
    caps->MaxAnisotropy = 1;
    caps->TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                          D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                          D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_SUBTRACT;
    // This and MaxStreams use the constants that size the DeviceState arrays, so the reported
    // limits follow those arrays when they change.
    caps->MaxTextureBlendStages = caps->MaxSimultaneousTextures = kTextureStageCount;
    caps->VertexProcessingCaps = D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                                 D3DVTXPCAPS_MATERIALSOURCE7;
    caps->MaxActiveLights = 8;
    caps->MaxPointSize = 64.0f;
    caps->MaxPrimitiveCount = 0xFFFFFFu;
    caps->MaxVertexIndex = 0xFFFFFFu;
    caps->MaxStreams = kStreamCount;
    caps->MaxStreamStride = 255;
    caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps->MaxVertexShaderConst = 256;
    // Version 0.0 tells programs that there are no pixel shaders and that they should use the
    // texture stages.
    caps->PixelShaderVersion = D3DPS_VERSION(0, 0);
    caps->NumSimultaneousRTs = 1;
    return D3D_OK;
}

HMONITOR IDirect3D9::GetAdapterMonitor(UINT adapter)
{
    // The handle is this object's address, a non-null token to compare or pass back, not a real
    // monitor handle.
    return adapter == D3DADAPTER_DEFAULT ? reinterpret_cast<HMONITOR>(this) : nullptr;
}

// Works in stages that each undo themselves: arguments, context, version check, device. The output
// is set to null before the later checks, so a failure past that point leaves no stale pointer.
HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* present, IDirect3DDevice9** device)
{
    if (!device || !present)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    HWND windowHandle = present->hDeviceWindow ? present->hDeviceWindow : focusWindow;
    if (adapter != D3DADAPTER_DEFAULT || !windowHandle)
        return D3DERR_INVALIDCALL;
    if (!KnownDeviceType(type))
        return D3DERR_NOTAVAILABLE;
    SDL_Window* window = reinterpret_cast<SDL_Window*>(windowHandle);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "CreateDevice: %s\n", SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    // The context has to be current before the epoxy queries below, which read the current
    // context.
    SDL_GL_MakeCurrent(window, context);
    // A D3DCOLOR lies in little-endian memory as blue, green, red, alpha. BGRA arrays let OpenGL
    // read vertex colours in that order without a converted copy.
    bool bgraColors = epoxy_has_gl_extension("GL_ARB_vertex_array_bgra") ||
                      epoxy_has_gl_extension("GL_EXT_vertex_array_bgra");
    if (epoxy_gl_version() < kRequiredGLVersion || !bgraColors) {
        std::fprintf(stderr, "CreateDevice: OpenGL %d with BGRA vertex arrays %d is not enough\n",
                     epoxy_gl_version(), int(bgraColors));
        SDL_GL_DeleteContext(context);
        return D3DERR_NOTAVAILABLE;
    }
    D3DDEVICE_CREATION_PARAMETERS creation = { adapter, type, focusWindow, behaviorFlags };
    // The device receives the context here. Earlier failures delete the context directly; from now
    // on a failure releases the device instead.
    IDirect3DDevice9* created = new IDirect3DDevice9(this, window, context, creation, *present);
    // The first setup takes the same path as a later reset. Reset gets the caller's own structure,
    // so values it fills in reach the caller.
    HRESULT result = created->Reset(present);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *device = created;
    return D3D_OK;
}
