// One scene pass of a busy 128 × 128 game at 1024 × 768: the real map with its objects, 200 troops, 60 towers
// and 40 walls, in two arrangements: all of them on the cells the start view shows (the worst case: everything
// drawn), and spread evenly over the whole map's open cells, as a game spreads them along its routes (only what
// the start view shows is drawn). Run under a display (xvfb-run). The figures: the calling thread's CPU time of
// a pass (the CPU column), and for whole frames with the swap the frames per second, the wall time of a frame
// (frame_ms) and the CPU time of the whole process per frame, the rasteriser's threads included (cpu_ms).
// LP_NUM_THREADS=0 keeps llvmpipe's rasterising on the calling thread.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/Callback.h"
#include "core/ResourceArchive.h"
#include "d3d9/D3D9Window.h"
#include "d3d9/d3d9.h"
#include "game/ObjectType.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"

namespace {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
constexpr int kTroops = 200;
constexpr int kTowers = 60;
constexpr int kWalls = 40;
constexpr float kFrameSeconds = 1.0f / 60.0f;

enum Arrangement { kInView, kOverTheMap };

void RenderPass(IDirect3DDevice9* device)
{
    device->BeginScene();
    Graphics::Instance()->Render(kFrameSeconds);
    device->EndScene();
}

// Seconds on the clock: the process's CPU time on all its threads, or the wall clock.
double ClockSeconds(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The window, device and renderer of the busy scene, made once.
struct BusyScene
{
    SDL_Window* window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    bool ready = false;
    int arrangement = -1;
    std::vector<Object3D*> units;   // what Arrange placed, to be taken away by the next arrangement
    int unitsInView = 0;            // of those, the ones on cells the start view shows
    std::filesystem::path folder;   // the working folder, with LOG.html and a link to the run folder's Assets

    BusyScene()
    {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / ("vnh-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        if (!fs::exists(folder / "Assets"))
            fs::create_directory_symlink(RunFolder() / "Assets", folder / "Assets");
        fs::current_path(folder);
        if (!CreateWindowedDevice("scene bench", kWindowWidth, kWindowHeight, &window, &d3d, &device))
            return;
        const std::string archive = (RunFolder() / "vnh.dll").string();
        if (!ResourceArchive::Instance()->Open(archive.c_str()))
            return;
        BuildProjection();
        Graphics* graphics = Graphics::Instance();
        graphics->Init(device);
        graphics->GetCamera().SetStartView();
        graphics->GetCamera().Update();
        device->SetTransform(D3DTS_VIEW, &graphics->GetCamera().GetViewMatrix());
        ready = World::Instance()->LoadMap(2);
        graphics->FillQuadTrees();   // the map's objects, as the game's last loading step files them
    }

    // Takes away the units of the last arrangement and places them anew; the first frame after it builds the
    // rasteriser's shader variants and fills its caches, so it stays out of the figures.
    void Arrange(int wanted)
    {
        if (wanted == arrangement)
            return;
        Graphics* graphics = Graphics::Instance();
        for (Object3D* unit : units)
            unit->Kill();
        graphics->RemoveDeadObjects();
        units.clear();
        unitsInView = 0;
        PlaceUnits(graphics, OpenCells(graphics, wanted == kInView));
        arrangement = wanted;
        RenderPass(device);
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    static bool InView(Graphics* graphics, u32 x, u32 y)
    {
        const Terrain* terrain = graphics->GetTerrain();
        return graphics->GetCamera().SphereInFrustum(terrain->CellCenter(int(x)), 0.0f,
                                                     terrain->FlippedCellCenter(int(y)), 0.5f);
    }

    // The open cells of the map, or only those the start view shows, from the camera's corner on.
    static std::vector<std::pair<u32, u32>> OpenCells(Graphics* graphics, bool inViewOnly)
    {
        World* world = World::Instance();
        std::vector<std::pair<u32, u32>> open;
        for (u32 y = world->GetHeight(); y-- > 0;)
            for (u32 x = world->GetWidth(); x-- > 0;)
                if (!world->GetCells()[y][x].blocked && (!inViewOnly || InView(graphics, x, y)))
                    open.push_back({ x, y });
        return open;
    }

    // Troops, towers and walls of every colour on evenly spaced cells of the list.
    void PlaceUnits(Graphics* graphics, const std::vector<std::pair<u32, u32>>& open)
    {
        const size_t total = kTowers + kWalls + kTroops;
        const size_t step = std::max<size_t>(1, open.size() / total);
        size_t next = 0;
        auto place = [&](int count, int firstType, int groupSize) {
            for (int i = 0; i < count && next < open.size(); ++i, next += step) {
                Object3D* object = nullptr;
                graphics->CreateObjectOnCell(open[next].first, open[next].second, firstType + i % groupSize, false,
                                             &object, 5000 + u32(i % kColourCount));
                if (object)
                    units.push_back(object);
                unitsInView += InView(graphics, open[next].first, open[next].second);
            }
        };
        place(kTowers, kObjectAttackTower, 3 * kColourCount);
        place(kWalls, kObjectWall, kColourCount);
        place(kTroops, kObjectFirstGrader, 3 * kColourCount);
    }

    ~BusyScene()
    {
        if (Graphics::Exists())
            delete Graphics::Instance();
        if (World::Exists())
            delete World::Instance();
        ReleaseWindowedDevice(&window, &d3d, &device);
        std::filesystem::remove_all(folder);
    }
};

BusyScene& Scene()
{
    static BusyScene scene;
    return scene;
}

// CPU time of the scene pass alone.
void BM_ScenePass(benchmark::State& state)
{
    BusyScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("no device, archive or map");
        return;
    }
    scene.Arrange(int(state.range(0)));
    for (auto _ : state)
        RenderPass(scene.device);
    state.counters["objects"] = double(Graphics::Instance()->GetRenderSet().size());
    state.counters["units_in_view"] = double(scene.unitsInView);
}
BENCHMARK(BM_ScenePass)->ArgName("over_the_map")->Arg(kInView)->Arg(kOverTheMap)->Unit(benchmark::kMillisecond);

// Whole frames: the pass and the swap, which waits for the rasteriser to finish.
void BM_SceneFrame(benchmark::State& state)
{
    BusyScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("no device, archive or map");
        return;
    }
    scene.Arrange(int(state.range(0)));
    const double cpuStart = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID), wallStart = ClockSeconds(CLOCK_MONOTONIC);
    for (auto _ : state) {
        RenderPass(scene.device);
        scene.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["frame_ms"] = (ClockSeconds(CLOCK_MONOTONIC) - wallStart) * 1e3 / frames;
    state.counters["cpu_ms"] = (ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) * 1e3 / frames;
}
BENCHMARK(BM_SceneFrame)->ArgName("over_the_map")->Arg(kInView)->Arg(kOverTheMap)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}
