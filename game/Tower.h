#pragma once
// A tower: reloads, then shoots the first enemy grader or bully its scan finds. Attack, slow and splash towers
// differ in vitality and range, and in what their hit does to the target. It blocks its cell while it stands.

#include "game/Unit.h"

// Launch height above the ground and speed factor of a tower's projectile.
constexpr float kTowerLaunchHeight = 4.0f;
constexpr float kTowerShotSpeed = 0.15f;

class Tower : public Unit
{
public:
    // A tower of the type (13 to 24) for owner at (x, y, z), filed in and blocking the cell under it.
    Tower(float x, float y, float z, int type, u32 owner);

    // Loses the damage; destroyed below 1 vitality, freeing its cell.
    void TakeHit(int attackerType, int damage) override;

    // Reloads when not ready, scans when ready; a scan never follows the reload that made it ready.
    void Update(float dt) override;

    // Shoots the target in cell (x, y); always true.
    bool Fire(s32 x, s32 y, Object3D* target);

    float GetReloadTimer() const { return m_reloadTimer; }

protected:
    // Shoots the first live enemy grader or bully of the cell.
    bool AttackCell(s32 x, s32 y) override;

private:
    void Init();

    float m_reloadTimer = 0.0f;
};
