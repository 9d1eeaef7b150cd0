#pragma once
// The start and end of a game's world as the loading steps make it, without a device: the 64-cell terrain,
// the renderer's scene objects, the world built from the archive's map and the waypoint routes on it.

#include "game/BidiPathfinder.h"
#include "game/Pathfinder.h"
#include "game/UnitGraphicsLink.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/GraphicsWorldScene.h"
#include "scene/Terrain.h"

namespace fuzz {

const u32 kGameSide = 64;

// Builds the world and its routes for two players; false when the map does not load.
inline bool StartWorld()
{
    static GraphicsWorldScene scene;
    static UnitGraphicsLink link;
    Terrain* terrain = Terrain::Instance();
    terrain->nCellsPerSide = kGameSide;
    terrain->fCellSize = 1.0f;
    Graphics::Instance();
    WorldScene::Set(&scene);
    GraphicsLink::Set(&link);
    if (!World::Instance()->LoadMap(2))
        return false;
    WaypointManager::Instance()->Build();
    return true;
}

// Deletes what StartWorld made, as the end of a game does.
inline void EndWorld()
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

}  // namespace fuzz
