// A flag move as the player makes it, timed as one frame's work: the red player's 400 troops walk the first
// segments of their route on the real two-colour 128 × 128 map, and the flag between the two segments that
// carry the most of them moves to a free cell beside it and back, turn about. Each move finds the two new
// segment paths, gives every troop of both segments a detour to its segment's new end, and marks and paints
// the routes again, as the flag-placing command does.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/ResourceArchive.h"
#include "game/HumanPlayer.h"
#include "game/ObjectType.h"
#include "game/Troop.h"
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
constexpr size_t kTroops = 400;
constexpr size_t kTroopsPerTurn = 8;
constexpr float kTurnSeconds = 0.03f;
constexpr int kColours = 2;
constexpr int kMaxWarmUpTurns = 2000;
constexpr s32 kReach = 3;   // how far the flag may move

struct MarchingArmy
{
    MarchingArmy()
    {
        ResourceArchive::Instance()->Open((RunFolder() / "vnh.dll").string().c_str());
        Values* values = Values::Instance();
        values->Load("defaultvalues.vnv");
        values->Set("Red Money", 1.0e9f);
        Terrain::Instance()->nCellsPerSide = kSide;
        Terrain::Instance()->fCellSize = 1.0f;
        Graphics::Instance();
        WorldScene::Set(&scene);
        GraphicsLink::Set(&link);
        World::Instance()->LoadMap(kColours);
        WaypointManager::Instance()->Build();
        MarkRoutes();
        player = std::make_unique<HumanPlayer>(5000, false);
        player->RegisterHandlers();
        for (u32 turn = 1; turn <= kMaxWarmUpTurns && !AllOnTheirWay(); ++turn) {
            for (size_t i = 0; i < kTroopsPerTurn && player->GetTroops().size() < kTroops; ++i)
                SendTroop(player->GetId(), turn + u32(i));
            player->Update(kTurnSeconds, turn);
            player->PruneDead();
            Graphics::Instance()->RemoveDeadObjects();
        }
        ChooseFlag();
    }

    // Every troop sent and none still standing on the route's first cell.
    bool AllOnTheirWay() const
    {
        if (player->GetTroops().size() < kTroops)
            return false;
        const Waypoint& first = Route().front();
        for (const Object3D* object : player->GetTroops())
            if (object->GetCellX() == first.fromX && object->GetCellZ() == first.fromY)
                return false;
        return true;
    }

    static std::vector<Waypoint>& Route() { return WaypointManager::Instance()->GetPaths()[0]; }

    size_t TroopsOn(size_t segment) const
    {
        size_t n = 0;
        for (Object3D* object : player->GetTroops())
            if (const Troop* troop = dynamic_cast<Troop*>(object))
                n += troop->GetWaypointIndex() == s32(segment);
        return n;
    }

    // The flag ending segment i - 1 and starting segment i, with the most troops on the two, moved to two
    // cells near it in turn (a flag does not go back to the cell it started on).
    void ChooseFlag()
    {
        size_t best = 0;
        for (size_t i = 1; i < Route().size(); ++i)
            if (TroopsOn(i - 1) + TroopsOn(i) > best) {
                best = TroopsOn(i - 1) + TroopsOn(i);
                flag = i;
            }
        repathed = best;
        const Waypoint& at = Route()[flag];
        const GridCell home{ s32(at.fromX), s32(at.fromY) };
        std::vector<GridCell> reached;   // cells the flag has moved to, the last one where it stands
        GridCell from = home;
        for (s32 dy = -kReach; dy <= kReach && reached.size() < 2; ++dy)
            for (s32 dx = -kReach; dx <= kReach && reached.size() < 2; ++dx) {
                const GridCell to{ home.x + dx, home.y + dy };
                if (!(to == home) && Move(from, to)) {
                    reached.push_back(to);
                    from = to;
                }
            }
        if (reached.size() < 2) {
            flag = 0;
            return;
        }
        here = reached[1];
        there = reached[0];
    }

    static void MarkRoutes()
    {
        for (u32 colour = 0; colour < kColours; ++colour)
            MarkPathCells(colour);
    }

    // The flag-placing command's work: the move, then the routes marked and painted again.
    bool Move(GridCell from, GridCell to)
    {
        if (!player->MoveWaypointFlag(from.x, from.y, to.x, to.y, kObjectWaypointFlag, kObjectRouteSquare))
            return false;
        World::Instance()->ClearMarks();
        MarkRoutes();
        World::Instance()->RepaintCells();
        return true;
    }

    GraphicsWorldScene scene;
    UnitGraphicsLink link;
    std::unique_ptr<Player> player;
    size_t flag = 0;       // the route segment the flag starts; 0 when none could move
    size_t repathed = 0;   // the troops on the two segments beside it
    GridCell here{}, there{};   // where the flag stands, and where it moves next
};

void BM_FlagMove(benchmark::State& state)
{
    static MarchingArmy* army = new MarchingArmy;
    if (army->flag == 0) {
        state.SkipWithError("no flag with a free cell beside it");
        return;
    }
    for (auto _ : state) {
        if (!army->Move(army->here, army->there)) {
            state.SkipWithError("the flag could not move");
            return;
        }
        std::swap(army->here, army->there);
    }
    state.counters["troops"] = double(army->player->GetTroops().size());
    state.counters["repathed"] = double(army->repathed);
}
BENCHMARK(BM_FlagMove)->Unit(benchmark::kMillisecond);

}
