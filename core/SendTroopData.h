#pragma once
// Payload of "SendTroop": a player sends one troop of a kind (33, 37, 41) from its first route point.

#include "core/Event.h"
#include "core/Types.h"

class SendTroopData : public EventData
{
public:
    u32 playerId = 0;  // sending player, 5000 to 5003
    s32 troopKind = 0; // Red's type of the grader: 33, 37 or 41
};
