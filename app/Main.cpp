// Program start: the window and device first, then the application object, then the frame loop.
#include "app/App.h"
#include "app/Callback.h"
#include "core/ErrorLog.h"
#include "dxut/CDXUTDialogResourceManager.h"

namespace {

// The framework, its window and its device; false, having said why, when the program cannot start.
bool StartFramework()
{
    SetFrameworkCallbacks();
    DXUTSetCursorSettings(true, true);
    if (FAILED(DXUTInit(true, true, true)))
        return false;
    // The toolkit's resource manager must follow the device from its creation on.
    DXUTGetGlobalDialogResourceManager();
    return SUCCEEDED(DXUTCreateWindow(L"Vornhollow", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT)) &&
           SUCCEEDED(DXUTCreateDevice(0, true, 1024, 768, IsDeviceAcceptable, ModifyDeviceSettings));
}

void StopFramework()
{
    delete CDXUTTimer::Instance();
    delete g_app;
    g_app = nullptr;
    g_gameLoaded = false;
    DXUTShutdown();
}

}  // namespace

// The exit code is the quit message's: 0 for a normal end, kFailureExitCode when the start or an error
// ended the program.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    SeedStartupRandom();
    BuildProjection();

    if (!StartFramework()) {
        StopFramework();
        return kFailureExitCode;
    }
    g_app = App::Instance();

    DXUTAllowShortcutKeys(false);
    const int exitCode = DXUTMainLoop(nullptr);
    StopFramework();
    return exitCode;
}
