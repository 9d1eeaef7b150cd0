/*
 * Moves a unit from path node to path node and lets it fight on the way. FollowPath steps past
 * each reached cell through StepPath, which aims the heading at the next node, or calls Reroute
 * when that node is blocked; Advance moves along the heading. A null m_currentNode means the unit
 * stands, and with m_waiting set it may resume once a scan attacks nothing. The node pointers lead
 * into the path being walked, so they must be reset whenever that path is deleted.
 */
#include "game/Walker.h"

#include "game/BidiPathfinder.h"
#include "scene/ObjectType.h"
#include "game/Path.h"
#include "game/PathNode.h"
#include "game/World.h"
#include "scene/Terrain.h"

#include <algorithm>
#include <vector>

namespace {

// True when a unit of the owner counts the type as its own team's.
bool IsTeamType(u32 owner, int type)
{
    return OwnerColour(owner) >= 0 && !IsEnemyType(owner, type);
}

bool IsBlockedCell(const PathNode* node)
{
    World* world = World::Instance();
    if (node->x < 0 || node->y < 0 || u32(node->y) >= world->GetHeight() || u32(node->x) >= world->GetWidth())
        return true;
    return world->GetCells()[node->y][node->x].blocked != 0;
}

bool IsSlowTower(int type)
{
    return type >= kObjectSlowTower && type < kObjectSplashTower;
}

bool IsSplashTower(int type)
{
    return type >= kObjectSplashTower && type < kObjectWall;
}

}

Walker::Walker(float x, float y, float z, int type, u32 owner) : Unit(x, y, z, type, owner)
{
}

Walker::~Walker()
{
    delete m_ownPath;
}

// The old path is deleted before the new one is taken, so path must not be the one the unit
// already owns. The pending node may lie in the old path and is forgotten with the wait.
void Walker::SetPath(Path* path)
{
    if (m_waiting) {
        m_waiting = 0;
        m_pendingNode = nullptr;
    }
    delete m_ownPath;
    m_ownPath = path;
    if (path) {
        PlayAnimation(kAnimationWalk, kAnimationBlend, true);
        m_currentNode = path->GetFirstNode();
    } else {
        m_currentNode = nullptr;
    }
}

// A slow in force keeps halving the new speed and gives it back when it ends.
void Walker::SetSpeed(float speed)
{
    if (m_slowed) {
        m_savedSpeed = speed;
        m_speed = speed * kSlowFactor;
    } else {
        m_speed = speed;
    }
}

Vector3 Walker::WalkPoint(GridCell c) const
{
    const Terrain* terrain = Terrain::Instance();
    const float x = terrain->CellCenter(c.x), z = terrain->FlippedCellCenter(c.y);
    return Vector3(x, terrain->GetObjectHeight(x, z, GetType()), z);
}

// Reached or passed: the unit no longer lies before the target, seen from the previous cell.
bool Walker::HasReached() const
{
    const Vector3 target = WalkPoint(m_cell), previous = WalkPoint(m_previousCell);
    // With the previous cell at 0 and the target at 10 on one axis, position 12 gives 10 * -2 =
    // -20, reached; position 9 gives 10, not yet. Equal cells give 0, so the unit steps on at
    // once.
    return (target - previous).Dot(target - m_body.position) <= 0.0f;
}

// An own team's tower is walked through; any other blocked cell is not.
bool Walker::IsWalkable(const PathNode* node) const
{
    if (!IsBlockedCell(node))
        return true;
    for (const Object3D* object : World::Instance()->GetCells()[node->y][node->x].objects)
        if (IsTowerType(object->GetType()) && IsTeamType(GetOwner(), object->GetType()))
            return true;
    return false;
}

void Walker::FollowPath()
{
    if (!m_currentNode)
        return;
    // StepPath changes m_cell, so the unit leaves its old cell first and enters the new one last.
    // The loop lets one long frame pass several cells.
    LeaveCell();
    while (HasReached()) {
        StepPath();
        if (!m_currentNode)
            break;
    }
    EnterCell(false);
}

void Walker::StepPath()
{
    m_previousCell = m_cell;
    m_currentNode = m_currentNode->next;
    if (!m_currentNode) {
        ReachedPathEnd();
        return;
    }
    if (!IsWalkable(m_currentNode) && m_currentNode->parent) {
        // The parent is the node whose cell was just reached. Reroute leaves either a detour's
        // first node or, when the unit has to wait, null.
        Reroute(m_currentNode->parent->x, m_currentNode->parent->y);
        if (!m_currentNode)
            return;
    }
    SetGridCell(GridCell{ m_currentNode->x, m_currentNode->y });
    m_body.heading = (WalkPoint(m_cell) - m_body.position).Normalized();
}

// The detour is the search's path to the first free node, then copies of the rest of the current path, so
// that the path being walked (a route segment's, or the unit's own) is never changed.
void Walker::Reroute(s32 x, s32 y)
{
    const PathNode* free = m_currentNode;
    // With B and C blocked in A B C D, the search runs from A to D and the nodes after D are
    // copied. The test is for blocked cells, so a team tower's cell is passed over too.
    while (free && IsBlockedCell(free))
        free = free->next;
    if (!free) {
        Wait();
        return;
    }
    PathNode* found = BidiPathfinder::Instance()->FindPath(x, y, free->x, free->y);
    if (!found) {
        Wait();
        return;
    }
    PathNode* tail = found;
    bool copied = true;
    for (const PathNode* node = free->next; node && copied; node = node->next) {
        PathNode* copy = CopyPathNode(*node);
        copied = copy != nullptr;
        if (copied) {
            copy->parent = tail;
            tail->next = copy;
            tail = copy;
        }
    }
    Path* detour = copied ? new Path(tail, false, 0, false, 0) : nullptr;
    // The working chain is released whether or not the detour was built; found is its far end
    // before the copies, hence ChainStart.
    FreeNodeChain(ChainStart(found));
    if (!detour || !detour->GetFirstNode()) {
        delete detour;
        Wait();
        return;
    }
    // This comes last because it may delete the path whose nodes the copying loop reads.
    SetPath(detour);
}

void Walker::Wait()
{
    m_waiting = 1;
    // The parent is kept so that Resume returns to the node the unit stands on. StepPath has
    // already made m_previousCell equal to m_cell, so HasReached then holds at once and the
    // blocked node is tested again.
    m_pendingNode = m_currentNode ? m_currentNode->parent : nullptr;
    m_currentNode = nullptr;
}

void Walker::Resume()
{
    m_currentNode = m_pendingNode;
    m_pendingNode = nullptr;
    m_waiting = 0;
}

void Walker::Advance(float dt)
{
    if (m_currentNode)
        m_body.position = m_body.position + m_body.heading * (dt * m_speed);
}

void Walker::ReloadOrScan(float dt)
{
    if (!m_ready) {
        m_attackTimer += dt;
        if (m_attackTimer >= m_attackPeriod) {
            m_attackTimer = 0.0f;
            m_ready = 1;
        }
        return;
    }
    if (!ScanForTarget() && m_waiting && m_pendingNode)
        Resume();
}

void Walker::UpdateSlow(float dt)
{
    if (!m_slowed)
        return;
    m_slowTimer -= dt;
    if (m_slowTimer <= 0.0f)
        EndSlow();
}

void Walker::EndSlow()
{
    if (!m_slowed)
        return;
    m_speed = m_savedSpeed;
    m_slowTimer = 0.0f;
    m_savedSpeed = 0.0f;
    m_slowed = 0;
}

void Walker::ApplyHitEffect(int attackerType, int damage)
{
    // A second slow hit neither extends the time nor halves again; saving the already halved speed
    // would make the slow permanent.
    if (IsSlowTower(attackerType) && !m_slowed) {
        m_slowTimer = kSlowSeconds;
        m_savedSpeed = m_speed;
        m_speed *= kSlowFactor;
        m_slowed = 1;
    } else if (IsSplashTower(attackerType)) {
        SplashDamage(kSplashRadius, attackerType, damage);
    }
}

// The targets are gathered before any is hit, since a hit can take a unit out of the cell list being read.
void Walker::SplashDamage(int radius, int, int damage)
{
    const int r = std::clamp(radius, 0, kMaxScanRange);
    // Radius 1 reads the first 3 * 3 = 9 offsets; the clamp bounds how far into the table the loop
    // goes.
    const int count = (2 * r + 1) * (2 * r + 1);
    World* world = World::Instance();
    const s64 width = world->GetWidth(), height = world->GetHeight();
    std::vector<Object3D*> targets;
    for (int i = 0; i < count && targets.size() < kSplashTargets; ++i) {
        const s64 x = s64(m_cell.x) + CellScanOffsets[i].x, y = s64(m_cell.y) + CellScanOffsets[i].y;
        if (x < 1 || x >= width || y < 1 || y >= height)
            continue;
        for (Object3D* object : world->GetCells()[y][x].objects) {
            const int type = object->GetType();
            if (object == this || !object->IsAlive() || (type & 1) != (GetType() & 1))
                continue;
            if (!IsBullyType(type) && !IsGraderType(type))
                continue;
            targets.push_back(object);
            if (targets.size() == kSplashTargets)
                break;
        }
    }
    for (Object3D* target : targets)
        ThrowAt(target, damage);
}

void Walker::ThrowAt(Object3D* target, int damage)
{
    Shoot(target, kWalkerLaunchHeight, m_body.position, kWalkerShotSpeed, kSplashThrowType, damage);
}

void Walker::Strike(Object3D* target)
{
    Shoot(target, kWalkerLaunchHeight, m_body.position, kWalkerShotSpeed, GetType(), m_attackDamage);
    PlayAnimation(kAnimationAttack, kAnimationBlend, false);
}

void Walker::DropPath()
{
    delete m_ownPath;
    m_ownPath = nullptr;
    m_currentNode = nullptr;
    m_pendingNode = nullptr;
    m_waiting = 0;
}
