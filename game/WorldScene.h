#pragma once
// What the world grid and the route paths need from the renderer and the terrain. The scene module installs
// its implementation with WorldScene::Set; until then a null scene stands in (no terrain, nothing drawn or made).

#include "core/Types.h"

class Object3D;

class WorldScene
{
public:
    virtual ~WorldScene() = default;

    // Returns the terrain's cells per side (Terrain::nCellsPerSide); 0 when there is no terrain.
    virtual u32 CellsPerSide() = 0;

    // Paints world-grid cell (x, y): Terrain::SetCellColour(x, Terrain::FlipIndexChecked(y), colour).
    virtual void PaintCell(u32 x, u32 y, u32 colour) = 0;

    // Makes a fixed map object of the type on cell (x, y) through the object factory
    // (Graphics::CreateObjectOnCell, no dust, owner 0); null when none is made. The renderer owns it.
    virtual Object3D* CreateMapObject(u32 x, u32 y, int type) = 0;

    // Makes a route flag of the type on cell (x, y) that is not filed in the scene
    // (Graphics::CreateSceneryObject, no dust); null when none is made. The caller owns it.
    virtual Object3D* CreateFlag(u32 x, u32 y, int type) = 0;

    // Deletes an object that CreateFlag made.
    virtual void DeleteFlag(Object3D* flag) = 0;

    // Returns the installed scene, or the null scene.
    static WorldScene* Get();

    // Installs scene (null puts the null scene back); the caller keeps ownership.
    static void Set(WorldScene* scene);
};
