// Program start: the window and device first, then the application object, then the frame loop.
#include "core/App.h"
#include "core/Callback.h"
#include "dxut/CDXUTDialogResourceManager.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    SeedStartupRandom();
    BuildProjection();

    SetFrameworkCallbacks();

    DXUTSetCursorSettings(true, true);
    DXUTInit(true, true, true);
    // The toolkit's resource manager must follow the device from its creation on.
    DXUTGetGlobalDialogResourceManager();
    DXUTCreateWindow(L"Vornhollow", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
    DXUTCreateDevice(0, true, 1024, 768, IsDeviceAcceptable, ModifyDeviceSettings);

    g_app = App::Instance();

    DXUTAllowShortcutKeys(false);
    DXUTMainLoop(nullptr);

    delete CDXUTTimer::Instance();
    delete g_app;
    g_app = nullptr;
    g_gameLoaded = false;
    DXUTShutdown();
    return 0;
}
