#pragma once
// The bully: one per player, steered by its owner to a cell, attacking enemies of every kind within its range.
// When its vitality runs out it drops out of play but stays in the scene until "CreateBully" revives it.

#include "game/Walker.h"

// A bully's vitality when made and when revived.
constexpr s32 kBullyVitality = 30;

class Bully : public Walker
{
public:
    // A bully of the type (29 to 32) for owner at (x, y, z), standing on the cell under it.
    Bully(float x, float y, float z, int type, u32 owner);

    // Walks, then reloads or fights while it has vitality, then counts down a slow.
    void Update(float dt) override;

    // Costs the damage; with vitality left the attacker's effect follows, otherwise the bully drops out.
    void TakeHit(int attackerType, int damage) override;

    // True while its vitality is above 0: in play (the scene object lives on when it is not).
    bool IsAlive() const { return m_vitality > 0; }

    // Takes ownership of path (or none): walks it, or stands with the standing animation.
    void SetPath(Path* path);

    // Puts the bully on cell (x, y) at once.
    void MoveToCell(s32 x, s32 y);

    // Sets the vitality ("CreateBully" heals and revives with kBullyVitality).
    void SetVitality(s32 vitality) { m_vitality = vitality; }

protected:
    // Attacks the first live enemy tower, wall, bully or grader of the cell.
    bool AttackCell(s32 x, s32 y) override;

    // Stops at the path's end, giving the path back, and stands.
    void ReachedPathEnd() override;

private:
    void Init();
    void DropOut();
};
