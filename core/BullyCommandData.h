#pragma once
// Payload of "CreateBully" (cell 0, 0) and "MoveBully" (the target cell).

#include "core/Event.h"
#include "core/Types.h"

class BullyCommandData : public EventData
{
public:
    // Stores the player, the target cell and the kind (29).
    BullyCommandData(u32 player, s32 column, s32 row, s32 kind) : playerId(player), x(column), y(row), bullyKind(kind) {}

    u32 playerId;   // commanding player
    s32 x;          // target cell column; 0 for "CreateBully"
    s32 y;          // target cell row; 0 for "CreateBully"
    s32 bullyKind;  // 29
};
