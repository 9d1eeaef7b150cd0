#pragma once
// The framework's callbacks for device events, frames and messages, and the globals they share with the
// application object.

#include "d3d9/d3d9.h"
#include "d3dx9/D3DXMath.h"
#include "framework/DXUT.h"

class App;

extern App* g_app;                 // null until WinMain has made the application object
extern bool g_gameLoaded;          // true from the last loading step until App::Shutdown
extern D3DXMATRIX g_projection;    // built once by WinMain
extern D3DLIGHT9 g_light;          // the light SetupDevice sets on every reset
extern float g_eventTimeBudget;    // milliseconds the frame move lets the event manager dispatch for

// Seeds the runtime's rand and the particle effects' generator from the millisecond clock, so that dust and
// fireworks differ from run to run; no game rule draws from either.
void SeedStartupRandom();

// Builds g_projection: vertical field of view pi/4, aspect 4:3, near 0.1, far 400.
void BuildProjection();

// Accepts a device whose back-buffer format blends after the pixel shader for textures.
bool CALLBACK IsDeviceAcceptable(const D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                 bool windowed);

// Chooses hardware vertex processing (pure when possible) when the device has hardware T&L and shaders 1.1.
void CALLBACK ModifyDeviceSettings(DXUTDeviceSettings* settings, const D3DCAPS9* caps);

HRESULT CALLBACK OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
HRESULT CALLBACK OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
void CALLBACK OnLostDevice();
void CALLBACK OnFrameMove(IDirect3DDevice9* device, double time, float elapsedSeconds);
void CALLBACK OnFrameRender(IDirect3DDevice9* device, double time, float elapsedSeconds);
LRESULT CALLBACK MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing);

// Hands every callback above to the framework (the keyboard callback stays unset).
void SetFrameworkCallbacks();

// The device state every reset needs: projection, viewport depth range, light, culling, stage 0.
void SetupDevice(IDirect3DDevice9* device);

// False for null and for the debug heap's fill words; scene and game code skip such pointers.
bool IsValidPointer(const void* p);
