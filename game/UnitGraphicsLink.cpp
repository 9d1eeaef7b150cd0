/*
 * Answers the renderer's questions from the game's state, with neutral answers where there is no
 * tool, player or bully to ask.
 */
#include "game/UnitGraphicsLink.h"

#include "app/App.h"   // up: the link's one question: which player plays here
#include "game/Bully.h"
#include "game/Player.h"

bool UnitGraphicsLink::BuildToolOn()
{
    return false;
}

int UnitGraphicsLink::WallClicks()
{
    return 0;
}

GraphicsLink::CellList UnitGraphicsLink::WallLine(u32, u32)
{
    return {};
}

bool UnitGraphicsLink::InBuildRadius(u32 x, u32 y)
{
    const Player* local = App::Exists() ? App::Instance()->m_localPlayer : nullptr;
    return !local || local->InBuildRadius(int(x), int(y));
}

bool UnitGraphicsLink::BullyIsAlive(const Object3D* bully)
{
    // The cast gives null for a null pointer as well as for another type, and both count as alive.
    const Bully* unit = dynamic_cast<const Bully*>(bully);
    return !unit || unit->IsAlive();
}

Object3D* UnitGraphicsLink::MakeUnit(float x, float y, float z, int type, u32 owner)
{
    return MakeGameUnit(x, y, z, type, owner);
}
