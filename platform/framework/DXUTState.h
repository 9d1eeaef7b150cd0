#pragma once
// The framework's one state record, shared by its source files; the game never sees it.

#include <memory>

#include <SDL.h>

#include "framework/CommandLineOptions.h"
#include "framework/DXUT.h"
#include "framework/MessageTranslator.h"

struct DXUTState {
    LPDXUTCALLBACKDEVICECREATED deviceCreated = nullptr;
    LPDXUTCALLBACKDEVICERESET deviceReset = nullptr;
    LPDXUTCALLBACKDEVICELOST deviceLost = nullptr;
    LPDXUTCALLBACKDEVICEDESTROYED deviceDestroyed = nullptr;
    LPDXUTCALLBACKMSGPROC msgProc = nullptr;
    LPDXUTCALLBACKKEYBOARD keyboard = nullptr;
    LPDXUTCALLBACKFRAMERENDER frameRender = nullptr;
    LPDXUTCALLBACKFRAMEMOVE frameMove = nullptr;
    DXUTToolkitCallbacks toolkit = {};

    CommandLineOptions options;
    bool handleDefaultHotkeys = true;
    bool showMsgBoxOnError = true;
    bool showCursor = true;
    bool clipCursorWhenFullScreen = true;
    bool allowShortcutKeys = true;
    bool showSettingsDialog = false;

    SDL_Window* window = nullptr;
    std::unique_ptr<MessageTranslator> translator;
    int windowedWidth = kDefaultWindowWidth;   // the size to return to from full screen
    int windowedHeight = kDefaultWindowHeight;
    int windowX = CW_USEDEFAULT;   // the window's place when windowed; CW_USEDEFAULT centres it on its screen
    int windowY = CW_USEDEFAULT;

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    DXUTDeviceSettings settings = {};
    D3DSURFACE_DESC backBuffer = {};
    bool deviceObjectsCreated = false;   // device-created ran and device-destroyed has not
    bool deviceObjectsReset = false;     // device-reset ran and device-lost has not

    double time = 0.0;
    float elapsedTime = 0.0f;
    float fps = 0.0f;
    int framesRun = 0;   // frames of the current main loop, for -quitafterframe
    LONGLONG frameStart = 0;   // counter value at the start of the previous frame, for the frame cap
    double fpsCountStart = 0.0;
    int fpsFramesCounted = 0;
    int modalDepth = 0;  // message boxes open; the game's callbacks wait while one is
};

// Returns the framework's state.
DXUTState& GetDXUTState();

// Calls the program's and the toolkit's device-lost callbacks, program first, if reset callbacks ran.
void DXUTCallDeviceLost();

// Calls the toolkit's and then the program's device-reset callbacks; a failure is traced and returned.
HRESULT DXUTCallDeviceReset();

// Resets the device to a back buffer of width × height, windowed or not, inside lost and reset callbacks.
HRESULT DXUTResetDevice(int width, int height, bool windowed);

// The bounds of the screen the window is on (the first when that is unknown); false when SDL knows none.
bool DXUTScreenBounds(SDL_Rect* screen);

// Puts the window, at its present size, where it belongs: at the place asked for, centred on its screen on
// each axis without one.
void DXUTPlaceWindow();

// Delivers every pending SDL event to the window procedure as messages.
void DXUTPumpMessages();
