/*
 * Keeps the framework's one shared state and drives the program from it. DXUTInit parses the
 * options before it starts SDL's video. DXUTMainLoop then delivers messages, runs a frame and
 * sleeps off the rest of the frame period, until a quit message turns up or there is no device.
 * The setters and getters work on the object GetDXUTState returns, which is built on first use, so
 * callbacks can be registered before DXUTInit.
 */
#include "framework/DXUT.h"

#include "d3d9/D3D9Window.h"
#include "d3d9/Direct3DDevice9.h"
#include "framework/DXUTState.h"
#include "win32/WinQuit.h"
#include "win32/WinTime.h"

namespace {

const double kFpsInterval = 1.0;   // seconds over which DXUTGetFPS counts frames

// Waits until a frame period has passed since the previous frame began, vsync or not.
void CapFrameRate()
{
    DXUTState& state = GetDXUTState();
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // The period is in counter ticks: at 10,000,000 ticks a second it is 10,000,000 / 60 =
    // 166,666. If 66,666 have passed, 100,000 remain and the sleep is 100,000 * 1000 / 10,000,000
    // = 10 ms.
    LONGLONG due = state.frameStart + frequency.QuadPart / kMaxFramesPerSecond;
    if (state.frameStart != 0 && now.QuadPart < due) {
        Sleep(DWORD((due - now.QuadPart) * 1000 / frequency.QuadPart));
        QueryPerformanceCounter(&now);
    }
    state.frameStart = now.QuadPart;
}

void CountFrame(double time)
{
    DXUTState& state = GetDXUTState();
    ++state.fpsFramesCounted;
    // The old rate stands until a whole interval has passed; the count is then divided by the time
    // that really passed, so 75 frames in 1.25 s give 60.
    if (time - state.fpsCountStart >= kFpsInterval) {
        state.fps = float(state.fpsFramesCounted / (time - state.fpsCountStart));
        state.fpsCountStart = time;
        state.fpsFramesCounted = 0;
    }
}

// The settings dialog goes over the finished frame, in a scene of its own.
void RenderSettingsDialog(float elapsed)
{
    DXUTState& state = GetDXUTState();
    if (!state.showSettingsDialog || !state.toolkit.settingsDialogRender)
        return;
    if (FAILED(state.device->BeginScene()))
        return;
    state.toolkit.settingsDialogRender(state.device, elapsed);
    state.device->EndScene();
}

// One frame: the times, frame move, frame render, the settings dialog, present.
void RunFrame()
{
    DXUTState& state = GetDXUTState();
    HRESULT level = state.device->TestCooperativeLevel();
    // A lost device that can be reset gets its current size and mode again, before this frame's
    // callbacks draw with it.
    if (level == D3DERR_DEVICENOTRESET)
        DXUTResetDevice(int(state.backBuffer.Width), int(state.backBuffer.Height), DXUTIsWindowed());

    double time = DXUTGetGlobalTimer()->GetTime();
    float elapsed = float(time - state.time);
    if (state.options.constantFrameTime) {
        elapsed = state.options.frameTime;
        // With a constant frame time the game's time leaves the real clock: from 2.0 s a step of
        // 0.0333 leads to 2.0333, however long the frame took.
        time = state.time + elapsed;
    }
    // Stored before the callbacks run, so DXUTGetTime and DXUTGetElapsedTime agree with the
    // arguments the callbacks receive.
    state.time = time;
    state.elapsedTime = elapsed;

    if (state.frameMove)
        state.frameMove(state.device, time, elapsed);
    if (state.frameRender)
        state.frameRender(state.device, time, elapsed);
    RenderSettingsDialog(elapsed);
    state.device->Present(nullptr, nullptr, nullptr, nullptr);
    CountFrame(time);
    ++state.framesRun;
}

}

DXUTState& GetDXUTState()
{
    static DXUTState state;
    return state;
}

void DXUTSetCallbackDeviceCreated(LPDXUTCALLBACKDEVICECREATED callback) { GetDXUTState().deviceCreated = callback; }
void DXUTSetCallbackDeviceReset(LPDXUTCALLBACKDEVICERESET callback) { GetDXUTState().deviceReset = callback; }
void DXUTSetCallbackDeviceLost(LPDXUTCALLBACKDEVICELOST callback) { GetDXUTState().deviceLost = callback; }
void DXUTSetCallbackDeviceDestroyed(LPDXUTCALLBACKDEVICEDESTROYED callback) { GetDXUTState().deviceDestroyed = callback; }
void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC callback) { GetDXUTState().msgProc = callback; }
void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD callback) { GetDXUTState().keyboard = callback; }
void DXUTSetCallbackFrameRender(LPDXUTCALLBACKFRAMERENDER callback) { GetDXUTState().frameRender = callback; }
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE callback) { GetDXUTState().frameMove = callback; }
void DXUTSetToolkitCallbacks(const DXUTToolkitCallbacks& callbacks) { GetDXUTState().toolkit = callbacks; }

void DXUTSetCursorSettings(bool showCursor, bool clipCursorWhenFullScreen)
{
    DXUTState& state = GetDXUTState();
    state.showCursor = showCursor;
    state.clipCursorWhenFullScreen = clipCursorWhenFullScreen;
    // Before video has started the flag is just kept, and DXUTInit applies it. FitWindow reads the
    // clip flag when it next sizes the window.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(showCursor ? SDL_ENABLE : SDL_DISABLE);
}

HRESULT DXUTInit(bool parseCommandLine, bool handleDefaultHotkeys, bool showMsgBoxOnError,
                 const WCHAR* extraCommandLine)
{
    DXUTState& state = GetDXUTState();
    if (parseCommandLine)
        state.options.Parse(ProcessCommandLine());
    if (extraCommandLine)
        state.options.Parse(extraCommandLine);
    state.handleDefaultHotkeys = handleDefaultHotkeys;
    // Reads a parsed option, so it must stay after both Parse calls.
    state.showMsgBoxOnError = showMsgBoxOnError && !state.options.noErrorMsgBoxes;
    DXUTGetGlobalTimer();

    // A full-screen window must not minimise when it loses focus, and closing it is the game's business
    // (WM_CLOSE). SDL_QUIT is left to PostQuitMessage's wake-up: an interrupt ends the program as usual.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!StartVideo())
        return E_FAIL;  // StartVideo has said why on the standard error
    SDL_ShowCursor(state.showCursor ? SDL_ENABLE : SDL_DISABLE);
    return S_OK;
}

int DXUTMainLoop(HACCEL)
{
    DXUTState& state = GetDXUTState();
    state.framesRun = 0;
    state.fpsCountStart = 0.0;
    state.fpsFramesCounted = 0;
    // The clock and state.time go back to 0 together: RunFrame subtracts one from the other, and
    // resetting one alone would give the first frame a wrong elapsed time.
    DXUTGetGlobalTimer()->Reset();
    state.time = 0.0;
    int exitCode = 0;
    for (;;) {
        // Checked before any message goes out: a program whose start-up failed and posted the quit
        // message must not be handed messages it has no modules for.
        if (PeekQuitMessage(&exitCode))
            break;
        DXUTPumpMessages();
        // Delivering messages may have posted the quit message or shut the device down, and
        // RunFrame uses the device without checking it.
        if (PeekQuitMessage(&exitCode) || !state.device)
            break;
        RunFrame();
        // The quit posted here is found at the top of the next pass: with a limit of 3, the third
        // frame is the last.
        if (state.options.quitAfterFrame > 0 && state.framesRun >= state.options.quitAfterFrame)
            PostQuitMessage(0);
        CapFrameRate();
    }
    return exitCode;
}

void DXUTAllowShortcutKeys(bool allowKeys) { GetDXUTState().allowShortcutKeys = allowKeys; }
bool DXUTGetShowSettingsDialog() { return GetDXUTState().showSettingsDialog; }

void DXUTSetShowSettingsDialog(bool show)
{
    DXUTState& state = GetDXUTState();
    // The toolkit hears of the change from hidden to shown; showing an open dialog again does not
    // call it.
    bool shown = show && !state.showSettingsDialog;
    state.showSettingsDialog = show;
    if (shown && state.toolkit.settingsDialogShown)
        state.toolkit.settingsDialogShown();
}

DXUTDeviceSettings DXUTGetDeviceSettings() { return GetDXUTState().settings; }
SIZE DXUTGetWindowedSize() { return SIZE{ GetDXUTState().windowedWidth, GetDXUTState().windowedHeight }; }
IDirect3DDevice9* DXUTGetD3DDevice() { return GetDXUTState().device; }
IDirect3D9* DXUTGetD3DObject() { return GetDXUTState().d3d; }
HWND DXUTGetHWND() { return reinterpret_cast<HWND>(GetDXUTState().window); }
// Points into the shared state, so what it shows changes with each device reset.
const D3DSURFACE_DESC* DXUTGetBackBufferSurfaceDesc() { return &GetDXUTState().backBuffer; }
double DXUTGetTime() { return GetDXUTState().time; }
float DXUTGetElapsedTime() { return GetDXUTState().elapsedTime; }
float DXUTGetFPS() { return GetDXUTState().fps; }
bool DXUTIsWindowed() { return GetDXUTState().settings.pp.Windowed != FALSE; }
bool DXUTGetShowMsgBoxOnError() { return GetDXUTState().showMsgBoxOnError; }
