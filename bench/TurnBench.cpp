// One executed turn of a busy four-player game on the real 128 × 128 map, without a window: 400 troops on
// their routes (topped up as they finish or fall), 120 towers and 80 walls beside the routes, and the four
// bullies walking.
// The figure is the time of the players' turn updates, their pruning and the renderer's removal of the dead.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ResourceArchive.h"
#include "game/BuildTowerData.h"
#include "game/BuildWallData.h"
#include "game/Bully.h"
#include "game/BullyCommandData.h"
#include "game/HumanPlayer.h"
#include "game/ObjectType.h"
#include "game/SendTroopData.h"
#include "game/Unit.h"
#include "game/UnitGraphicsLink.h"
#include "game/Values.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/GraphicsLink.h"
#include "scene/GraphicsWorldScene.h"
#include "scene/Terrain.h"

namespace {

constexpr u32 kSide = 128;
constexpr size_t kTroopsPerPlayer = 100;
constexpr size_t kTowersPerPlayer = 30;
constexpr size_t kWallsPerPlayer = 20;
constexpr float kTurnSeconds = 0.03f;
// A send is due on every third turn, which makes 200 chances per player: the 100th comes at turn
// 300, and the remaining turns let the numbers settle.
constexpr int kWarmUpTurns = 600;

// The environment variable wins when set. Otherwise the program's own path loses its file name and
// folder: /work/build/TurnBench gives /work/run. The link is Linux's, and read_symlink throws if
// it cannot be read.
std::filesystem::path RunFolder()
{
    if (const char* folder = std::getenv("VNH_RUN_DIR"))
        return folder;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "run";
}

// The event is freed once Trigger returns, so a handler must not keep the pointer. Build reads the
// tower and wall counts again after each call and relies on the handlers having run by then.
void Dispatch(EventType type, EventData* data)
{
    Event* e = new Event(type, data, 0);
    EventManager::Instance()->Trigger(e);
    Event::Free(e);
}

void SendTroop(u32 player, u32 turn)
{
    static const s32 kKinds[] = { kObjectFirstGrader, kObjectSecondGrader, kObjectThirdGrader };
    SendTroopData* data = new SendTroopData;
    data->playerId = player;
    data->troopKind = kKinds[turn % 3];
    Dispatch(Events::SendTroop, data);
}

// Towers and walls keep this many cells from the routes, so that they do not close them.
constexpr s32 kRouteMargin = 2;

// Checks the 5 × 5 square around the cell. Cells beyond the map's edge are skipped, so a corner
// cell is judged by the 9 that exist. The marks come from MarkPathCells, which must have run
// first.
bool FarFromRoutes(s32 x, s32 y)
{
    World* world = World::Instance();
    for (s32 dy = -kRouteMargin; dy <= kRouteMargin; ++dy)
        for (s32 dx = -kRouteMargin; dx <= kRouteMargin; ++dx) {
            const s32 cx = x + dx, cy = y + dy;
            if (cx < 0 || cy < 0 || cx >= s32(kSide) || cy >= s32(kSide))
                continue;
            if (world->GetCells()[cy][cx].marks & kMarkRoutes)
                return false;
        }
    return true;
}

// The busy game, made once for the program.
struct BusyGame
{
    // Two orders matter here: the handlers must be registered before the first Dispatch, and the
    // routes marked before Build, which would otherwise take route cells for free ones.
    BusyGame()
    {
        const std::filesystem::path archive = RunFolder() / "vnh.dll";
        ResourceArchive::Instance()->Open(archive.string().c_str());
        Values* values = Values::Instance();
        values->Load("defaultvalues.vnv");
        for (const char* money : { "Red Money", "Blue Money", "Green Money", "Yellow Money" })
            values->Set(money, 1.0e9f);
        Terrain::Instance()->nCellsPerSide = kSide;
        Terrain::Instance()->fCellSize = 1.0f;
        Graphics::Instance();
        // The globals now point at members of this object, so it must outlive their use;
        // BM_BusyTurn never deletes it.
        WorldScene::Set(&scene);
        GraphicsLink::Set(&link);
        World::Instance()->LoadMap(4);
        WaypointManager::Instance()->Build();
        for (u32 colour = 0; colour < 4; ++colour)
            MarkPathCells(colour);
        for (u32 id = 5000; id < 5004; ++id) {
            players.push_back(std::make_unique<HumanPlayer>(id, false));
            players.back()->RegisterHandlers();
        }
        for (auto& player : players)
            Build(*player);
        for (auto& player : players)
            if (const Bully* bully = player->GetBully()) {
                // The target is the bully's own cell mirrored through the map's centre: (10, 20)
                // becomes (117, 107).
                const GridCell at = bully->GetGridCell();
                Dispatch(Events::MoveBully, new BullyCommandData(player->GetId(), s32(kSide) - 1 - at.x,
                                                                 s32(kSide) - 1 - at.y, kObjectBully));
            }
        for (int turn = 1; turn <= kWarmUpTurns; ++turn)
            RunTurn(u32(turn));
    }

    // Towers and walls on free cells away from the routes, ring by ring out from the base.
    void Build(Player& player)
    {
        // A ring is a truncated distance, from 6 to 39. A refused build leaves the counts
        // unchanged, so the scan simply tries the next cell. Walls start once the towers are
        // complete.
        for (s32 r = 6; r < 40; ++r)
            for (s32 y = 0; y < s32(kSide); ++y)
                for (s32 x = 0; x < s32(kSide); ++x) {
                    if (s32(player.DistanceFromBase(x, y)) != r || !FarFromRoutes(x, y))
                        continue;
                    // The three tower kinds lie 4 apart and change from cell to cell: (10, 12)
                    // gives 22 % 3 = 1, so kObjectAttackTower + 4.
                    if (player.GetTowers().size() < kTowersPerPlayer)
                        Dispatch(Events::BuildTower, new BuildTowerData(player.GetId(), x, y,
                                                                        kObjectAttackTower + 4 * ((x + y) % 3)));
                    else if (player.GetWalls().size() < kWallsPerPlayer)
                        Dispatch(Events::BuildWall, new BuildWallData(x, y, x, y, player.GetId(), kObjectWall));
                }
    }

    // Keeps the order of App::Update: all players update, all prune, then the renderer drops its
    // dead. The huge budget keeps Tick from leaving events behind for lack of time.
    void RunTurn(u32 turn)
    {
        EventManager::Instance()->Tick(1.0e9f);
        for (auto& player : players)
            if (player->GetTroops().size() < kTroopsPerPlayer && turn % 3 == 0)
                SendTroop(player->GetId(), turn);
        for (auto& player : players)
            player->Update(kTurnSeconds, turn);
        for (auto& player : players)
            player->PruneDead();
        Graphics::Instance()->RemoveDeadObjects();
    }

    size_t Count(size_t (*of)(const Player&)) const
    {
        size_t n = 0;
        for (const auto& player : players)
            n += of(*player);
        return n;
    }

    GraphicsWorldScene scene;
    UnitGraphicsLink link;
    std::vector<std::unique_ptr<Player>> players;
    u32 turn = kWarmUpTurns;
};

// The library may call this several times with growing iteration counts. The static pointer builds
// the game once, outside the timed loop, and later calls carry on from the last turn; the first
// timed turn is 601.
void BM_BusyTurn(benchmark::State& state)
{
    static BusyGame* game = new BusyGame;
    for (auto _ : state)
        game->RunTurn(++game->turn);
    state.counters["troops"] = double(game->Count([](const Player& p) { return p.GetTroops().size(); }));
    state.counters["towers"] = double(game->Count([](const Player& p) { return p.GetTowers().size(); }));
    state.counters["walls"] = double(game->Count([](const Player& p) { return p.GetWalls().size(); }));
}
BENCHMARK(BM_BusyTurn)->Unit(benchmark::kMicrosecond);

}
