#pragma once
// Payload of "BuildWall": a player builds a wall along the line of cells between two clicked cells.

#include "core/Event.h"
#include "core/Types.h"

class BuildWallData : public EventData
{
public:
    // Stores the line's first and last cells, the player and the kind (25).
    BuildWallData(s32 firstX, s32 firstY, s32 lastX, s32 lastY, u32 player, s32 kind)
        : x0(firstX), y0(firstY), x1(lastX), y1(lastY), playerId(player), wallKind(kind) {}

    // Copies the six fields, for the packers that give a copy to a new event.
    BuildWallData(const BuildWallData& other) = default;

    s32 x0, y0;    // first cell of the line
    s32 x1, y1;    // last cell of the line
    u32 playerId;  // building player
    s32 wallKind;  // 25
};
