/*
 * Holds the rules the game's units share: who is an enemy, in which order cells are scanned, and
 * how shots, structure damage and cell entries work. ScanForTarget walks the offset table and
 * calls the derived class's AttackCell, which can ask FindTarget for a victim and attack it, for
 * example through Shoot. The cell lists of World are the shared state: FindTarget sees a unit only
 * while it is in one. The constructor just sets the cell, so a derived class has to call EnterCell
 * itself once its values are ready.
 */
#include "game/Unit.h"

#include "game/Bully.h"
#include "scene/ObjectType.h"
#include "game/Tower.h"
#include "game/Troop.h"
#include "game/Wall.h"
#include "game/World.h"
#include "core/PlayerIds.h"
#include "scene/Graphics.h"
#include "scene/Terrain.h"

#include <algorithm>

namespace {

// A projectile falls with this acceleration per physics step.
const float kProjectileGravity = -0.005f;

// Two different offsets never tie, so the order is fully fixed: (1, 0) comes before (-1, -1), both
// in ring 1 but with squared distances 1 and 2, and (2, 0) follows both because it lies in ring 2.
constexpr bool ScanBefore(const GridCell& a, const GridCell& b)
{
    const s32 ringA = std::max(a.x < 0 ? -a.x : a.x, a.y < 0 ? -a.y : a.y);
    const s32 ringB = std::max(b.x < 0 ? -b.x : b.x, b.y < 0 ? -b.y : b.y);
    if (ringA != ringB)
        return ringA < ringB;
    const s32 distanceA = a.x * a.x + a.y * a.y, distanceB = b.x * b.x + b.y * b.y;
    if (distanceA != distanceB)
        return distanceA < distanceB;
    if (a.y != b.y)
        return a.y < b.y;
    return a.x < b.x;
}

// An insertion sort over the 81 offsets; the result begins (0, 0), (0, -1), (-1, 0), (1, 0), (0,
// 1).
constexpr std::array<GridCell, kScanOffsetCount> BuildScanOffsets()
{
    std::array<GridCell, kScanOffsetCount> offsets{};
    size_t count = 0;
    for (s32 dy = -kMaxScanRange; dy <= kMaxScanRange; ++dy)
        for (s32 dx = -kMaxScanRange; dx <= kMaxScanRange; ++dx) {
            size_t at = count++;
            for (; at > 0 && ScanBefore(GridCell{ dx, dy }, offsets[at - 1]); --at)
                offsets[at] = offsets[at - 1];
            offsets[at] = GridCell{ dx, dy };
        }
    return offsets;
}

bool InGroup(int type, int first)
{
    return type >= first && type < first + kColourCount;
}

}

const std::array<GridCell, kScanOffsetCount> CellScanOffsets = BuildScanOffsets();

s32 OwnerColour(u32 owner)
{
    return owner >= kRedPlayerId && owner < kRedPlayerId + kColourCount ? s32(owner - kRedPlayerId) : -1;
}

// Each colour group starts at an odd type, so a type's parity tells its team, as an id's parity tells the owner's.
bool IsEnemyType(u32 owner, int type)
{
    // Red's id 5000 is even, so the odd type 13 is a friend and the even type 14 an enemy. The
    // colour test comes first because parity alone would give enemies to owners that are not
    // players.
    return OwnerColour(owner) >= 0 && (u32(type) & 1u) == (owner & 1u);
}

bool IsTowerType(int type)
{
    return type >= kObjectAttackTower && type < kObjectWall;
}

bool IsWallType(int type)
{
    return InGroup(type, kObjectWall);
}

bool IsBullyType(int type)
{
    return InGroup(type, kObjectBully);
}

bool IsGraderType(int type)
{
    return type >= kObjectFirstGrader && type < kObjectBall;
}

Object3D* MakeGameUnit(float x, float y, float z, int type, u32 owner)
{
    if (IsTowerType(type))
        return new Tower(x, y, z, type, owner);
    if (IsWallType(type))
        return new Wall(x, y, z, type, owner);
    if (IsBullyType(type))
        return new Bully(x, y, z, type, owner);
    if (IsGraderType(type))
        return new Troop(x, y, z, type, owner);
    return nullptr;
}

Unit::Unit(float x, float y, float z, int type, u32 owner) : Object3D(x, y, z), m_colour(OwnerColour(owner))
{
    SetOwner(owner);
    SetType(type);
    const Terrain* terrain = Terrain::Instance();
    SetGridCell(GridCell{ terrain->WorldToCell(x), terrain->WorldToFlippedCell(z) });
    m_previousCell = m_cell;
}

bool Unit::ScanForTarget()
{
    const int r = std::min(m_range, kMaxScanRange);
    // The table's order makes its first count entries the square of radius r: range 2 takes 25
    // cells, range 4 all 81, and range 0 none.
    const int count = r >= 1 ? (2 * r + 1) * (2 * r + 1) : 0;
    World* world = World::Instance();
    const s64 width = world->GetWidth(), height = world->GetHeight();
    for (int i = 0; i < count; ++i) {
        const s64 x = s64(m_cell.x) + CellScanOffsets[i].x, y = s64(m_cell.y) + CellScanOffsets[i].y;
        if (x < 1 || x >= width || y < 1 || y >= height)
            continue;
        if (world->GetCells()[y][x].objects.empty())
            continue;
        // The first cell that attacks ends the scan, so an enemy in an inner ring is preferred to
        // one further out.
        if (AttackCell(s32(x), s32(y)))
            return true;
    }
    return false;
}

Object3D* Unit::FindTarget(s32 x, s32 y, bool (*mayAttack)(int type)) const
{
    World* world = World::Instance();
    if (x < 0 || y < 0 || u32(y) >= world->GetHeight() || u32(x) >= world->GetWidth())
        return nullptr;
    // The target is returned before it is hit, so a victim that leaves the cell's list as it dies
    // does not disturb this loop.
    for (Object3D* object : world->GetCells()[y][x].objects)
        if (object->IsAlive() && IsEnemyType(GetOwner(), object->GetType()) && mayAttack(object->GetType()))
            return object;
    return nullptr;
}

void Unit::Shoot(Object3D* target, float launchHeight, const Vector3& origin, float speedFactor, int shotType,
                 int damage)
{
    m_ready = 0;
    const Terrain* terrain = Terrain::Instance();
    const float x = terrain->CellCenter(m_cell.x), z = terrain->FlippedCellCenter(m_cell.y);
    Object3D* projectile = nullptr;
    Graphics::Instance()->CreateObject(x, terrain->GetHeight(x, z) + launchHeight, z, kObjectProjectile, false,
                                       &projectile, GetOwner());
    if (projectile) {
        projectile->SetOwner(GetOwner());
        projectile->SetShotInfo(shotType, damage);
        projectile->SetTarget(target);
        PhysicsBody& body = projectile->GetBody();
        // Normalizing first makes the speed depend on the factor alone and not on the distance to
        // the target.
        body.heading = (target->GetBody().position - origin).Normalized() * speedFactor;
        body.acceleration = Vector3(0.0f, kProjectileGravity, 0.0f);
    }
    // Applies even when no projectile was created, and comes last because the hit may kill the
    // target, whose position is read above.
    target->TakeHit(shotType, damage);
}

void Unit::TakeStructureHit(int damage)
{
    m_vitality -= damage;
    // Unlike a troop, a structure falls with the very hit that uses up its vitality: 5 vitality
    // lasts for five hits of 1.
    if (m_vitality >= 1)
        return;
    m_vitality = 0;
    World* world = World::Instance();
    if (m_cell.x >= 0 && m_cell.y >= 0 && u32(m_cell.y) < world->GetHeight() && u32(m_cell.x) < world->GetWidth())
        world->GetCells()[m_cell.y][m_cell.x].blocked = 0;
    Kill();
}

void Unit::EnterCell(bool block)
{
    World* world = World::Instance();
    if (m_cell.x < 0 || m_cell.y < 0 || u32(m_cell.y) >= world->GetHeight() || u32(m_cell.x) >= world->GetWidth())
        return;
    world->AddObjectToCell(u32(m_cell.x), u32(m_cell.y), this);
    // This is a flag and not a count: one release frees the cell, however many units have blocked
    // it.
    if (block)
        world->GetCells()[m_cell.y][m_cell.x].blocked = 1;
}

void Unit::LeaveCell()
{
    if (m_cell.x >= 0 && m_cell.y >= 0)
        World::Instance()->RemoveObjectFromCell(u32(m_cell.x), u32(m_cell.y), this);
}

// The scene object's cell is where its destructor takes it out of a cell list, so both always agree.
void Unit::SetGridCell(GridCell cell)
{
    // m_previousCell is not touched here, so code that moves a unit has to keep it up to date
    // itself.
    m_cell = cell;
    SetCell(u32(cell.x), u32(cell.y));
}
