/*
 * Brings up SDL video, opens an OpenGL window and, for programs without the framework, puts a
 * Direct3D object and device on it. CreateWindowedDevice goes through CreateDeviceWindow, which
 * goes through StartVideo, so a caller may enter at any of the three. StartVideo looks at the
 * driver SDL ended up with, because an initialisation that fell back to a window-less driver still
 * reports success.
 */
#include "d3d9/D3D9Window.h"

#include "d3d9/d3d9.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kOffscreenSetting = "VNH_OFFSCREEN";
const char* const kOffscreenDriver = "offscreen";
const char* const kDummyDriver = "dummy";  // SDL's other window-less driver
// A busy X server refuses some connections outright when many programs connect at once; SDL then falls
// back to a window-less driver. The display is tried again for up to about five seconds.
const int kDisplayAttempts = 100;
const Uint32 kDisplayRetryMs = 50;

// Accepts the exact text 1; an empty value, 0 or yes counts as not asked.
bool OffscreenAsked()
{
    const char* setting = std::getenv(kOffscreenSetting);
    return setting && std::strcmp(setting, "1") == 0;
}

// A null name, from an unset variable or a stopped video subsystem, counts as not window-less. The
// whole string has to match, so a list of drivers does not.
bool WindowlessDriver(const char* driver)
{
    return driver && (std::strcmp(driver, kOffscreenDriver) == 0 || std::strcmp(driver, kDummyDriver) == 0);
}

void SayNoDisplay(const char* why)
{
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "No display: %s (DISPLAY=%s). Start the game on a desktop or under Xvfb, or set %s=1 for an "
                 "invisible window.\n",
                 why, display ? display : "unset", kOffscreenSetting);
}

// Every attribute is set, not left to the driver's defaults, so that rendered pixels agree between machines.
void RequestFramebuffer()
{
    // SDL keeps these attributes from one window to the next and reads them while it creates a
    // window, so old requests are dropped here and the new ones set before SDL_CreateWindow.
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

bool StartVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    const bool offscreenAsked = OffscreenAsked();
    if (offscreenAsked)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, kOffscreenDriver);  // SDL_VIDEODRIVER, when set, still wins
    // SDL's own fallback is not a choice: the setting or SDL_VIDEODRIVER makes it one.
    const bool windowlessAllowed = offscreenAsked || WindowlessDriver(std::getenv("SDL_VIDEODRIVER"));
    // With neither variable set no server is expected, so the first fallback ends the search
    // instead of waiting through all the attempts.
    const bool displayNamed = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            SayNoDisplay(SDL_GetError());
            return false;
        }
        if (windowlessAllowed || !WindowlessDriver(SDL_GetCurrentVideoDriver()))
            return true;
        // SDL picks its driver while initialising, so the subsystem has to stop before another
        // attempt can find the real display.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!displayNamed || attempt == kDisplayAttempts) {
            SayNoDisplay("no X server or Wayland compositor answers");
            return false;
        }
        SDL_Delay(kDisplayRetryMs);
    }
}

SDL_Window* CreateDeviceWindow(const char* title, int width, int height, Uint32 extraFlags)
{
    if (!StartVideo())
        return nullptr;
    RequestFramebuffer();
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | extraFlags);
    if (!window)
        std::fprintf(stderr, "CreateDeviceWindow: %s\n", SDL_GetError());
    return window;
}

bool CreateWindowedDevice(const char* title, int width, int height, SDL_Window** window, IDirect3D9** d3d,
                          IDirect3DDevice9** device)
{
    *window = CreateDeviceWindow(title, width, height, 0);
    *d3d = *window ? Direct3DCreate9(D3D_SDK_VERSION) : nullptr;
    // This return leaves *device unwritten: the caller passes it in as null so that
    // ReleaseWindowedDevice can tell there is none.
    if (!*d3d)
        return false;
    // The back-buffer size stays zero, which makes the device take it from the window.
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
    // The order matters: the device's destructor makes its context current on the window and then
    // releases its reference to the Direct3D object, so the window goes last.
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
