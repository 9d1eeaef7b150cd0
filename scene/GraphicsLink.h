#pragma once
// What the renderer reads from the game and the interface, which live above the scene: the build tool and wall
// clicks of the UI manager, the local player's build radius, the wall's cell line, the bully's vitality, and
// the game's unit classes that the object factory makes. Those modules install their implementation with
// GraphicsLink::Set; until then a plain link stands in: no tool, every cell in reach, no units of their own.

#include <utility>
#include <vector>

#include "core/Types.h"

class Object3D;

class GraphicsLink
{
public:
    typedef std::vector<std::pair<u32, u32>> CellList;   // world-grid (column, row)

    virtual ~GraphicsLink() = default;

    // The UI manager's m_buildToolOn: a tower or wall tool is selected.
    virtual bool BuildToolOn() = 0;

    // The UI manager's m_wallClicks: 1 after a wall's first cell has been chosen.
    virtual int WallClicks() = 0;

    // The local player's Player::InBuildRadius for world-grid cell (x, y).
    virtual bool InBuildRadius(u32 x, u32 y) = 0;

    // The cells from the wall's first cell to world-grid cell (x, y) (GetCellLine).
    virtual CellList WallLine(u32 x, u32 y) = 0;

    // Bully::IsAlive of a bully object: false once its vitality is gone.
    virtual bool BullyIsAlive(const Object3D* bully) = 0;

    // A tower, wall, troop or bully of the type at (x, y, z) for owner, with its type and owner set;
    // null when the game's classes are not there, and the factory makes a plain object.
    virtual Object3D* MakeUnit(float x, float y, float z, int type, u32 owner) = 0;

    // Returns the installed link, or the plain one.
    static GraphicsLink* Get();

    // Installs link (null puts the plain one back); the caller keeps ownership.
    static void Set(GraphicsLink* link);
};
