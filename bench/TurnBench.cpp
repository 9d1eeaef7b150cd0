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
#include "bench/support/BusyArmies.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ResourceArchive.h"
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
// Troops sent one a player every third turn, as they finish or fall.
constexpr ArmyShare kShare = { 100, 30, 20, 1, 3 };
constexpr float kTurnSeconds = 0.03f;
// A send is due on every third turn, which makes 200 chances per player: the 100th comes at turn
// 300, and the remaining turns let the numbers settle.
constexpr int kWarmUpTurns = 600;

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
        for (auto& player : players)
            playing.push_back(player.get());
        armies = std::make_unique<BusyArmies>(playing, kShare);
        built = armies->Build();
        for (auto& player : players)
            if (const Bully* bully = player->GetBully()) {
                const GridCell at = bully->GetGridCell();
                Dispatch(Events::MoveBully, new BullyCommandData(player->GetId(), s32(kSide) - 1 - at.x,
                                                                 s32(kSide) - 1 - at.y, kObjectBully));
            }
        for (int turn = 1; turn <= kWarmUpTurns; ++turn)
            RunTurn(u32(turn));
    }

    // The frame's physics step over a turn's length, then the turn as App::Update runs it.
    void RunTurn(u32 turn)
    {
        Physics::Instance()->SetStepScale(kTurnSeconds * 100.0f);
        Physics::Instance()->Update(kTurnSeconds);
        EventManager::Instance()->Tick(1.0e9f);
        armies->TopUp(turn);
        tally.troops += double(armies->Troops());
        tally.towers += double(armies->Towers());
        tally.walls += double(armies->Walls());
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
    std::vector<Player*> playing;
    std::unique_ptr<BusyArmies> armies;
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
