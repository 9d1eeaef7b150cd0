#pragma once
// The Direct3D object: one adapter (the display SDL reports), its modes and capabilities, and device creation.

#include "d3d9/D3D9Structs.h"
#include "d3d9/Unknown.h"

class IDirect3DDevice9;

class IDirect3D9 : public IUnknown
{
public:
    // Starts SDL's video subsystem for the object's lifetime (layer use: Direct3DCreate9).
    IDirect3D9();
    ~IDirect3D9() override;

    // Returns 1: the layer offers the primary display only.
    UINT GetAdapterCount();

    // Names the adapter (driver and description from the OpenGL renderer when a device exists).
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier);

    // Returns the number of display modes in format (X8R8G8B8 only; 0 for other formats). A display that reports
    // no size offers 1024 x 768.
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format);

    // Returns display mode index of format; D3DERR_INVALIDCALL past the last one.
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode);

    // Returns the desktop's current mode (1024 x 768 when the display reports no size).
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);

    // Accepts a HAL (or REF, the same device) device with an X8R8G8B8 (or A8R8G8B8) back buffer on an X8R8G8B8
    // display.
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed);

    // Succeeds for the texture formats the device creates, the back-buffer formats and D24S8/D24X8/D16 depth,
    // including post-pixel-shader blending queries; D3DERR_NOTAVAILABLE otherwise.
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat);

    // Accepts only D3DMULTISAMPLE_NONE.
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels);

    // Accepts D24S8, D24X8 and D16 with any render-target format.
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat);

    // Fills in the capabilities of a hardware T&L, pure device with vertex shaders 1.1 (and 2.0), for HAL or REF.
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);

    // Returns the monitor of the adapter (a stand-in handle).
    HMONITOR GetAdapterMonitor(UINT adapter);

    // Creates the device: an OpenGL context on present->hDeviceWindow (or focusWindow when that is null), made
    // current, with vsync from PresentationInterval. Fills in a zero back-buffer size from the window and an
    // unknown format as X8R8G8B8. D3DERR_INVALIDCALL for bad arguments, D3DERR_NOTAVAILABLE when no OpenGL 2.1
    // context with BGRA vertex colours can be made.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* present, IDirect3DDevice9** device);

private:
    bool m_videoStarted = false;
};

// Creates the Direct3D object; null when SDL's video subsystem cannot start.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
