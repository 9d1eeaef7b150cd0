#pragma once
// A game's world without a device, for the game tests and the fuzzers: the terrain's size and the scene that the
// world and the units reach the renderer through, and the end of it all as the end of a game deletes it.

#include "game/BidiPathfinder.h"
#include "game/Pathfinder.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "game/WorldScene.h"
#include "scene/Graphics.h"
#include "scene/GraphicsLink.h"
#include "scene/Terrain.h"

// A terrain of side cells of size 1, the renderer, and the scene and link the world and the units use.
inline void SetUpGameScene(u32 side, WorldScene* scene, GraphicsLink* link)
{
    Terrain* terrain = Terrain::Instance();
    terrain->nCellsPerSide = side;
    terrain->fCellSize = 1.0f;
    Graphics::Instance();
    WorldScene::Set(scene);
    GraphicsLink::Set(link);
}

// Deletes the routes, the renderer with every scene object, the world, the pathfinders and the terrain, and
// forgets the scene and link.
inline void DeleteGameWorld()
{
    delete WaypointManager::Instance();
    delete Graphics::Instance();
    delete World::Instance();
    delete Pathfinder::Instance();
    delete BidiPathfinder::Instance();
    delete Terrain::Instance();
    GraphicsLink::Set(nullptr);
    WorldScene::Set(nullptr);
}
