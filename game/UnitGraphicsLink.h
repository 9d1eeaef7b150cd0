#pragma once
// The renderer's link to the game: the object factory makes the game's towers, walls, troops and bullies, a
// bully out of play is not drawn, and placement outlines follow the local player's build radius. The build
// tool and the wall clicks belong to the interface, which derives from this link to answer them.

#include "scene/GraphicsLink.h"

class UnitGraphicsLink : public GraphicsLink
{
public:
    // No tool: the interface answers.
    bool BuildToolOn() override;
    int WallClicks() override;
    CellList WallLine(u32 x, u32 y) override;

    // The local player's build radius; every cell while there is no local player.
    bool InBuildRadius(u32 x, u32 y) override;

    // False for a bully whose vitality is gone; true for anything else.
    bool BullyIsAlive(const Object3D* bully) override;

    // MakeGameUnit.
    Object3D* MakeUnit(float x, float y, float z, int type, u32 owner) override;
};
