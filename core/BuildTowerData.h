#pragma once
// Payload of "BuildTower": a player builds a tower of a kind (13, 17, 21) on a cell.

#include "core/Event.h"
#include "core/Types.h"

class BuildTowerData : public EventData
{
public:
    // Stores the cell, the player and the kind; the arguments come in the callers' order, not the fields'.
    BuildTowerData(u32 player, s32 column, s32 row, s32 kind) : x(column), y(row), playerId(player), towerKind(kind) {}

    s32 x;          // cell column
    s32 y;          // cell row
    u32 playerId;   // building player
    s32 towerKind;  // Red's type of the tower: 13 attack, 17 slow, 21 splash
};
