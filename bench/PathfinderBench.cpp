// The pathfinders against the design's list-based searches, on a 128-cell map: a route across the map, a
// search to a walled-in goal that opens every reachable cell (the A* search's worst case), and a map split in
// two by a wall from edge to edge, on which the bidirectional search opens the whole of one half before it
// knows that there is no path (its worst case).

#include "core/ResourceArchive.h"
#include "game/BidiPathfinder.h"
#include "game/Pathfinder.h"
#include "game/World.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/ReferenceSearch.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Cells along each side of the square map; the coordinates used below must stay under it.
const u32 kSide = 128;

const u32 kSplitColumn = kSide / 2;

// Scattered cones.
std::vector<std::string> ConeRows()
{
    std::mt19937 random(5);
    std::vector<std::string> rows(kSide, std::string(kSide, '0'));
    for (std::string& row : rows)
        for (char& c : row)
            if (random() % 100 < 15)
                c = '1';
    return rows;
}

// The cones with a walled-in cell at (100, 30).
void LoadBenchMap(FakeScene&)
{
    std::vector<std::string> rows = ConeRows();
    for (int y = 29; y <= 31; ++y)
        for (int x = 99; x <= 101; ++x)
            rows[y][x] = x == 100 && y == 30 ? '0' : '1';
    LoadTestMap(kSide, rows);
}

// The cones with a wall down the middle column, top to bottom.
void LoadSplitMap(FakeScene&)
{
    std::vector<std::string> rows = ConeRows();
    for (std::string& row : rows)
        row[kSplitColumn] = '1';
    LoadTestMap(kSide, rows);
}

void AStarRoute(benchmark::State& state)
{
    // The scene is made before the map is loaded, and both stay outside the timed loop.
    FakeScene scene(kSide);
    LoadBenchMap(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(Pathfinder::Instance()->FindPath(6, 6, 121, 121));
}
BENCHMARK(AStarRoute)->Unit(benchmark::kMillisecond);

// The goal cell is open but its neighbours are not, so the search ends only when it has nothing
// left to open.
void AStarUnreachable(benchmark::State& state)
{
    FakeScene scene(kSide);
    LoadBenchMap(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(Pathfinder::Instance()->FindPath(6, 6, 100, 30));
}
BENCHMARK(AStarUnreachable)->Unit(benchmark::kMillisecond);

void BidiRoute(benchmark::State& state)
{
    FakeScene scene(kSide);
    LoadBenchMap(scene);
    for (auto _ : state) {
        PathNode* goal = BidiPathfinder::Instance()->FindPath(6, 6, 121, 121);
        // The chain is freed in each pass, so its cost is part of the measured time.
        FreeNodeChain(ChainStart(goal));
    }
}
BENCHMARK(BidiRoute)->Unit(benchmark::kMillisecond);

void BidiSplit(benchmark::State& state)
{
    FakeScene scene(kSide);
    LoadSplitMap(scene);
    for (auto _ : state)
        if (PathNode* goal = BidiPathfinder::Instance()->FindPath(6, 6, 121, 121)) {
            FreeNodeChain(ChainStart(goal));
            state.SkipWithError("a path through the wall");
            return;
        }
}
BENCHMARK(BidiSplit)->Unit(benchmark::kMillisecond);

void ReferenceAStarUnreachable(benchmark::State& state)
{
    FakeScene scene(kSide);
    LoadBenchMap(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReferenceAStar(6, 6, 100, 30));
}
// The number of passes is fixed at two here, not chosen by the library.
BENCHMARK(ReferenceAStarUnreachable)->Unit(benchmark::kMillisecond)->Iterations(2);

void ReferenceBidiRoute(benchmark::State& state)
{
    FakeScene scene(kSide);
    LoadBenchMap(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReferenceBidi(6, 6, 121, 121));
}
BENCHMARK(ReferenceBidiRoute)->Unit(benchmark::kMillisecond)->Iterations(2);

void ReferenceBidiSplit(benchmark::State& state)
{
    FakeScene scene(kSide);
    LoadSplitMap(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReferenceBidi(6, 6, 121, 121));
}
BENCHMARK(ReferenceBidiSplit)->Unit(benchmark::kMillisecond)->Iterations(2);

}
