// The framework's device: creation, the reset around every back-buffer change, and shutdown, each inside
// the device callbacks in the framework's order.
#include "d3d9/Direct3D9.h"
#include "d3d9/Direct3DDevice9.h"
#include "framework/DXUTState.h"
#include "win32/WinMessageBox.h"

namespace {

// The formats a device starts from; the device-settings callback can replace them before the
// device is created.
const D3DFORMAT kAdapterFormat = D3DFMT_X8R8G8B8;
const D3DFORMAT kBackBufferFormat = D3DFMT_X8R8G8B8;
const D3DFORMAT kDepthStencilFormat = D3DFMT_D24S8;

void DesktopSize(SDL_Window* window, int* width, int* height)
{
    SDL_DisplayMode mode = {};
    int display = SDL_GetWindowDisplayIndex(window);
    // A negative display index means SDL could not tell the window's display, so the first one is
    // asked. If no desktop mode can be read, the window's own size stands in for it.
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) {
        SDL_GetWindowSize(window, width, height);
        return;
    }
    *width = mode.w;
    *height = mode.h;
}

// Full screen covers the window's screen. A window manager would move and size the window for the
// full-screen flag; without one nobody does, so the window is put there before the flag is set.
void CoverScreen(SDL_Window* window)
{
    SDL_Rect screen = {};
    if (DXUTScreenBounds(&screen)) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, screen.x, screen.y);
        SDL_SetWindowSize(window, screen.w, screen.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The settings before the program's device callbacks see them: the caller's wishes, then the command line.
DXUTDeviceSettings InitialSettings(UINT adapter, bool windowed, int width, int height)
{
    const CommandLineOptions& options = GetDXUTState().options;
    DXUTDeviceSettings settings = {};
    // Adapter 0 is a real choice, so -1 marks the option as missing: "-adapter:0" overrules a
    // caller's 1.
    settings.AdapterOrdinal = options.adapter >= 0 ? UINT(options.adapter) : adapter;
    settings.DeviceType = options.forceREF ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
    settings.AdapterFormat = kAdapterFormat;
    settings.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    // When both options are given, windowed wins.
    if (options.windowed)
        windowed = true;
    else if (options.fullScreen)
        windowed = false;
    D3DPRESENT_PARAMETERS& pp = settings.pp;
    // Width and height are overruled separately: "-width:1024" alone turns a caller's 640 × 480
    // into 1024 × 480.
    pp.BackBufferWidth = UINT(options.width > 0 ? options.width : width);
    pp.BackBufferHeight = UINT(options.height > 0 ? options.height : height);
    pp.BackBufferFormat = kBackBufferFormat;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = windowed ? TRUE : FALSE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = kDepthStencilFormat;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return settings;
}

// The vertex-processing options of the command line overrule the program's choice.
void ForceVertexProcessing(DXUTDeviceSettings* settings)
{
    const CommandLineOptions& options = GetDXUTState().options;
    // A reference, so each assignment replaces the whole flag word in settings. If several options
    // are given, software wins over hardware and hardware over pure; with none, the program's
    // flags stay. A pure device needs hardware vertex processing, hence both flags in the last
    // case.
    DWORD& flags = settings->BehaviorFlags;
    if (options.forceSWVP)
        flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    else if (options.forceHWVP)
        flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    else if (options.forcePureHWVP)
        flags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
}

// Sizes the window for the back buffer: the client size in a window, the desktop in full screen (whose
// size then becomes the back buffer's).
void FitWindow(D3DPRESENT_PARAMETERS* pp)
{
    DXUTState& state = GetDXUTState();
    if (pp->Windowed) {
        // Undoes CoverScreen first, so that the size below is given to an ordinary bordered
        // window.
        SDL_SetWindowFullscreen(state.window, 0);
        SDL_SetWindowBordered(state.window, SDL_TRUE);
        SDL_SetWindowSize(state.window, int(pp->BackBufferWidth), int(pp->BackBufferHeight));
        // Remembered as the size to return to. The full-screen branch leaves it alone, which is
        // what lets DXUTToggleFullScreen restore the window.
        state.windowedWidth = int(pp->BackBufferWidth);
        state.windowedHeight = int(pp->BackBufferHeight);
        DXUTPlaceWindow();
    } else {
        CoverScreen(state.window);
        int width, height;
        DesktopSize(state.window, &width, &height);
        // Written back to the caller's parameters, so the device is made for the real screen:
        // asking for 640 × 480 on a 1920 × 1080 desktop gives a 1920 × 1080 back buffer.
        pp->BackBufferWidth = UINT(width);
        pp->BackBufferHeight = UINT(height);
    }
    // Set in both directions, so going back to a window also frees the cursor.
    SDL_SetWindowGrab(state.window, (!pp->Windowed && state.clipCursorWhenFullScreen) ? SDL_TRUE : SDL_FALSE);
}

void DescribeBackBuffer()
{
    DXUTState& state = GetDXUTState();
    // Built from state.settings, so the new settings must be stored before this is called, and
    // this must run before the device callbacks, which are handed its result.
    state.backBuffer = D3DSURFACE_DESC{};
    state.backBuffer.Format = state.settings.pp.BackBufferFormat;
    state.backBuffer.Type = D3DRTYPE_SURFACE;
    state.backBuffer.Usage = D3DUSAGE_RENDERTARGET;
    state.backBuffer.Pool = D3DPOOL_DEFAULT;
    state.backBuffer.Width = state.settings.pp.BackBufferWidth;
    state.backBuffer.Height = state.settings.pp.BackBufferHeight;
}

HRESULT CallDeviceCreated()
{
    DXUTState& state = GetDXUTState();
    if (state.toolkit.deviceCreated) {
        HRESULT hr = state.toolkit.deviceCreated(state.device, &state.backBuffer);
        if (FAILED(hr))
            return DXUT_ERR_MSGBOX(L"the toolkit's device-created callback", hr);
    }
    if (state.deviceCreated) {
        HRESULT hr = state.deviceCreated(state.device, &state.backBuffer);
        if (FAILED(hr)) {
            // The toolkit's objects are undone here because deviceObjectsCreated is still false,
            // and CallDeviceDestroyed would therefore return without calling anyone.
            if (state.toolkit.deviceDestroyed)
                state.toolkit.deviceDestroyed();
            return DXUT_ERR_MSGBOX(L"the device-created callback", hr);
        }
    }
    state.deviceObjectsCreated = true;
    return S_OK;
}

void CallDeviceDestroyed()
{
    DXUTState& state = GetDXUTState();
    if (!state.deviceObjectsCreated)
        return;
    // Cleared before the callbacks, so they run once for each successful creation even if this is
    // called again. The program goes first and the toolkit last, the reverse of creation.
    state.deviceObjectsCreated = false;
    if (state.deviceDestroyed)
        state.deviceDestroyed();
    if (state.toolkit.deviceDestroyed)
        state.toolkit.deviceDestroyed();
}

void ReleaseDevice()
{
    DXUTState& state = GetDXUTState();
    if (state.device)
        state.device->Release();
    state.device = nullptr;
    state.backBuffer = D3DSURFACE_DESC{};
}

// Asks the program whether the device will do and lets it adjust the settings.
HRESULT ChooseSettings(DXUTDeviceSettings* settings, LPDXUTCALLBACKISDEVICEACCEPTABLE isAcceptable,
                       LPDXUTCALLBACKMODIFYDEVICESETTINGS modifySettings)
{
    DXUTState& state = GetDXUTState();
    D3DCAPS9 caps = {};
    HRESULT hr = state.d3d->GetDeviceCaps(settings->AdapterOrdinal, settings->DeviceType, &caps);
    if (FAILED(hr))
        return DXUT_ERR_MSGBOX(L"GetDeviceCaps", hr);
    // The program judges the settings as they stand before modifySettings changes them.
    if (isAcceptable && !isAcceptable(&caps, settings->AdapterFormat, settings->pp.BackBufferFormat,
                                      settings->pp.Windowed != FALSE))
        return DXUT_ERR_MSGBOX(L"No acceptable device", D3DERR_NOTAVAILABLE);
    if (modifySettings)
        modifySettings(settings, &caps);
    // Comes after modifySettings, so the command line has the last word on vertex processing.
    ForceVertexProcessing(settings);
    return S_OK;
}

}

void DXUTCallDeviceLost()
{
    DXUTState& state = GetDXUTState();
    // Pairs each lost call with an earlier successful reset, so a caller may call this without
    // knowing whether the callbacks are due.
    if (!state.deviceObjectsReset)
        return;
    state.deviceObjectsReset = false;
    if (state.deviceLost)
        state.deviceLost();
    if (state.toolkit.deviceLost)
        state.toolkit.deviceLost();
}

HRESULT DXUTCallDeviceReset()
{
    DXUTState& state = GetDXUTState();
    if (state.toolkit.deviceReset) {
        HRESULT hr = state.toolkit.deviceReset(state.device, &state.backBuffer);
        if (FAILED(hr))
            return DXUT_ERR_MSGBOX(L"the toolkit's device-reset callback", hr);
    }
    if (state.deviceReset) {
        HRESULT hr = state.deviceReset(state.device, &state.backBuffer);
        if (FAILED(hr))
            return DXUT_ERR_MSGBOX(L"the device-reset callback", hr);
    }
    state.deviceObjectsReset = true;
    return S_OK;
}

HRESULT DXUTCreateDevice(UINT adapter, bool windowed, int width, int height,
                         LPDXUTCALLBACKISDEVICEACCEPTABLE isAcceptable,
                         LPDXUTCALLBACKMODIFYDEVICESETTINGS modifySettings)
{
    DXUTState& state = GetDXUTState();
    // An existing device is kept and reported as success; the arguments are then ignored.
    if (state.device)
        return S_OK;
    if (!state.window && FAILED(DXUTCreateWindow()))
        return E_FAIL;
    if (!state.d3d)
        state.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!state.d3d)
        return DXUT_ERR_MSGBOX(L"Direct3DCreate9", D3DERR_NOTAVAILABLE);

    DXUTDeviceSettings settings = InitialSettings(adapter, windowed, width, height);
    HRESULT hr = ChooseSettings(&settings, isAcceptable, modifySettings);
    if (FAILED(hr))
        return hr;
    // Must come before CreateDevice, because full screen changes the back-buffer size in settings.
    FitWindow(&settings.pp);
    SDL_ShowWindow(state.window);
    settings.pp.hDeviceWindow = DXUTGetHWND();
    hr = state.d3d->CreateDevice(settings.AdapterOrdinal, settings.DeviceType, DXUTGetHWND(),
                                 settings.BehaviorFlags, &settings.pp, &state.device);
    if (FAILED(hr)) {
        state.device = nullptr;
        return DXUT_ERR_MSGBOX(L"CreateDevice", hr);
    }
    state.settings = settings;
    DescribeBackBuffer();

    hr = CallDeviceCreated();
    if (SUCCEEDED(hr))
        hr = DXUTCallDeviceReset();
    if (FAILED(hr)) {
        // Without its resources the program cannot draw: give the device up, so the main loop ends.
        DXUTCallDeviceLost();
        // Both calls check their flags, so just the completed stages are undone. If the reset
        // callbacks failed, the destroyed callbacks still run; if the created callbacks failed,
        // neither pair does.
        CallDeviceDestroyed();
        ReleaseDevice();
    }
    return hr;
}

namespace {

// Resets the device to pp, whose back buffer FitWindow may still change, inside the lost and reset callbacks.
HRESULT ResetDeviceWith(D3DPRESENT_PARAMETERS pp)
{
    DXUTState& state = GetDXUTState();
    if (!state.device)
        return E_FAIL;
    // Direct3D 9 refuses a reset while resources of the default pool are alive, so the program
    // must let them go first.
    DXUTCallDeviceLost();
    FitWindow(&pp);
    HRESULT hr = state.device->Reset(&pp);
    if (FAILED(hr))
        return DXUT_ERR_MSGBOX(L"Reset", hr);
    // pp is a copy, so the stored settings change after the device has accepted the new ones, not
    // before.
    state.settings.pp = pp;
    DescribeBackBuffer();
    return DXUTCallDeviceReset();
}

}

HRESULT DXUTResetDevice(int width, int height, bool windowed)
{
    // Starts from the current parameters, so formats, presentation interval and device window
    // carry over.
    D3DPRESENT_PARAMETERS pp = GetDXUTState().settings.pp;
    pp.Windowed = windowed ? TRUE : FALSE;
    pp.BackBufferWidth = UINT(width);
    pp.BackBufferHeight = UINT(height);
    return ResetDeviceWith(pp);
}

HRESULT DXUTChangeDeviceSettings(const DXUTDeviceSettings* settings)
{
    // A window of no size would be given the drawable's size by the device and leave the settings untrue.
    if (!settings || (settings->pp.Windowed && (settings->pp.BackBufferWidth == 0 || settings->pp.BackBufferHeight == 0)))
        return E_INVALIDARG;
    // Four fields are taken from the caller; a different adapter, device type, format or behaviour
    // flag has no effect here.
    D3DPRESENT_PARAMETERS pp = GetDXUTState().settings.pp;
    pp.Windowed = settings->pp.Windowed;
    pp.BackBufferWidth = settings->pp.BackBufferWidth;
    pp.BackBufferHeight = settings->pp.BackBufferHeight;
    pp.PresentationInterval = settings->pp.PresentationInterval;
    return ResetDeviceWith(pp);
}

HRESULT DXUTToggleFullScreen()
{
    DXUTState& state = GetDXUTState();
    if (!state.device)
        return E_FAIL;
    bool toWindow = !DXUTIsWindowed();
    // The windowed size serves both ways: FitWindow replaces it with the desktop's on the way to
    // full screen, and on the way back an 800 × 600 window is 800 × 600 again.
    return DXUTResetDevice(state.windowedWidth, state.windowedHeight, toWindow);
}

void DXUTShutdown(int)
{
    DXUTState& state = GetDXUTState();
    // Each step needs what the later ones remove: the callbacks still have the device, and the
    // device goes before the Direct3D object and the window.
    DXUTCallDeviceLost();
    CallDeviceDestroyed();
    ReleaseDevice();
    if (state.d3d)
        state.d3d->Release();
    state.d3d = nullptr;
    state.translator.reset();
    if (state.window) {
        SetMessageBoxModalHook(nullptr, nullptr);
        SDL_DestroyWindow(state.window);
    }
    // Callbacks, options and flags are dropped as well, so they must be set again before the
    // framework is used anew.
    state = DXUTState{};
}
