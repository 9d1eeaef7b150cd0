// Runs one machine of a network game as the game's own program runs it (window, device, application and
// frame loop), with the scripted player of ScriptedMachine at the interface. Test use only: the network-game
// test and benchmark start one of these per machine, each in a folder of its own.
#include "core/App.h"
#include "core/Callback.h"
#include "dxut/CDXUTDialogResourceManager.h"
#include "framework/CDXUTTimer.h"
#include "framework/DXUT.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/driver/DriverOptions.h"
#include "tests/net/driver/ScriptedMachine.h"

#include <cstdio>
#include <cstdlib>

namespace {

ScriptedMachine* g_machine = nullptr;

// The game's frame move, then the scripted player's look at what it did.
void CALLBACK DriverFrameMove(IDirect3DDevice9* device, double time, float elapsedSeconds)
{
    OnFrameMove(device, time, elapsedSeconds);
    if (g_machine)
        g_machine->AfterFrameMove();
}

}

int main(int argc, char** argv)
{
    DriverOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "driver: %s\n", error.c_str());
        return 1;
    }
    if (!std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);

    SeedStartupRandom();
    BuildProjection();
    SetFrameworkCallbacks();
    DXUTSetCallbackFrameMove(DriverFrameMove);
    DXUTInit(false, false, false);
    DXUTGetGlobalDialogResourceManager();
    DXUTCreateWindow(L"Vornhollow");
    if (DXUTCreateDevice(0, true, 1024, 768, IsDeviceAcceptable, ModifyDeviceSettings) != S_OK) {
        std::fprintf(stderr, "driver: no device\n");
        return 1;
    }
    g_app = App::Instance();
    if (options.firstPort)
        NetworkTestAccess::UsePorts(options.firstPort);

    ScriptedMachine machine(options);
    g_machine = &machine;
    DXUTAllowShortcutKeys(false);
    DXUTMainLoop(nullptr);
    g_machine = nullptr;

    delete CDXUTTimer::Instance();
    delete g_app;
    g_app = nullptr;
    g_gameLoaded = false;
    DXUTShutdown();
    return machine.GetExitCode();
}
