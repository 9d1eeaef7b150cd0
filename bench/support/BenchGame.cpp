/*
 * Drives the application from inside the process: window messages handed directly to the
 * framework's window procedure stand in for the player, and frames are stepped by hand through the
 * application's callbacks. Start must come first, since it sets the device that both frame methods
 * use without a check. Frame and Render share one stored timer reading, from which each takes its
 * elapsed time. The destructor takes down the interface, the application and the framework, in
 * that order, before it gives up the folder.
 */
#include "bench/support/BenchGame.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/support/BenchSupport.h"
#include "app/App.h"
#include "app/Callback.h"
#include "dxut/CDXUTDialogResourceManager.h"
#include "dxut/DXUTgui.h"
#include "framework/CDXUTTimer.h"
#include "framework/DXUT.h"
#include "framework/DXUTState.h"
#include "scene/ObjectType.h"
#include "game/Values.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"
#include "win32/WinMessages.h"

namespace {

// Bounds the wait in Start, so a load that never completes ends in false instead of a hang.
constexpr int kMaxLoadingFrames = 20000;

void Deliver(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DXUTStaticWndProc(DXUTGetHWND(), message, wParam, lParam);
}

void PressKey(UINT vk)
{
    Deliver(WM_KEYDOWN, vk);
    Deliver(WM_KEYUP, vk);
}

// A press of a button of the current screen, in its middle.
void ClickButton(int id)
{
    // A missing button sends nothing and reports nothing; Start then shows the failure only by
    // running out of loading frames.
    UIState* ui = UIState::Instance();
    const CDXUTControl* control = ui->GetControl(id, DXUT_CONTROL_BUTTON);
    if (!control)
        return;
    const LPARAM at = MAKELPARAM(ui->hud.m_x + control->m_x + control->m_width / 2,
                                 ui->hud.m_y + control->m_y + control->m_height / 2);
    Deliver(WM_MOUSEMOVE, 0, at);
    Deliver(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Deliver(WM_LBUTTONUP, 0, at);
}

// Both ranges are half-open and lean on the order of the object type values; the last one runs
// kColourCount types on from kObjectThirdGrader.
bool IsUnit(int type)
{
    return (type >= kObjectAttackTower && type < kObjectBully) ||
           (type >= kObjectFirstGrader && type < kObjectThirdGrader + kColourCount);
}

}

void BenchGame::EnterFolder()
{
    namespace fs = std::filesystem;
    const fs::path run = RunFolder();
    m_start = fs::current_path();
    m_folder = fs::temp_directory_path() / ("vnh-bench-game-" + std::to_string(getpid()));
    fs::create_directories(m_folder / "Assets" / "Recorded Games");
    fs::create_symlink(run / "vnh.dll", m_folder / "vnh.dll");
    // "Recorded Games" already exists here as a real folder, so the loop skips the run folder's
    // entry of that name and recordings stay out of it.
    for (const auto& entry : fs::directory_iterator(run / "Assets"))
        if (!fs::exists(m_folder / "Assets" / entry.path().filename()))
            fs::create_symlink(entry.path(), m_folder / "Assets" / entry.path().filename());
    fs::current_path(m_folder);
}

bool BenchGame::Start(int width, int height)
{
    EnterFolder();
    // A fixed seed makes rand() give the same sequence in each run.
    srand(1);
    BuildProjection();
    SetFrameworkCallbacks();
    DXUTInit(false, false, false);
    DXUTGetGlobalDialogResourceManager();
    DXUTCreateWindow(L"Vornhollow");
    if (DXUTCreateDevice(0, true, width, height, IsDeviceAcceptable, ModifyDeviceSettings) != S_OK)
        return false;
    g_app = App::Instance();
    // Money without end, so that every tower and wall a benchmark asks for is built.
    for (const char* money : { "Red Money", "Blue Money" })
        Values::Instance()->Set(money, 1.0e9f);
    m_device = DXUTGetD3DDevice();
    DXUTGetGlobalTimer()->Reset();
    Frame();
    PressKey(VK_SPACE);
    PressKey(VK_SPACE);
    ClickButton(kSinglePlayer);
    ClickButton(kRecordOk);
    for (int frame = 0; frame < kMaxLoadingFrames && !g_gameLoaded; ++frame)
        Frame();
    return g_gameLoaded;
}

void BenchGame::Frame()
{
    DXUTPumpMessages();
    const double now = DXUTGetGlobalTimer()->GetTime();
    const float elapsed = float(now - m_time);
    m_time = now;
    OnFrameMove(m_device, now, elapsed);
    OnFrameRender(m_device, now, elapsed);
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
}

void BenchGame::Render()
{
    const double now = DXUTGetGlobalTimer()->GetTime();
    OnFrameRender(m_device, now, float(now - m_time));
    // Moving the reading on keeps time spent here out of the next Frame's elapsed time, so the
    // world does not jump.
    m_time = now;
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
}

int BenchGame::UnitsInView()
{
    if (!Graphics::Exists())
        return 0;
    Graphics* graphics = Graphics::Instance();
    int inView = 0;
    for (const Object3D* object : graphics->GetRenderSet())
        inView += IsUnit(object->GetType()) && !graphics->GetCamera().IsCulled(object);
    return inView;
}

BenchGame::~BenchGame()
{
    if (UIState::Exists())
        delete UIState::Instance();
    if (App::Exists())
        delete App::Instance();
    g_app = nullptr;
    g_gameLoaded = false;
    DXUTShutdown();
    std::error_code ignored;
    // Leaves the folder before deleting it; the error_code overloads keep a file system failure
    // from throwing out of the destructor.
    std::filesystem::current_path(m_start, ignored);
    std::filesystem::remove_all(m_folder, ignored);
}
