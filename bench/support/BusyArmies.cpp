/*
 * Fills each player's share of an army through the same events the game handles, then keeps it
 * filled. Build walks rings of cells around each base and remembers the cells where a building
 * really appeared; TopUp, called per turn, restores lives, sends troops and retries those
 * remembered cells. Build therefore has to run before TopUp can replace anything. Success is
 * judged by the players' own counts, since a dispatched command returns no answer.
 */
#include "bench/support/BusyArmies.h"

#include "bench/support/BenchSupport.h"
#include "core/EventNames.h"
#include "core/BuildTowerData.h"
#include "core/BuildWallData.h"
#include "scene/ObjectType.h"
#include "game/Player.h"
#include "game/World.h"

namespace {

// Towers and walls keep this many cells from the routes, so that they do not close them.
constexpr s32 kRouteMargin = 2;
// The first ring of cells around a base that takes buildings.
constexpr s32 kFirstRing = 6;

// Checks the square of cells around the site: for (10, 10) with a margin of 2, columns and rows 8
// to 12. Cells off the map are skipped, so a site at the edge can still pass.
bool FarFromRoutes(s32 x, s32 y)
{
    World* world = World::Instance();
    const s32 width = s32(world->GetWidth()), height = s32(world->GetHeight());
    for (s32 dy = -kRouteMargin; dy <= kRouteMargin; ++dy)
        for (s32 dx = -kRouteMargin; dx <= kRouteMargin; ++dx) {
            const s32 cx = x + dx, cy = y + dy;
            if (cx >= 0 && cy >= 0 && cx < width && cy < height && (world->GetCells()[cy][cx].marks & kMarkRoutes))
                return false;
        }
    return true;
}

// Takes a plain function pointer, which the callers' lambdas convert to because they capture
// nothing.
size_t Total(const std::vector<Player*>& players, size_t (*of)(const Player&))
{
    size_t n = 0;
    for (const Player* player : players)
        n += of(*player);
    return n;
}

}

BusyArmies::BusyArmies(const std::vector<Player*>& players, const ArmyShare& share)
    : m_players(players), m_share(share), m_sites(players.size())
{
    // TopUp restores exactly these values, so construct this object while the players still have
    // the lives they should keep.
    for (const Player* player : players)
        m_lives.push_back(player->GetLives());
}

bool BusyArmies::Build()
{
    for (size_t i = 0; i < m_players.size(); ++i)
        BuildFor(i);
    for (const Player* player : m_players)
        if (!HasBuildings(*player))
            return false;
    return true;
}

// Two players may build from one corner, so the near rings can run out: the rings go on to the map's side.
void BusyArmies::BuildFor(size_t index)
{
    Player& player = *m_players[index];
    const s32 side = s32(World::Instance()->GetWidth());
    // The cast drops any fraction, so ring 6 covers distances from 6 up to, but not including, 7.
    // The share is tested here only between rings; within a ring, Place stops at the limits.
    for (s32 r = kFirstRing; r < side && !HasBuildings(player); ++r)
        for (s32 y = 0; y < side; ++y)
            for (s32 x = 0; x < side; ++x) {
                if (s32(player.DistanceFromBase(x, y)) != r || !FarFromRoutes(x, y))
                    continue;
                // Towers come first: a site is a tower site until the tower share is met, and a
                // wall site after that.
                const Site site{ x, y, player.GetTowers().size() < m_share.towers };
                const size_t before = player.GetTowers().size() + player.GetWalls().size();
                Place(player, site);
                if (player.GetTowers().size() + player.GetWalls().size() > before)
                    m_sites[index].push_back(site);
            }
}

void BusyArmies::Place(const Player& player, const Site& site) const
{
    // The kind depends only on the cell, so a rebuilt tower is the same as the fallen one. Cell
    // (4, 3) gives 7 % 3 = 1, hence 4 above the attack tower: a slow tower.
    if (site.tower && player.GetTowers().size() < m_share.towers)
        Dispatch(Events::BuildTower, new BuildTowerData(player.GetId(), site.x, site.y,
                                                        kObjectAttackTower + 4 * ((site.x + site.y) % 3)));
    else if (!site.tower && player.GetWalls().size() < m_share.walls)
        Dispatch(Events::BuildWall, new BuildWallData(site.x, site.y, site.x, site.y, player.GetId(), kObjectWall));
}

// A taken site refuses the building.
void BusyArmies::TopUp(u32 turn)
{
    for (size_t i = 0; i < m_players.size(); ++i) {
        Player& player = *m_players[i];
        player.SetLives(m_lives[i]);
        // sendEvery must not be 0 when troops are to be sent, as it divides the turn. Adding n
        // varies the grades within one send: turn 10 with three troops sends second, third, then
        // first graders.
        for (u32 n = 0; n < m_share.troopsPerSend && turn % m_share.sendEvery == 0; ++n)
            if (player.GetTroops().size() < m_share.troops)
                SendTroop(player.GetId(), turn + n);
        for (const Site& site : m_sites[i])
            if (!HasBuildings(player))
                Place(player, site);
    }
}

bool BusyArmies::HasBuildings(const Player& player) const
{
    return player.GetTowers().size() >= m_share.towers && player.GetWalls().size() >= m_share.walls;
}

bool BusyArmies::Complete() const
{
    for (const Player* player : m_players)
        if (!HasBuildings(*player) || player->GetTroops().size() < m_share.troops)
            return false;
    return true;
}

size_t BusyArmies::Troops() const { return Total(m_players, [](const Player& p) { return p.GetTroops().size(); }); }
size_t BusyArmies::Towers() const { return Total(m_players, [](const Player& p) { return p.GetTowers().size(); }); }
size_t BusyArmies::Walls() const { return Total(m_players, [](const Player& p) { return p.GetWalls().size(); }); }
