#pragma once
// The window that a Direct3D device renders into: an SDL window with an OpenGL framebuffer.
// An HWND of the layer is this window: reinterpret_cast<HWND>(SDL_Window*).

#include <SDL2/SDL.h>

// Creates a shown OpenGL window of the given client size with an RGBA8, depth 24, stencil 8, double-buffered
// GL 2.1 compatibility framebuffer (every attribute requested, so x11 and offscreen drivers agree); extraFlags
// are added to SDL_WINDOW_OPENGL. Initialises SDL's video subsystem when needed. Returns null on failure.
SDL_Window* CreateDeviceWindow(const char* title, int width, int height, Uint32 extraFlags);
