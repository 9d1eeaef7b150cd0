/*
 * Opens an SDL window fit for OpenGL and, on request, puts a Direct3D object and a windowed device
 * on it. The three out-pointers record how far creation came, which lets ReleaseWindowedDevice
 * undo a partial start.
 */
#include "d3d9/D3D9Window.h"

#include "d3d9/d3d9.h"

#include <cstdio>

namespace {

// Every attribute is set, not left to the driver's defaults, so that rendered pixels agree between machines.
void RequestFramebuffer()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

}

SDL_Window* CreateDeviceWindow(const char* title, int width, int height, Uint32 extraFlags)
{
    // SDL counts starts of a subsystem, so a running one is not started again.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "CreateDeviceWindow: SDL video: %s\n", SDL_GetError());
        return nullptr;
    }
    // SDL uses these attributes when it creates the window, so they have to be set first.
    RequestFramebuffer();
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | extraFlags);
    if (!window)
        std::fprintf(stderr, "CreateDeviceWindow: %s\n", SDL_GetError());
    return window;
}

// The caller passes *device as null: when the window or the Direct3D object fails, the function
// returns before anything writes it, and ReleaseWindowedDevice tests it.
bool CreateWindowedDevice(const char* title, int width, int height, SDL_Window** window, IDirect3D9** d3d,
                          IDirect3DDevice9** device)
{
    *window = CreateDeviceWindow(title, width, height, 0);
    *d3d = *window ? Direct3DCreate9(D3D_SDK_VERSION) : nullptr;
    if (!*d3d)
        return false;
    // The zeroed back-buffer size and format leave both for the device to fill in.
    D3DPRESENT_PARAMETERS present = {};
    present.Windowed = TRUE;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.EnableAutoDepthStencil = TRUE;
    present.AutoDepthStencilFormat = D3DFMT_D24S8;
    return (*d3d)->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(*window),
                                D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, device) == D3D_OK;
}

void ReleaseWindowedDevice(SDL_Window** window, IDirect3D9** d3d, IDirect3DDevice9** device)
{
    // The device goes first because its OpenGL context was made on the window, which therefore
    // closes last.
    if (*device)
        (*device)->Release();
    if (*d3d)
        (*d3d)->Release();
    if (*window)
        SDL_DestroyWindow(*window);
    *device = nullptr;
    *d3d = nullptr;
    *window = nullptr;
}
