#include "tools/balance/ScriptedHuman.h"

#include "core/EventNames.h"
#include "core/BuildTowerData.h"
#include "core/BuildWallData.h"
#include "scene/ObjectType.h"
#include "game/PathNode.h"
#include "game/Player.h"
#include "core/SendTroopData.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "net/TurnManager.h"
#include "tools/balance/HeadlessGame.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The computer of a single-player game is Blue: its troops walk the Blue route to the human's base.
const size_t kEnemyRoute = 1;
// Towers stand one or two cells from the route, so that they never close it.
const s32 kTowerReach = 2;
// Walls cross the route this far from the base: in reach of the first towers, not on the base.
const float kNearestWall = 6.0f, kFarthestWall = 16.0f;
// A wall line runs across the route, one cell to either side.
const s32 kWallHalfLength = 1;

// A person gives a command about every this many turns (0.05 s of game time each): a click or a key at a time.
const u32 kTurnsPerCommand = 10;

// Cheap attack towers, with a splash tower now and then for the crowds of the later waves.
const s32 kTowerMix[] = { kObjectAttackTower, kObjectAttackTower, kObjectSplashTower };
const s64 kTowerPrice[] = { kAttackTowerPrice, kSlowTowerPrice, kSplashTowerPrice };

s64 TowerPrice(s32 kind)
{
    return kTowerPrice[(kind - kObjectAttackTower) / kColourCount];
}

bool IsInGrid(s32 x, s32 y)
{
    const World* world = World::Instance();
    return x >= 0 && y >= 0 && u32(x) < world->GetWidth() && u32(y) < world->GetHeight();
}

// A wall line across the enemy's route must leave the human's own route open.
bool CrossesOwnRoute(s32 x, s32 y)
{
    for (s32 d = -kWallHalfLength; d <= kWallHalfLength; ++d)
        if (IsInGrid(x + d, y - d) && (World::Instance()->GetCells()[size_t(y - d)][size_t(x + d)].marks & kMarkRed))
            return true;
    return false;
}

bool IsFree(s32 x, s32 y)
{
    if (!IsInGrid(x, y))
        return false;
    const ::Cell& cell = World::Instance()->GetCells()[size_t(y)][size_t(x)];
    return !cell.blocked && !cell.noBuild && (cell.marks & kMarkRoutes) == 0;
}

}

const std::vector<ScriptedHuman::Plan>& ScriptedHuman::Plans()
{
    static const std::vector<Plan> kPlans = {
        { "passive", 0, 0.0f, 0.0f, false, 0 },
        { "towers only", 0, 1.0f, 0.0f, false, 0 },
        { "troops only", 0, 0.0f, 0.0f, true, 0 },
        { "balanced", 4, 0.10f, 0.02f, true, 3 },
    };
    return kPlans;
}

void ScriptedHuman::Act(u32 turn, Player& me)
{
    if (!m_sitesFound)
        FindSites(me);
    if (turn < m_nextCommandTurn)
        return;
    while (!m_pending.empty() && m_pending.front().runTurn < turn)
        m_pending.pop_front();
    s64 available = me.GetMoney();
    for (const Pending& order : m_pending)
        available -= order.cost;
    s64 cost = 0;
    switch (Choose(me)) {
    case kNothing: break;
    case kTower: cost = BuyTower(me, available); break;
    case kTroop: cost = BuyTroop(me, available); break;
    case kWall: cost = BuyWall(me, available); break;
    }
    if (cost > 0) {
        m_pending.push_back({ turn + TurnManager::kTurnDelay, cost });
        m_nextCommandTurn = turn + kTurnsPerCommand;
    }
}

// Every cell beside the route and every cell on it, in order of distance from the base.
void ScriptedHuman::FindSites(const Player& me)
{
    m_sitesFound = true;
    std::vector<Cell> route;
    for (const Waypoint& segment : WaypointManager::Instance()->GetPaths()[kEnemyRoute])
        for (const PathNode* node = segment.firstNode; node; node = node == segment.lastNode ? nullptr : node->next)
            route.push_back({ node->x, node->y });
    for (const Cell& c : route) {
        const float distance = me.DistanceFromBase(c.x, c.y);
        if (distance >= kNearestWall && distance <= kFarthestWall && !CrossesOwnRoute(c.x, c.y))
            m_wallSites.push_back(c);
        for (s32 dy = -kTowerReach; dy <= kTowerReach; ++dy)
            for (s32 dx = -kTowerReach; dx <= kTowerReach; ++dx) {
                const Cell site { c.x + dx, c.y + dy };
                const bool known = std::any_of(m_towerSites.begin(), m_towerSites.end(),
                                               [&](const Cell& s) { return s.x == site.x && s.y == site.y; });
                if (!known && IsFree(site.x, site.y))
                    m_towerSites.push_back(site);
            }
    }
    const auto nearer = [&](const Cell& a, const Cell& b) {
        const float da = me.DistanceFromBase(a.x, a.y), db = me.DistanceFromBase(b.x, b.y);
        return da != db ? da < db : (a.y != b.y ? a.y < b.y : a.x < b.x);
    };
    std::stable_sort(m_towerSites.begin(), m_towerSites.end(), nearer);
    std::stable_sort(m_wallSites.begin(), m_wallSites.end(), nearer);
}

// The opening's towers first; then whatever has had less than its share of the spending, troops otherwise.
// With no free tower site left, tower money goes to troops.
ScriptedHuman::Purchase ScriptedHuman::Choose(const Player& me) const
{
    const bool towerSite = FreeTowerSite(me) != nullptr;
    if (m_towersOrdered < m_plan.openingTowers && towerSite)
        return kTower;
    const float spent = float(m_towerSpend + m_troopSpend + m_wallSpend);
    if (float(m_wallSpend) < m_plan.wallShare * spent && m_nextWallSite < m_wallSites.size())
        return kWall;
    if (m_plan.towerShare > 0.0f && towerSite && (float(m_towerSpend) <= m_plan.towerShare * spent || !m_plan.troops))
        return kTower;
    return m_plan.troops ? kTroop : kNothing;
}

// The free site inside the build radius nearest the base; towers and walls fill them as the game goes on.
const ScriptedHuman::Cell* ScriptedHuman::FreeTowerSite(const Player& me) const
{
    for (const Cell& site : m_towerSites)
        if (IsFree(site.x, site.y) && me.InBuildRadius(site.x, site.y))
            return &site;
    return nullptr;
}

// The mix's next kind on the nearest free site; nothing while it cannot pay for it.
s64 ScriptedHuman::BuyTower(Player& me, s64 available)
{
    const s32 kind = kTowerMix[m_towersOrdered % std::size(kTowerMix)];
    const s64 price = TowerPrice(kind);
    const Cell* site = FreeTowerSite(me);
    if (available < price || !site)
        return 0;
    HeadlessGame::Issue(new Event(Events::BuildTower, new BuildTowerData(me.GetId(), site->x, site->y, kind), 0));
    ++m_towersOrdered;
    m_towerSpend += price;
    return price;
}

// Second graders raise the income most for their price, 3rd graders (every n-th) clear towers on the way, a
// first grader spends what is left.
s64 ScriptedHuman::BuyTroop(Player& me, s64 available)
{
    const bool third = m_plan.thirdGraderEvery > 0 && (m_troopsOrdered + 1) % m_plan.thirdGraderEvery == 0;
    s32 kind = third ? kObjectThirdGrader : kObjectSecondGrader;
    if (available < (third ? kThirdGraderPrice : kSecondGraderPrice))
        kind = kObjectFirstGrader;
    const s64 price = kind == kObjectThirdGrader ? kThirdGraderPrice
                      : kind == kObjectSecondGrader ? kSecondGraderPrice : kFirstGraderPrice;
    if (available < price)
        return 0;
    SendTroopData* troop = new SendTroopData;
    troop->playerId = me.GetId();
    troop->troopKind = kind;
    HeadlessGame::Issue(new Event(Events::SendTroop, troop, 0));
    ++m_troopsOrdered;
    m_troopSpend += price;
    return price;
}

// A short line across the route at the next wall site.
s64 ScriptedHuman::BuyWall(Player& me, s64 available)
{
    const s64 price = (2 * kWallHalfLength + 1) * kWallPrice;
    if (available < price)
        return 0;
    const Cell c = m_wallSites[m_nextWallSite];
    m_nextWallSite += 4; // the next line a few cells along
    HeadlessGame::Issue(new Event(Events::BuildWall,
                                  new BuildWallData(c.x - kWallHalfLength, c.y + kWallHalfLength, c.x + kWallHalfLength,
                                                    c.y - kWallHalfLength, me.GetId(), kObjectWall),
                                  0));
    m_wallSpend += price;
    return price;
}
