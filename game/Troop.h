#pragma once
// A troop: a 1st, 2nd or 3rd grader that walks its colour's route segment by segment, fights enemy towers,
// walls and bullies while blocked (3rd graders also while walking), and at the route's end takes one life from
// each player of the other team.

#include "game/Walker.h"

class Troop : public Walker
{
public:
    // A grader of the type (33 to 44) for owner at (x, y, z), starting on segment 0 of its colour's route.
    Troop(float x, float y, float z, int type, u32 owner);

    // Walks, then fights when waiting or ranged, then counts down a slow. A dying troop only counts down the
    // turns of its death and is gone after the last.
    void Update(float dt) override;

    // A hit with vitality left costs the damage and brings the attacker's effect; the first hit after the
    // vitality is used up starts the troop's death, which lasts its death animation's length in turns on every
    // machine, whether the animation is seen there or not.
    void TakeHit(int attackerType, int damage) override;

    // The route segment being walked, -1 when none.
    s32 GetWaypointIndex() const { return m_waypointIndex; }

    // True for a 3rd grader, which attacks while it walks.
    bool IsRanged() const { return m_ranged != 0; }

    // True once its death has started.
    bool IsDying() const { return m_dieAtAnimationEnd; }

protected:
    // Attacks the first live enemy tower, wall or bully of the cell.
    bool AttackCell(s32 x, s32 y) override;

    // On to the next segment; past the last, the other team loses a life each and the troop is gone.
    void ReachedPathEnd() override;

private:
    void Init();
    void FinishRoute();
    void StartDeath();

    s32 m_waypointIndex = -1;
    u8 m_ranged = 0;
    u32 m_deathTurnsLeft = 0;
};
