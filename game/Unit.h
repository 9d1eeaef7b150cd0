#pragma once
// What towers, walls, troops and the bully share after their scene object: their colour, cell, fighting values
// and the way they fight. A ready unit scans the cells around its own in a fixed ring order and attacks the
// first live enemy of a kind it may attack; the hit applies at once and a projectile only shows the shot.

#include "core/Math.h"
#include "core/Types.h"
#include "scene/Object3D.h"

#include <array>

// A world-grid cell: column x, row y.
struct GridCell
{
    s32 x = 0;
    s32 y = 0;

    bool operator==(const GridCell&) const = default;
};

// The largest scan radius the offset table covers.
constexpr int kMaxScanRange = 4;
constexpr int kScanOffsetCount = (2 * kMaxScanRange + 1) * (2 * kMaxScanRange + 1);

// Every offset of the 9 × 9 square, sorted by ring, then dx² + dy², then dy, then dx: the first (2r + 1)²
// entries are exactly the square of radius r.
extern const std::array<GridCell, kScanOffsetCount> CellScanOffsets;

// The attacker type a splash throw carries: it never slows and never splashes again.
constexpr int kSplashThrowType = 3;

// Returns the colour of a player id (5000 → 0 … 5003 → 3), -1 for any other owner.
s32 OwnerColour(u32 owner);

// True when a unit of the owner fights objects of the type: Red and Green fight the even types, Blue and Yellow
// the odd ones, any other owner nothing.
bool IsEnemyType(u32 owner, int type);

// True for the type groups of towers (13 to 24), walls, the bully and graders.
bool IsTowerType(int type);
bool IsWallType(int type);
bool IsBullyType(int type);
bool IsGraderType(int type);

// The game's unit of the type at (x, y, z) for owner (a tower, wall, troop or bully); null for other types.
Object3D* MakeGameUnit(float x, float y, float z, int type, u32 owner);

class Unit : public Object3D
{
public:
    // The scene object at (x, y, z) of the type and owner, standing on the cell under that point.
    Unit(float x, float y, float z, int type, u32 owner);

    s32 GetColour() const { return m_colour; }
    GridCell GetGridCell() const { return m_cell; }
    GridCell GetPreviousCell() const { return m_previousCell; }
    s32 GetVitality() const { return m_vitality; }
    s32 GetAttackDamage() const { return m_attackDamage; }
    float GetAttackPeriod() const { return m_attackPeriod; }
    s32 GetRange() const { return m_range; }
    float GetSpeed() const { return m_speed; }
    bool IsReady() const { return m_ready != 0; }

    // Scans the cells within range in ring order and attacks in the first cell whose test attacks; the first
    // row and column of the grid are never scanned. True when it attacked.
    bool ScanForTarget();

protected:
    // The unit's test of cell (x, y): attacks the first live enemy there that it may attack; true when it did.
    virtual bool AttackCell(s32 x, s32 y) = 0;

    // Returns the first object of cell (x, y) in list order that is alive and an enemy of a type mayAttack
    // accepts; null when there is none.
    Object3D* FindTarget(s32 x, s32 y, bool (*mayAttack)(int type)) const;

    // Launches a projectile from the unit's cell at launch height above the ground towards the target, from
    // origin with speed factor, carrying (shotType, damage); then hits the target and clears the ready flag.
    void Shoot(Object3D* target, float launchHeight, const Vector3& origin, float speedFactor, int shotType,
               int damage);

    // The hit of a tower or wall: loses damage; below 1 it is destroyed and frees its cell.
    void TakeStructureHit(int damage);

    // Appends the unit to its cell's objects; blocking units also block the cell.
    void EnterCell(bool block);

    // Takes the unit out of its cell's objects.
    void LeaveCell();

    // Sets the cell it stands on or walks to, also as the scene object's cell.
    void SetGridCell(GridCell cell);

    s32 m_colour;
    GridCell m_cell;
    GridCell m_previousCell;
    s32 m_vitality = 0;
    s32 m_attackDamage = 0;
    float m_attackPeriod = 0.0f;
    s32 m_range = 0;
    float m_speed = 0.0f;
    u8 m_ready = 0;
};
