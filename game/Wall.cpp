/*
 * Sets up a motionless unit with 3 vitality that blocks its cell from construction and leaves hits
 * to TakeStructureHit.
 */
#include "game/Wall.h"

namespace {

const s32 kWallVitality = 3;
const float kWallAttackPeriod = 1.0f;

}

Wall::Wall(float x, float y, float z, int type, u32 owner) : Unit(x, y, z, type, owner)
{
    Init();
}

void Wall::Init()
{
    // Any other type gets no values and enters no cell.
    if (!IsWallType(GetType()))
        return;
    m_vitality = kWallVitality;
    m_range = 0;
    m_attackDamage = 0;
    m_attackPeriod = kWallAttackPeriod;
    m_speed = 0.0f;
    EnterCell(true);
}

void Wall::TakeHit(int, int damage)
{
    TakeStructureHit(damage);
}

void Wall::Update(float)
{
}

bool Wall::AttackCell(s32, s32)
{
    return false;
}
