/*
 * Takes a grader from its creation to its death or its route's end. Update is the hub: a living
 * troop walks, fights and counts down a slow, in that order, while a dying one just counts turns.
 * At a path's end ReachedPathEnd hands out the next route segment or lets FinishRoute queue the
 * life losses and kill the troop. Damage comes in through TakeHit, which leads to StartDeath.
 */
#include "game/Troop.h"

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/ObjectType.h"
#include "game/Values.h"
#include "game/WaypointManager.h"
#include "net/ReplayRecord.h"
#include "net/TurnManager.h"

#include <cmath>

namespace {

struct GraderValues
{
    int firstType;
    s32 vitality;
    s32 damage;
    float attackPeriod;
    s32 range;
    u8 ranged;
    const char* speedValue;
};

const GraderValues kGraderValues[] = {
    { kObjectFirstGrader, 10, 1, 0.5f, 1, 0, "1st Grader Speed" },
    { kObjectSecondGrader, 5, 1, 0.5f, 2, 0, "2nd Grader Speed" },
    { kObjectThirdGrader, 5, 2, 0.25f, 3, 1, "3rd Grader Speed" },
};

// Graders are not accepted, so troops of opposing teams do not pick each other as targets.
bool IsTroopTarget(int type)
{
    return IsTowerType(type) || IsWallType(type) || IsBullyType(type);
}

const GraderValues* FindGraderValues(int type)
{
    for (const GraderValues& values : kGraderValues)
        if (type >= values.firstType && type < values.firstType + kColourCount)
            return &values;
    return nullptr;
}

// The route segments of the colour; null for a troop of no colour.
std::vector<Waypoint>* ColourRoute(s32 colour)
{
    if (colour < 0 || colour >= kColourCount)
        return nullptr;
    return &WaypointManager::Instance()->GetPaths()[colour];
}

}

Troop::Troop(float x, float y, float z, int type, u32 owner) : Walker(x, y, z, type, owner)
{
    Init();
}

void Troop::Init()
{
    const GraderValues* values = FindGraderValues(GetType());
    // Without a colour or a known type the troop keeps zero vitality and gets no cell entry.
    if (m_colour < 0 || !values)
        return;
    m_vitality = values->vitality;
    m_attackDamage = values->damage;
    m_attackPeriod = values->attackPeriod;
    m_range = values->range;
    m_ranged = values->ranged;
    m_speed = Values::Instance()->Get(values->speedValue);
    const std::vector<Waypoint>* route = ColourRoute(m_colour);
    if (route && !route->empty() && (*route)[0].firstNode) {
        m_currentNode = (*route)[0].firstNode;
        m_waypointIndex = 0;
    }
    EnterCell(false);
}

void Troop::Update(float dt)
{
    if (IsDying()) {
        if (m_deathTurnsLeft > 0)
            --m_deathTurnsLeft;
        if (m_deathTurnsLeft == 0)
            Kill();
        return;
    }
    FollowPath();
    Advance(dt);
    if (m_waiting || m_ranged)
        ReloadOrScan(dt);
    UpdateSlow(dt);
}

void Troop::TakeHit(int attackerType, int damage)
{
    // The hit that brings vitality to 0 does not kill yet: a 1st grader with 10 loses it all to
    // ten hits of 1, and the eleventh starts the death.
    if (m_vitality > 0) {
        PlayAnimation(kAnimationHit, kAnimationBlend, false);
        m_vitality -= damage;
        ApplyHitEffect(attackerType, damage);
        return;
    }
    if (!IsDying())
        StartDeath();
}

// The death's length comes from the model, which every machine shares; only the drawing of the animation is
// left to the machines that see it. Without a model there is no death animation to wait for: it goes at once.
void Troop::StartDeath()
{
    PlayAnimation(kAnimationLast, kAnimationBlend, false);
    m_dieAtAnimationEnd = true;
    // Once out of the cell's list, the dying troop can no longer be found by FindTarget.
    LeaveCell();
    // Rounded up to whole turns, so a length of 2.1 turns counts as 3 and the animation is not cut
    // short.
    m_deathTurnsLeft = u32(std::ceil(AnimationSeconds(kAnimationLast) / TurnManager::kTurnLength));
    if (m_deathTurnsLeft == 0)
        Kill();
}

bool Troop::AttackCell(s32 x, s32 y)
{
    Object3D* target = FindTarget(x, y, IsTroopTarget);
    if (!target)
        return false;
    Strike(target);
    return true;
}

void Troop::ReachedPathEnd()
{
    // FinishRoute leaves -1 here, so a further call cannot take the lives twice; a troop that got
    // no route also stops here.
    if (m_waypointIndex < 0)
        return;
    ++m_waypointIndex;
    const std::vector<Waypoint>* route = ColourRoute(m_colour);
    if (route && size_t(m_waypointIndex) < route->size()) {
        m_currentNode = (*route)[m_waypointIndex].firstNode;
        return;
    }
    FinishRoute();
}

// Red and Green troops take their lives from Blue (5001) and Yellow (5003), the others from Red and Green.
void Troop::FinishRoute()
{
    // An odd owner such as 5001 gives 5000 here and 5002 through the + 2 below.
    const u32 firstVictim = (GetOwner() & 1u) ? kRedPlayerId : kRedPlayerId + 1;
    EventManager* events = EventManager::Instance();
    events->QueueEvent(new Event(Events::ReduceLife, nullptr, firstVictim));
    events->QueueEvent(new Event(Events::ReduceLife, nullptr, firstVictim + 2));
    Kill();
    DropPath();
    m_waypointIndex = -1;
}
