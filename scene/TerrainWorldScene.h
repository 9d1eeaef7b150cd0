#pragma once
// The world grid's view of the scene, over the terrain: its size and the painting of grid cells. Map objects and
// route flags come from the renderer's object factory, which this scene does not have yet: it makes none.
// The renderer installs it (WorldScene::Set) when it initialises the terrain and removes it when it goes.

#include "game/WorldScene.h"   // up: the narrow interface through which the world reaches the scene

class TerrainWorldScene : public WorldScene
{
public:
    // The terrain's cells per side; 0 while there is no terrain.
    u32 CellsPerSide() override;

    // Paints grid cell (x, y), whose mesh row is the flipped y; nothing for a cell outside the grid.
    void PaintCell(u32 x, u32 y, u32 colour) override;

    // No object factory yet: nothing is made.
    Object3D* CreateMapObject(u32 x, u32 y, int type) override;
    Object3D* CreateFlag(u32 x, u32 y, int type) override;
    void DeleteFlag(Object3D* flag) override;
};
