// One frame of a busy game at 1024 × 768 as the game draws it: the loaded single-player game (its map and
// objects) with the heads-up display, the minimap and the texts, and on top 200 troops, 60 towers and 40 walls,
// 40 projectiles in the air and 60 dust clouds, in two arrangements: all of them on the cells the start view
// shows (the worst case: everything drawn), and spread evenly over the whole map's open cells, as a game
// spreads them along its routes (only what the start view shows is drawn). The world stands still: the frames
// are drawn without the frame move, and the dust clouds that end are started again. Run under a display
// (xvfb-run). The figures: the calling thread's CPU time of a frame's drawing (the CPU column), and for whole
// frames with the swap the frames per second, the wall time of a frame (frame_ms) and the CPU time of the whole
// process per frame, the rasteriser's threads included (cpu_ms); draw calls per frame and per unit in view.
// LP_NUM_THREADS=0 keeps llvmpipe's rasterising on the calling thread.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "bench/support/BenchGame.h"
#include "app/Callback.h"
#include "d3d9/Direct3DDevice9.h"
#include "framework/DXUT.h"
#include "scene/ObjectType.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "scene/Terrain.h"

namespace {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
constexpr int kTroops = 200;
constexpr int kTowers = 60;
constexpr int kWalls = 40;
constexpr int kProjectiles = 40;
constexpr int kDustClouds = 60;
constexpr float kProjectileHeight = 1.5f;   // above the ground, as a shot flies

enum Arrangement { kInView, kOverTheMap };

// The frame's drawing as the game's render callback does it, with the dust clouds kept at their number.
void RenderPass(IDirect3DDevice9* device, const std::vector<std::pair<u32, u32>>& dustCells)
{
    Graphics* graphics = Graphics::Instance();
    Terrain* terrain = graphics->GetTerrain();
    for (size_t i = graphics->GetEmitters().size(); i < dustCells.size(); ++i) {
        const auto [column, row] = dustCells[i];
        const float x = terrain->CellCenter(int(column)), z = terrain->FlippedCellCenter(int(row));
        graphics->SpawnDust(x, terrain->GetHeight(x, z), z);
    }
    OnFrameRender(device, 0.0, 1.0f / 60.0f);
}

// Seconds on the clock: the process's CPU time on all its threads, or the wall clock.
double ClockSeconds(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The game and the busy scene, started once.
struct BusyScene
{
    BenchGame game;
    IDirect3DDevice9* device = nullptr;
    bool ready = false;
    int arrangement = -1;
    std::vector<Object3D*> units;   // what Arrange placed, to be taken away by the next arrangement
    std::vector<std::pair<u32, u32>> dustCells;   // where the dust clouds rise
    int unitsInView = 0;            // troops, towers and walls the start view touches

    BusyScene()
    {
        if (!game.Start(kWindowWidth, kWindowHeight))
            return;
        device = game.Device();   // the game put its camera at the start view
        ready = true;
    }

    // Takes away what the last arrangement placed and places it anew; the first frame after it builds the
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
        const std::vector<std::pair<u32, u32>> open = OpenCells(graphics, wanted == kInView);
        PlaceUnits(graphics, open);
        PlaceProjectiles(graphics, open);
        dustCells = EvenlySpaced(open, kDustClouds);
        unitsInView = BenchGame::UnitsInView();
        arrangement = wanted;
        RenderPass(device, dustCells);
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

    // count cells spread evenly over the list, some more than once when it is shorter.
    static std::vector<std::pair<u32, u32>> EvenlySpaced(const std::vector<std::pair<u32, u32>>& cells, size_t count)
    {
        std::vector<std::pair<u32, u32>> picked;
        for (size_t i = 0; i < count && !cells.empty(); ++i)
            picked.push_back(cells[i * cells.size() / count]);
        return picked;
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
            }
        };
        place(kTowers, kObjectAttackTower, 3 * kColourCount);
        place(kWalls, kObjectWall, kColourCount);
        place(kTroops, kObjectFirstGrader, 3 * kColourCount);
    }

    // Shots in the air over cells of the list; without the frame move they hang there for good.
    void PlaceProjectiles(Graphics* graphics, const std::vector<std::pair<u32, u32>>& open)
    {
        const Terrain* terrain = graphics->GetTerrain();
        for (const auto& [column, row] : EvenlySpaced(open, kProjectiles)) {
            const float x = terrain->CellCenter(int(column)), z = terrain->FlippedCellCenter(int(row));
            Object3D* shot = nullptr;
            graphics->CreateObject(x, terrain->GetHeight(x, z) + kProjectileHeight, z, kObjectProjectile, false, &shot,
                                   0);
            if (shot)
                units.push_back(shot);
        }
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
    const UINT64 drawsBefore = scene.device->DrawCalls();
    for (auto _ : state)
        RenderPass(scene.device, scene.dustCells);
    const double draws = double(scene.device->DrawCalls() - drawsBefore) / double(state.iterations());
    state.counters["objects"] = double(Graphics::Instance()->GetRenderSet().size());
    state.counters["units_in_view"] = double(scene.unitsInView);
    state.counters["draws"] = draws;
    state.counters["draws_per_unit_in_view"] = draws / std::max(1, scene.unitsInView);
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
        RenderPass(scene.device, scene.dustCells);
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
