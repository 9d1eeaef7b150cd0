#pragma once
// A unit that walks: troops and the bully follow the cells of a path, walk around cells that become blocked
// by detours of the bidirectional search, wait in front of a block they cannot pass, and suffer the slow and
// splash effects of the towers' hits.

#include "game/Unit.h"

class Path;
struct PathNode;

// A walking unit's projectile leaves this high above the ground at this speed factor.
constexpr float kWalkerLaunchHeight = 1.0f;
constexpr float kWalkerShotSpeed = 0.05f;

// A slow hit halves the speed for this long.
constexpr float kSlowSeconds = 0.5f;
constexpr float kSlowFactor = 0.5f;

// A splash hit reaches this many of the hit unit's team mates within this radius.
constexpr int kSplashRadius = 1;
constexpr size_t kSplashTargets = 4;

// Animation sets of the unit models.
constexpr int kAnimationWalk = 0;
constexpr int kAnimationAttack = 1;
constexpr int kAnimationHit = 2;
constexpr int kAnimationLast = 3;   // troops: dying; the bully: standing
constexpr float kAnimationBlend = 0.5f;

class Walker : public Unit
{
public:
    // The unit at (x, y, z), standing, not slowed.
    Walker(float x, float y, float z, int type, u32 owner);

    // Returns its detour path to the path pool.
    ~Walker() override;

    // Takes ownership of path (or none): walks it from its first node, or stands. A waiting unit stops waiting.
    void SetPath(Path* path);

    // Sets the speed (the console's hook); a slow in force keeps halving it and ends with it restored.
    void SetSpeed(float speed);

    PathNode* GetCurrentNode() const { return m_currentNode; }
    PathNode* GetPendingNode() const { return m_pendingNode; }
    Path* GetOwnPath() const { return m_ownPath; }
    bool IsWaiting() const { return m_waiting != 0; }
    bool IsSlowed() const { return m_slowed != 0; }
    float GetSlowTimer() const { return m_slowTimer; }

    // Leaves the cell it is registered in, steps past every cell it has reached and files itself in the cell
    // it walks to.
    void FollowPath();

    // Moves on from the cell just reached to the next node, around a blocked one.
    void StepPath();

    // Walks around the blocked current node from cell (x, y), where it stands, or waits in front of it.
    void Reroute(s32 x, s32 y);

    // Throws the splash at the hit unit's team mates around it, up to kSplashTargets.
    void SplashDamage(int radius, int attackerType, int damage);

    // Throws at target from this unit's cell with kSplashThrowType and the damage.
    void ThrowAt(Object3D* target, int damage);

protected:
    // What happens at the end of the path being walked.
    virtual void ReachedPathEnd() = 0;

    // Moves along the direction at the speed for dt seconds while it walks.
    void Advance(float dt);

    // Reloads when not ready; scans when ready and resumes walking when the scan attacked nothing.
    void ReloadOrScan(float dt);

    // Counts down the slow effect; the speed returns when it ends.
    void UpdateSlow(float dt);

    // The slow or splash effect of a hit by the attacker type, while the unit still has vitality.
    void ApplyHitEffect(int attackerType, int damage);

    // Launches the unit's own attack on the target and plays its attack animation.
    void Strike(Object3D* target);

    // Ends a slow in force, restoring the speed.
    void EndSlow();

    // Forgets path and nodes, returning the path to the pool.
    void DropPath();

    // The point a unit of this type walks to on cell c.
    Vector3 WalkPoint(GridCell c) const;

    float m_attackTimer = 0.0f;
    u8 m_waiting = 0;
    float m_slowTimer = 0.0f;
    u8 m_slowed = 0;
    float m_savedSpeed = 0.0f;
    PathNode* m_currentNode = nullptr;
    PathNode* m_pendingNode = nullptr;
    Path* m_ownPath = nullptr;

private:
    bool HasReached() const;
    bool IsWalkable(const PathNode* node) const;
    void Wait();
    void Resume();
};
