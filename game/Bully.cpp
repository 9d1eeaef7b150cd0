/*
 * Drives a unit that walks its path and strikes targets in cells near it while it has vitality.
 * Each update moves it first, then lets it fight, then counts down a slow. A fatal hit ends all
 * three and gives up the cell, but the object remains, so MoveToCell can place it again.
 */
#include "game/Bully.h"

#include "game/Values.h"
#include "scene/Terrain.h"

namespace {

const s32 kBullyDamage = 3;
const float kBullyAttackPeriod = 0.5f;
const s32 kBullyRange = 3;

bool IsBullyTarget(int type)
{
    return IsTowerType(type) || IsWallType(type) || IsBullyType(type) || IsGraderType(type);
}

}

Bully::Bully(float x, float y, float z, int type, u32 owner) : Walker(x, y, z, type, owner)
{
    Init();
}

void Bully::Init()
{
    m_vitality = kBullyVitality;
    m_attackDamage = kBullyDamage;
    m_attackPeriod = kBullyAttackPeriod;
    m_range = kBullyRange;
    m_speed = Values::Instance()->Get("Bully Speed");
    EnterCell(false);
}

void Bully::Update(float dt)
{
    FollowPath();
    Advance(dt);
    // Only the fighting depends on vitality; the calls around it run for a dropped-out bully too.
    if (m_vitality > 0)
        ReloadOrScan(dt);
    UpdateSlow(dt);
}

void Bully::TakeHit(int attackerType, int damage)
{
    // This can go below 0: 2 left minus 3 damage gives -1, which DropOut sets back to 0.
    m_vitality -= damage;
    PlayAnimation(kAnimationHit, kAnimationBlend, false);
    if (m_vitality > 0)
        ApplyHitEffect(attackerType, damage);
    else
        DropOut();
}

// Out of play: nothing of the fight or the walk it was in survives, and it gives up its cell.
void Bully::DropOut()
{
    m_vitality = 0;
    LeaveCell();
    EndSlow();
    m_attackTimer = 0.0f;
    m_ready = 0;
    m_slowTimer = 0.0f;
    m_savedSpeed = 0.0f;
    DropPath();
}

void Bully::SetPath(Path* path)
{
    Walker::SetPath(path);
    if (!path)
        PlayAnimation(kAnimationLast, kAnimationBlend, true);
}

void Bully::MoveToCell(s32 x, s32 y)
{
    LeaveCell();
    SetGridCell(GridCell{ x, y });
    // Copied after the new cell is set, so the jump does not count as a step from the old cell.
    m_previousCell = m_cell;
    const Terrain* terrain = Terrain::Instance();
    const float wx = terrain->CellCenter(x), wz = terrain->FlippedCellCenter(y);
    m_body.position = Vector3(wx, terrain->GetObjectHeight(wx, wz, GetType()), wz);
    EnterCell(false);
}

bool Bully::AttackCell(s32 x, s32 y)
{
    Object3D* target = FindTarget(x, y, IsBullyTarget);
    if (!target)
        return false;
    Strike(target);
    return true;
}

void Bully::ReachedPathEnd()
{
    DropPath();
    PlayAnimation(kAnimationLast, kAnimationBlend, true);
}
