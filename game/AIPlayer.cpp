#include "game/AIPlayer.h"

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/BuildTowerData.h"
#include "game/ObjectType.h"
#include "game/PathNode.h"
#include "game/SendTroopData.h"
#include "game/WaypointManager.h"
#include "net/TurnManager.h"

namespace {

// The human of a single-player game walks the Red route toward the computer's base.
const u32 kDefendedRoute = 0;

// A tower is placed at most this many nodes along the chosen segment's path.
const int kTowerNodeDraw = 15;

struct RadiusDraw
{
    s32 maxRadius;
    int modulus;   // 0: no draw
};

// Small radii keep the towers near the route's last segments; wider ones spread them over more segments.
const RadiusDraw kRadiusDraws[] = {
    { 20, 0 }, { 40, 2 }, { 60, 4 }, { 80, 6 }, { 100, 8 }, { 120, 10 },
};

}

AIPlayer::AIPlayer(u32 id, bool computer, u32 seed) : Player(id, computer), m_randomState(seed)
{
}

u32 AIPlayer::ChooseSeed(u32 clockSeed)
{
    TurnManager* turns = TurnManager::Instance();
    if (turns->IsPlayingBack()) {
        u32 recorded = kAIRandomSeed;
        turns->GetPlaybackSetup(Events::AISeed, recorded);
        return recorded;
    }
    turns->RecordSetup(Events::AISeed, clockSeed);
    return clockSeed;
}

int AIPlayer::Random()
{
    m_randomState = m_randomState * 214013u + 2531011u;
    return int((m_randomState >> 16) & 0x7FFFu);
}

void AIPlayer::Update(float dt, u32 turn)
{
    m_towerTimer += dt;
    m_troopTimer += dt;
    m_waveTimer += dt;
    PlaceTowers(dt);
    SendTroopWaves(dt);
    UpdateHud(dt, turn);
    UpdateUnits(dt);
}

void AIPlayer::PlaceHudText()
{
}

void AIPlayer::SendTroopWaves(float)
{
    if (m_waveTimer > m_waveInterval) {
        m_waveInterval += kAIWaveIntervalGrowth;
        m_waveSize += kAIWaveGrowth;
        m_waveTimer = 0.0f;
        m_sending = 1;
        if (m_waveInterval > kAILongestWaveInterval)
            m_waveInterval = kAIFirstWaveInterval;
    }
    if (m_troopTimer < kAITroopPeriod || !m_sending)
        return;
    m_troopTimer = 0.0f;
    if (m_sentCount >= m_waveSize) {
        m_sentCount = 0;
        m_sending = 0;
        return;
    }
    const int r = Random() % 20;
    SendTroopData* data = new SendTroopData;
    data->playerId = GetId();
    data->troopKind = r < 10 ? kObjectFirstGrader : r < 15 ? kObjectSecondGrader : kObjectThirdGrader;
    Event* e = new Event(Events::SendTroop, data, 0);
    if (!e)
        delete data;
    EventManager::Instance()->QueueEvent(e);
    ++m_sentCount;
}

// The segment is counted back from the route's last one (which ends at the computer's base) until the radius
// is full, then from the first. A draw beyond the list skips this attempt.
bool AIPlayer::ChooseSegment(size_t segmentCount, size_t* segment)
{
    const s32 radius = GetBuildRadius();
    int k = -1;
    for (const RadiusDraw& draw : kRadiusDraws)
        if (radius <= draw.maxRadius) {
            k = draw.modulus ? Random() % draw.modulus : 0;
            break;
        }
    if (k < 0)
        k = Random() % int(segmentCount - 1);
    if (size_t(k) >= segmentCount)
        return false;
    *segment = radius < kMaxBuildRadius ? segmentCount - 1 - size_t(k) : size_t(k);
    return true;
}

void AIPlayer::PlaceTowers(float)
{
    if (m_towerTimer <= kAITowerPeriod)
        return;
    const std::vector<Waypoint>& route = WaypointManager::Instance()->GetPaths()[kDefendedRoute];
    if (route.size() < 2)
        return;
    size_t segment = 0;
    if (!ChooseSegment(route.size(), &segment))
        return;
    const PathNode* node = route[segment].firstNode;
    if (!node)
        return;
    for (int steps = Random() % kTowerNodeDraw; steps > 0 && node->next; --steps)
        node = node->next;
    s32 x = node->x, y = node->y;
    const int q = Random() % 20;
    int kind = kObjectAttackTower, spread = 5;
    if (q >= 10 && q < 15) {
        kind = kObjectSlowTower;
        spread = 3;
    } else if (q >= 15) {
        kind = kObjectSplashTower;
        spread = 9;
    }
    x += Random() % spread - spread / 2;
    y += Random() % spread - spread / 2;
    if (!InBuildRadius(x, y))
        return;
    BuildTowerData* data = new BuildTowerData(GetId(), x, y, kind);
    Event* e = new Event(Events::BuildTower, data, 0);
    if (!e)
        delete data;
    EventManager::Instance()->QueueEvent(e);
    m_towerTimer = 0.0f;
}
