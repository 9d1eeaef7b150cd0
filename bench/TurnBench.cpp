// One executed turn of a busy four-player game on the real 128 × 128 map, without a window: 400 troops on
// their routes (topped up as they finish or fall), exactly 120 towers and 80 walls beside the routes, and the
// four bullies walking. The towers' projectiles fly, bounce and expire in the physics step, as in the game, so
// the figure stays flat however long the benchmark runs.
// The figure is the time of the physics step of a turn's length, the players' turn updates, their pruning and
// the renderer's removal of the dead.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ResourceArchive.h"
#include "game/BuildTowerData.h"
#include "game/BuildWallData.h"
#include "game/Bully.h"
#include "game/BullyCommandData.h"
#include "game/HumanPlayer.h"
#include "game/ObjectType.h"
#include "game/Unit.h"
#include "game/UnitGraphicsLink.h"
#include "game/Values.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/GraphicsLink.h"
#include "scene/GraphicsWorldScene.h"
#include "scene/Physics.h"
#include "scene/Terrain.h"

namespace {

constexpr u32 kSide = 128;
constexpr size_t kTroopsPerPlayer = 100;
constexpr size_t kTowersPerPlayer = 30;
constexpr size_t kWallsPerPlayer = 20;
constexpr float kTurnSeconds = 0.03f;
constexpr int kWarmUpTurns = 600;

// Towers and walls keep this many cells from the routes, so that they do not close them.
constexpr s32 kRouteMargin = 2;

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

// A cell that took a tower or a wall.
struct Site
{
    s32 x, y;
    bool tower;
};

// The busy game, made once for the program.
struct BusyGame
{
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
        WorldScene::Set(&scene);
        GraphicsLink::Set(&link);
        Physics::Instance()->Init();
        World::Instance()->LoadMap(4);
        WaypointManager::Instance()->Build();
        for (u32 colour = 0; colour < 4; ++colour)
            MarkPathCells(colour);
        for (u32 id = 5000; id < 5004; ++id) {
            players.push_back(std::make_unique<HumanPlayer>(id, false));
            players.back()->RegisterHandlers();
        }
        sites.resize(players.size());
        for (size_t i = 0; i < players.size(); ++i)
            Build(i);
        built = EveryoneHasItsShare();
        for (auto& player : players)
            if (const Bully* bully = player->GetBully()) {
                const GridCell at = bully->GetGridCell();
                Dispatch(Events::MoveBully, new BullyCommandData(player->GetId(), s32(kSide) - 1 - at.x,
                                                                 s32(kSide) - 1 - at.y, kObjectBully));
            }
        for (int turn = 1; turn <= kWarmUpTurns; ++turn)
            RunTurn(u32(turn));
    }

    // Towers and walls on free cells away from the routes, ring by ring out from the base, until the player
    // has its share of both (two players build from each corner, so the near rings run out). The cells that
    // took a building are kept for the top-ups.
    void Build(size_t index)
    {
        Player& player = *players[index];
        for (s32 r = 6; r < s32(kSide) && !HasItsShare(player); ++r)
            for (s32 y = 0; y < s32(kSide); ++y)
                for (s32 x = 0; x < s32(kSide); ++x) {
                    if (s32(player.DistanceFromBase(x, y)) != r || !FarFromRoutes(x, y))
                        continue;
                    const Site site{ x, y, player.GetTowers().size() < kTowersPerPlayer };
                    const size_t before = player.GetTowers().size() + player.GetWalls().size();
                    Place(player, site);
                    if (player.GetTowers().size() + player.GetWalls().size() > before)
                        sites[index].push_back(site);
                }
    }

    // A tower or a wall on the site, when the player lacks one of that kind.
    static void Place(const Player& player, const Site& site)
    {
        if (site.tower && player.GetTowers().size() < kTowersPerPlayer)
            Dispatch(Events::BuildTower, new BuildTowerData(player.GetId(), site.x, site.y,
                                                            kObjectAttackTower + 4 * ((site.x + site.y) % 3)));
        else if (!site.tower && player.GetWalls().size() < kWallsPerPlayer)
            Dispatch(Events::BuildWall, new BuildWallData(site.x, site.y, site.x, site.y, player.GetId(), kObjectWall));
    }

    // Troops sent as they finish or fall, one a player every third turn; fallen walls and towers built again
    // on their sites (a taken site refuses the building).
    void TopUp(u32 turn)
    {
        for (size_t i = 0; i < players.size(); ++i) {
            Player& player = *players[i];
            if (player.GetTroops().size() < kTroopsPerPlayer && turn % 3 == 0)
                SendTroop(player.GetId(), turn);
            for (const Site& site : sites[i])
                if (!HasItsShare(player))
                    Place(player, site);
        }
    }

    static bool HasItsShare(const Player& player)
    {
        return player.GetTowers().size() == kTowersPerPlayer && player.GetWalls().size() == kWallsPerPlayer;
    }

    bool EveryoneHasItsShare() const
    {
        for (const auto& player : players)
            if (!HasItsShare(*player))
                return false;
        return true;
    }

    // The frame's physics step over a turn's length, then the turn as App::Update runs it.
    void RunTurn(u32 turn)
    {
        Physics::Instance()->SetStepScale(kTurnSeconds * 100.0f);
        Physics::Instance()->Update(kTurnSeconds);
        EventManager::Instance()->Tick(1.0e9f);
        TopUp(turn);
        for (const auto& player : players) {
            tally.troops += double(player->GetTroops().size());
            tally.towers += double(player->GetTowers().size());
            tally.walls += double(player->GetWalls().size());
        }
        tally.objects += double(Graphics::Instance()->GetRenderSet().size());
        for (auto& player : players)
            player->Update(kTurnSeconds, turn);
        for (auto& player : players)
            player->PruneDead();
        Graphics::Instance()->RemoveDeadObjects();
    }

    GraphicsWorldScene scene;
    UnitGraphicsLink link;
    std::vector<std::unique_ptr<Player>> players;
    std::vector<std::vector<Site>> sites;   // by player
    bool built = false;                     // every player got its share of towers and walls
    struct { double troops, towers, walls, objects; } tally = {};   // summed over the turns since cleared
    u32 turn = kWarmUpTurns;
};

// The counters are the mean counts at the start of a turn's update, after the top-ups.
void BM_BusyTurn(benchmark::State& state)
{
    static BusyGame* game = new BusyGame;
    if (!game->built) {
        state.SkipWithError("the players could not build their towers and walls");
        return;
    }
    game->tally = {};
    for (auto _ : state)
        game->RunTurn(++game->turn);
    const double turns = double(state.iterations());
    state.counters["troops"] = game->tally.troops / turns;
    state.counters["towers"] = game->tally.towers / turns;
    state.counters["walls"] = game->tally.walls / turns;
    state.counters["objects"] = game->tally.objects / turns;
}
BENCHMARK(BM_BusyTurn)->Unit(benchmark::kMicrosecond);

}
