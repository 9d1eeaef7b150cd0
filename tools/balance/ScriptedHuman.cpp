#include "tools/balance/ScriptedHuman.h"

#include "core/EventNames.h"
#include "game/BuildTowerData.h"
#include "game/BuildWallData.h"
#include "game/ObjectType.h"
#include "game/PathNode.h"
#include "game/Player.h"
#include "game/SendTroopData.h"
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
        { "passive", 0, 0.0f, 0.0f, false },
        { "towers only", 0, 1.0f, 0.0f, false },
        { "troops only", 0, 0.0f, 0.0f, true },
        { "balanced", 4, 0.10f, 0.02f, true },
    };
    return kPlans;
}

void ScriptedHuman::Act(u32 turn, Player& me)
{
    if (!m_sitesFound)
        FindSites(me);
    while (!m_pending.empty() && m_pending.front().runTurn < turn)
        m_pending.pop_front();
    s64 available = me.GetMoney();
    for (const Pending& order : m_pending)
        available -= order.cost;
    s64 cost = 0;
    switch (Choose()) {
    case kNothing: break;
    case kTower: cost = BuyTower(me, available); break;
    case kTroop: cost = BuyTroop(me, available); break;
    case kWall: cost = BuyWall(me, available); break;
    }
    if (cost > 0)
        m_pending.push_back({ turn + TurnManager::kTurnDelay, cost });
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
ScriptedHuman::Purchase ScriptedHuman::Choose() const
{
    if (m_towersOrdered < m_plan.openingTowers)
        return kTower;
    const float spent = float(m_towerSpend + m_troopSpend + m_wallSpend);
    if (float(m_wallSpend) < m_plan.wallShare * spent && m_nextWallSite < m_wallSites.size())
        return kWall;
    if (m_plan.towerShare > 0.0f && (float(m_towerSpend) <= m_plan.towerShare * spent || !m_plan.troops))
        return kTower;
    return m_plan.troops ? kTroop : kNothing;
}

// The next free site of the build area, with the mix's next kind; nothing while it cannot pay for it.
s64 ScriptedHuman::BuyTower(Player& me, s64 available)
{
    const s32 kind = kTowerMix[m_towersOrdered % std::size(kTowerMix)];
    const s64 price = TowerPrice(kind);
    if (available < price)
        return 0;
    while (m_nextTowerSite < m_towerSites.size()) {
        const Cell site = m_towerSites[m_nextTowerSite++];
        if (!IsFree(site.x, site.y) || !me.InBuildRadius(site.x, site.y)) {
            // A site beyond the radius may come inside it later.
            if (IsFree(site.x, site.y))
                m_towerSites.push_back(site);
            continue;
        }
        HeadlessGame::Issue(new Event(Events::BuildTower, new BuildTowerData(me.GetId(), site.x, site.y, kind), 0));
        ++m_towersOrdered;
        m_towerSpend += price;
        return price;
    }
    return 0;
}

// Second graders raise the income most for their price; a first grader spends what is left.
s64 ScriptedHuman::BuyTroop(Player& me, s64 available)
{
    const bool second = available >= kSecondGraderPrice;
    if (!second && available < kFirstGraderPrice)
        return 0;
    SendTroopData* troop = new SendTroopData;
    troop->playerId = me.GetId();
    troop->troopKind = second ? kObjectSecondGrader : kObjectFirstGrader;
    HeadlessGame::Issue(new Event(Events::SendTroop, troop, 0));
    const s64 price = second ? kSecondGraderPrice : kFirstGraderPrice;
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
