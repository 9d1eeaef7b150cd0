/*
 * Runs the towers: the type picks the fighting values from a table, and an update either reloads
 * or scans, not both. A scan offers cells to AttackCell, and a target found there goes to Fire,
 * which aims the shot. Unit::Shoot then clears the ready flag, which starts the next reload.
 */
#include "game/Tower.h"

#include "scene/ObjectType.h"
#include "scene/Terrain.h"

namespace {

struct TowerValues
{
    int firstType;
    s32 vitality;
    s32 range;
    s32 damage;
    float attackPeriod;
};

const TowerValues kTowerValues[] = {
    { kObjectAttackTower, 5, 2, 1, 0.5f },
    { kObjectSlowTower, 7, 1, 1, 0.5f },
    { kObjectSplashTower, 10, 4, 1, 0.5f },
};

bool IsTowerTarget(int type)
{
    return IsBullyType(type) || IsGraderType(type);
}

}

Tower::Tower(float x, float y, float z, int type, u32 owner) : Unit(x, y, z, type, owner)
{
    Init();
}

void Tower::Init()
{
    const TowerValues* values = nullptr;
    for (const TowerValues& kind : kTowerValues)
        if (GetType() >= kind.firstType && GetType() < kind.firstType + kColourCount)
            values = &kind;
    // A type outside the table keeps zero vitality and is neither filed in its cell nor blocks it.
    if (!values)
        return;
    m_vitality = values->vitality;
    m_range = values->range;
    m_attackDamage = values->damage;
    m_attackPeriod = values->attackPeriod;
    m_speed = 0.0f;
    m_reloadTimer = 0.0f;
    m_ready = 0;
    EnterCell(true);
}

void Tower::TakeHit(int, int damage)
{
    TakeStructureHit(damage);
}

void Tower::Update(float dt)
{
    if (!m_ready) {
        m_reloadTimer += dt;
        if (m_reloadTimer >= m_attackPeriod) {
            m_reloadTimer = 0.0f;
            m_ready = 1;
        }
        return;
    }
    // A ready tower that finds nothing stays ready and scans again on the next update, without
    // another reload.
    ScanForTarget();
}

bool Tower::AttackCell(s32 x, s32 y)
{
    Object3D* target = FindTarget(x, y, IsTowerTarget);
    return target && Fire(x, y, target);
}

// A tower's shot leaves from high above its cell's centre.
bool Tower::Fire(s32, s32, Object3D* target)
{
    const Terrain* terrain = Terrain::Instance();
    const float x = terrain->CellCenter(m_cell.x), z = terrain->FlippedCellCenter(m_cell.y);
    // Shoot places the projectile at the cell's centre itself; this point serves to work out the
    // flight direction.
    const Vector3 origin(m_body.position.x, terrain->GetHeight(x, z) + kTowerLaunchHeight, m_body.position.z);
    Shoot(target, kTowerLaunchHeight, origin, kTowerShotSpeed, GetType(), m_attackDamage);
    return true;
}
