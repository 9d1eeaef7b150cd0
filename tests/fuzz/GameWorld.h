#pragma once
// The start of a game's world as the loading steps make it, without a device: the 64-cell terrain, the world
// built from the archive's map and the waypoint routes on it. DeleteGameWorld ends it.

#include "game/UnitGraphicsLink.h"
#include "scene/GraphicsWorldScene.h"
#include "tests/game/GameWorld.h"

namespace fuzz {

const u32 kGameSide = 64;

// Builds the world and its routes for two players; false when the map does not load.
inline bool StartWorld()
{
    static GraphicsWorldScene scene;
    static UnitGraphicsLink link;
    SetUpGameScene(kGameSide, &scene, &link);
    if (!World::Instance()->LoadMap(2))
        return false;
    WaypointManager::Instance()->Build();
    return true;
}

}  // namespace fuzz
