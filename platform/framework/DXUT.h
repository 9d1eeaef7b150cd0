#pragma once
// The sample framework's services over SDL: the program's callbacks, the window, the device and its life
// cycle, the main loop, the command line and the queries the game makes. One window, one device.

#include "d3d9/D3D9Constants.h"
#include "d3d9/D3D9Structs.h"
#include "win32/WinMessages.h"

#include "framework/CDXUTTimer.h"
#include "framework/CGrowableArray.h"
#include "framework/DXUTMisc.h"

class IDirect3D9;
class IDirect3DDevice9;

// What the framework creates a device with; the device-settings callback may change it.
struct DXUTDeviceSettings {
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    D3DFORMAT AdapterFormat;
    DWORD BehaviorFlags;
    D3DPRESENT_PARAMETERS pp;
};

typedef bool(CALLBACK* LPDXUTCALLBACKISDEVICEACCEPTABLE)(const D3DCAPS9* caps, D3DFORMAT adapterFormat,
                                                          D3DFORMAT backBufferFormat, bool windowed);
typedef void(CALLBACK* LPDXUTCALLBACKMODIFYDEVICESETTINGS)(DXUTDeviceSettings* settings, const D3DCAPS9* caps);
typedef HRESULT(CALLBACK* LPDXUTCALLBACKDEVICECREATED)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
typedef HRESULT(CALLBACK* LPDXUTCALLBACKDEVICERESET)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
typedef void(CALLBACK* LPDXUTCALLBACKDEVICELOST)();
typedef void(CALLBACK* LPDXUTCALLBACKDEVICEDESTROYED)();
typedef void(CALLBACK* LPDXUTCALLBACKFRAMEMOVE)(IDirect3DDevice9* device, double time, float elapsedTime);
typedef void(CALLBACK* LPDXUTCALLBACKFRAMERENDER)(IDirect3DDevice9* device, double time, float elapsedTime);
typedef void(CALLBACK* LPDXUTCALLBACKKEYBOARD)(UINT virtualKey, bool keyDown, bool altDown);
typedef LRESULT(CALLBACK* LPDXUTCALLBACKMSGPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  bool* noFurtherProcessing);

// The GUI toolkit's part in the framework: its resource manager follows the device, resource manager first
// on create and reset and last on lost and destroy, and its input-method hook sees every message first
// (true: consumed). While the settings dialog is shown, it is drawn in a scene of its own after the
// program's frame render and takes the messages in the program's place (true: consumed); it is told when
// it is shown, to read the device's settings afresh. Any member may be null.
struct DXUTToolkitCallbacks {
    LPDXUTCALLBACKDEVICECREATED deviceCreated;
    LPDXUTCALLBACKDEVICERESET deviceReset;
    LPDXUTCALLBACKDEVICELOST deviceLost;
    LPDXUTCALLBACKDEVICEDESTROYED deviceDestroyed;
    bool (*staticMsgProc)(UINT message, WPARAM wParam, LPARAM lParam);
    void (*settingsDialogShown)() = nullptr;
    void (*settingsDialogRender)(IDirect3DDevice9* device, float elapsedTime) = nullptr;
    bool (*settingsDialogMsgProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
};

// The frame rate the main loop never exceeds, whether or not the driver honours vsync.
const int kMaxFramesPerSecond = 60;

// The window size used until a device asks for another.
const int kDefaultWindowWidth = 640;
const int kDefaultWindowHeight = 480;

// Registers the program's callbacks; null leaves that event unhandled.
void DXUTSetCallbackDeviceCreated(LPDXUTCALLBACKDEVICECREATED callback);
void DXUTSetCallbackDeviceReset(LPDXUTCALLBACKDEVICERESET callback);
void DXUTSetCallbackDeviceLost(LPDXUTCALLBACKDEVICELOST callback);
void DXUTSetCallbackDeviceDestroyed(LPDXUTCALLBACKDEVICEDESTROYED callback);
void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC callback);
void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD callback);
void DXUTSetCallbackFrameRender(LPDXUTCALLBACKFRAMERENDER callback);
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE callback);

// Registers the GUI toolkit's device callbacks and message hook (the platform knows no toolkit of its own).
void DXUTSetToolkitCallbacks(const DXUTToolkitCallbacks& callbacks);

// Shows or hides the cursor, and confines it to the window while in full screen.
void DXUTSetCursorSettings(bool showCursor, bool clipCursorWhenFullScreen);

// Starts the framework: reads the command line (the process's, then extraCommandLine) when asked, takes the
// global timer, starts SDL's video. Alt+Enter and Escape act when handleDefaultHotkeys is set; traced errors
// show boxes when showMsgBoxOnError is set and "-noerrormsgboxes" is not given.
HRESULT DXUTInit(bool parseCommandLine = true, bool handleDefaultHotkeys = true, bool showMsgBoxOnError = true,
                 const WCHAR* extraCommandLine = nullptr);

// Creates the (hidden) window; x and y place it unless CW_USEDEFAULT or -startx/-starty say otherwise.
HRESULT DXUTCreateWindow(const WCHAR* title = L"Direct3D Window", HINSTANCE instance = nullptr,
                         HICON icon = nullptr, HMENU menu = nullptr, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT);

// Creates the device for the window (creating a window first when there is none) with a back buffer of
// width × height, unless the command line says otherwise, then calls device-created and device-reset
// (the toolkit's before the program's) before returning. A failure is traced and returned, and leaves no
// device, so that the main loop returns at once.
HRESULT DXUTCreateDevice(UINT adapter = 0, bool windowed = true, int width = 640, int height = 480,
                         LPDXUTCALLBACKISDEVICEACCEPTABLE isAcceptable = nullptr,
                         LPDXUTCALLBACKMODIFYDEVICESETTINGS modifySettings = nullptr);

// Runs frames (frame move, frame render, present) and delivers the window's messages until the quit message,
// whose exit code it returns; a quit posted before the call ends it before any frame or message.
int DXUTMainLoop(HACCEL accelerators = nullptr);

// Lost and destroyed callbacks (the program's, then the toolkit's), then the device and the window go.
// The global timer is left alone: the program may have deleted it already.
void DXUTShutdown(int exitCode = 0);

// Switches between the window and desktop full screen; the device is reset (lost, reset callbacks) before
// this returns, so the new back-buffer size can be read at once.
HRESULT DXUTToggleFullScreen();

// Keeps the Windows shortcut keys' setting; the layer has no system shortcuts to pass on.
void DXUTAllowShortcutKeys(bool allowKeys);

// The settings dialog's shown flag; the dialog itself belongs to the toolkit, which hears when it is shown.
bool DXUTGetShowSettingsDialog();
void DXUTSetShowSettingsDialog(bool show);

// Returns the settings the device was created or last reset with (zeroed without a device).
DXUTDeviceSettings DXUTGetDeviceSettings();

// Returns the window's client size in windowed mode: the current one, or the one full screen returns to.
SIZE DXUTGetWindowedSize();

// Resets the device to the windowed flag, back-buffer size and presentation interval of settings (full screen
// takes the desktop's size whatever it asks), inside the lost and reset callbacks, before it returns.
// E_INVALIDARG, with nothing reset, for null settings and for a window without a width or height.
HRESULT DXUTChangeDeviceSettings(const DXUTDeviceSettings* settings);

// Returns the device, or null before creation, after a failed creation and after shutdown.
IDirect3DDevice9* DXUTGetD3DDevice();

// Returns the Direct3D object that made the device, or null.
IDirect3D9* DXUTGetD3DObject();

// Returns the window, or null.
HWND DXUTGetHWND();

// Returns the back buffer's description (width and height 0 without a device).
const D3DSURFACE_DESC* DXUTGetBackBufferSurfaceDesc();

// Returns the time passed to the latest frame callbacks, in seconds.
double DXUTGetTime();

// Returns the elapsed time passed to the latest frame callbacks, in seconds.
float DXUTGetElapsedTime();

// Returns the frames per second over the last whole second.
float DXUTGetFPS();

// Returns true while the device renders into a window rather than the whole screen.
bool DXUTIsWindowed();

// Returns whether traced errors show message boxes (DXUTInit's flag and "-noerrormsgboxes").
bool DXUTGetShowMsgBoxOnError();

// Delivers one message to the framework's window procedure: the toolkit's hook, the program's message
// callback, then the framework's own handling unless the program said no further processing.
LRESULT DXUTStaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
