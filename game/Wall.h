#pragma once
// A wall: one cell that blocks walking units until hits destroy it.

#include "game/Unit.h"

class Wall : public Unit
{
public:
    // A wall of the type (25 to 28) for owner at (x, y, z), filed in and blocking the cell under it.
    Wall(float x, float y, float z, int type, u32 owner);

    // Loses the damage; destroyed below 1 vitality, freeing its cell.
    void TakeHit(int attackerType, int damage) override;

    // A wall does nothing by itself.
    void Update(float dt) override;

protected:
    // A wall attacks nothing.
    bool AttackCell(s32 x, s32 y) override;

private:
    void Init();
};
