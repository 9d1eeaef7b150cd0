// A busy single-player game run by the game's own loop (window, device, application, frame move and frame
// render with the heads-up display, minimap, particles, projectiles and outlines), with the frame cap off:
// past the logos into "Single Player" with the recording choice as it stands, then both players, the local one and the computer, kept at 200
// troops, 60 towers and 40 walls each, seen from the start view. After the armies are complete the next
// frames are timed one by one (VNH_BUSY_FRAMES, default 3000). Each resolution plays in a child process of
// its own, so that its peak resident memory is the game's alone. Figures: the frame median and 95th and
// 99th percentiles, the worst frame, VmHWM at the first and the last timed frame (in MB), draw calls per
// frame and per unit (troops, towers and walls of the game). Run under a display (xvfb-run).

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BusyArmies.h"
#include "core/App.h"
#include "core/Callback.h"
#include "d3d9/Direct3DDevice9.h"
#include "dxut/CDXUTDialogResourceManager.h"
#include "dxut/DXUTgui.h"
#include "framework/CDXUTTimer.h"
#include "framework/DXUT.h"
#include "framework/DXUTState.h"
#include "game/Values.h"
#include "net/TurnManager.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"
#include "win32/WinMessages.h"

namespace {

// Each player's share, troops sent four a player every turn until it is complete.
constexpr ArmyShare kShare = { 200, 60, 40, 4, 1 };
constexpr int kDefaultFrames = 3000;
constexpr int kMaxSetUpFrames = 20000;

// What a child reports through its pipe: the summary, then one frame time (ms) per timed frame.
struct Summary
{
    int frames = 0;            // 0: the game could not be set up
    double firstPeakMb = 0.0;  // VmHWM at the first timed frame
    double lastPeakMb = 0.0;   // at the last
    double drawsPerFrame = 0.0;
    double units = 0.0;        // troops, towers and walls, the mean over the timed frames
};

int TimedFrames()
{
    const char* frames = std::getenv("VNH_BUSY_FRAMES");
    return frames && std::atoi(frames) > 0 ? std::atoi(frames) : kDefaultFrames;
}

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

// One pass of the main loop as DXUTMainLoop runs it, without the frame cap.
void RunFrame(IDirect3DDevice9* device, double* time)
{
    DXUTPumpMessages();
    const double now = DXUTGetGlobalTimer()->GetTime();
    const float elapsed = float(now - *time);
    *time = now;
    OnFrameMove(device, now, elapsed);
    OnFrameRender(device, now, elapsed);
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

// A folder of the child's own with the run folder's archive and assets, and a folder for its recordings.
void EnterGameFolder()
{
    namespace fs = std::filesystem;
    const fs::path run = RunFolder();
    const fs::path folder = fs::temp_directory_path() / ("vnh-busy-" + std::to_string(getpid()));
    fs::create_directories(folder / "Assets" / "Recorded Games");
    fs::create_symlink(run / "vnh.dll", folder / "vnh.dll");
    for (const auto& entry : fs::directory_iterator(run / "Assets"))
        if (!fs::exists(folder / "Assets" / entry.path().filename()))
            fs::create_symlink(entry.path(), folder / "Assets" / entry.path().filename());
    fs::current_path(folder);
}

// The child: plays the game and writes its figures to fd.
void PlayBusyGame(int width, int height, int fd)
{
    const std::filesystem::path start = std::filesystem::current_path();
    EnterGameFolder();
    srand(1);
    BuildProjection();
    SetFrameworkCallbacks();
    DXUTInit(false, false, false);
    DXUTGetGlobalDialogResourceManager();
    DXUTCreateWindow(L"Vornhollow");
    Summary summary;
    std::vector<double> frameMs;
    if (DXUTCreateDevice(0, true, width, height, IsDeviceAcceptable, ModifyDeviceSettings) == S_OK) {
        g_app = App::Instance();
        for (const char* money : { "Red Money", "Blue Money" })
            Values::Instance()->Set(money, 1.0e9f);
        IDirect3DDevice9* device = DXUTGetD3DDevice();
        double time = 0.0;
        DXUTGetGlobalTimer()->Reset();
        RunFrame(device, &time);
        PressKey(VK_SPACE);
        PressKey(VK_SPACE);
        ClickButton(kSinglePlayer);
        ClickButton(kRecordOk);
        for (int frame = 0; frame < kMaxSetUpFrames && !g_gameLoaded; ++frame)
            RunFrame(device, &time);
        std::unique_ptr<BusyArmies> armies;
        if (g_gameLoaded) {
            armies = std::make_unique<BusyArmies>(g_app->m_players, kShare);
            u32 lastTurn = 0;
            bool built = armies->Build();
            for (int frame = 0; built && frame < kMaxSetUpFrames && !armies->Complete(); ++frame) {
                const u32 turn = TurnManager::Instance()->GetCurrentTurn();
                if (turn != lastTurn)
                    armies->TopUp(lastTurn = turn);
                RunFrame(device, &time);
            }
        }
        if (armies && armies->Complete()) {
            const int frames = TimedFrames();
            const UINT64 drawsBefore = device->DrawCalls();
            u32 lastTurn = TurnManager::Instance()->GetCurrentTurn();
            double units = 0.0;
            for (int frame = 0; frame < frames; ++frame) {
                const u32 turn = TurnManager::Instance()->GetCurrentTurn();
                if (turn != lastTurn)
                    armies->TopUp(lastTurn = turn);
                units += double(armies->Troops() + armies->Towers() + armies->Walls());
                const auto begin = std::chrono::steady_clock::now();
                RunFrame(device, &time);
                frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                                      .count());
                if (frame == 0)
                    summary.firstPeakMb = PeakResidentMegabytes();
            }
            summary.frames = frames;
            summary.lastPeakMb = PeakResidentMegabytes();
            summary.drawsPerFrame = double(device->DrawCalls() - drawsBefore) / frames;
            summary.units = units / frames;
        }
    }
    (void)!write(fd, &summary, sizeof summary);
    (void)!write(fd, frameMs.data(), frameMs.size() * sizeof(double));
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::current_path(), ignored);
    std::filesystem::current_path(start, ignored);
    _exit(0);   // the parent's benchmark library must not go on in the child
}

bool ReadAll(int fd, void* into, size_t bytes)
{
    char* at = static_cast<char*>(into);
    while (bytes > 0) {
        const ssize_t n = read(fd, at, bytes);
        if (n <= 0)
            return false;
        at += n;
        bytes -= size_t(n);
    }
    return true;
}

double Percentile(const std::vector<double>& sorted, double share)
{
    return sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))];
}

void BM_BusyGame(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            PlayBusyGame(width, height, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        Summary summary;
        std::vector<double> frameMs;
        bool read = ReadAll(pipeEnds[0], &summary, sizeof summary) && summary.frames > 0;
        if (read) {
            frameMs.resize(size_t(summary.frames));
            read = ReadAll(pipeEnds[0], frameMs.data(), frameMs.size() * sizeof(double));
        }
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);
        if (!read) {
            state.SkipWithError("the busy game could not be set up");
            return;
        }
        double total = 0.0;
        for (double ms : frameMs)
            total += ms;
        std::sort(frameMs.begin(), frameMs.end());
        state.SetIterationTime(total / 1000.0 / double(frameMs.size()));
        state.counters["median_ms"] = Percentile(frameMs, 0.5);
        state.counters["p95_ms"] = Percentile(frameMs, 0.95);
        state.counters["p99_ms"] = Percentile(frameMs, 0.99);
        state.counters["worst_ms"] = frameMs.back();
        state.counters["VmHWM_first_MB"] = summary.firstPeakMb;
        state.counters["VmHWM_last_MB"] = summary.lastPeakMb;
        state.counters["draws"] = summary.drawsPerFrame;
        state.counters["units"] = summary.units;
        state.counters["draws_per_unit"] = summary.drawsPerFrame / summary.units;
    }
}
BENCHMARK(BM_BusyGame)->ArgNames({ "width", "height" })->Args({ 1024, 768 })->Args({ 1280, 1024 })->Iterations(1)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

}
