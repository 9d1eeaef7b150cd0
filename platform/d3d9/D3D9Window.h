#pragma once
// The window that a Direct3D device renders into: an SDL window with an OpenGL framebuffer.
// An HWND of the layer is this window: reinterpret_cast<HWND>(SDL_Window*).

#include <SDL2/SDL.h>

class IDirect3D9;
class IDirect3DDevice9;

// Starts SDL's video subsystem on the machine's display. Without a display SDL would fall back to an
// invisible offscreen window that nobody sees and nothing ends; that window is taken only when asked for
// (VNH_OFFSCREEN=1, or SDL_VIDEODRIVER naming it). Otherwise says on the standard error that there is no
// display and returns false.
bool StartVideo();

// Creates a shown OpenGL window of the given client size with an RGBA8, depth 24, stencil 8, double-buffered
// GL 2.1 compatibility framebuffer (every attribute requested, so x11 and offscreen drivers agree); extraFlags
// are added to SDL_WINDOW_OPENGL. Starts the video subsystem when needed (StartVideo). Returns null on failure.
SDL_Window* CreateDeviceWindow(const char* title, int width, int height, Uint32 extraFlags);

// Shows a window of the client size and makes a windowed HAL device with a D24S8 depth-stencil buffer on it, for
// programs that draw without the framework (tests, benchmarks, tools). False when a part cannot be made; what
// was made stays in place for ReleaseWindowedDevice.
bool CreateWindowedDevice(const char* title, int width, int height, SDL_Window** window, IDirect3D9** d3d,
                          IDirect3DDevice9** device);

// Releases what CreateWindowedDevice made, closes the window and leaves all three null.
void ReleaseWindowedDevice(SDL_Window** window, IDirect3D9** d3d, IDirect3DDevice9** device);
