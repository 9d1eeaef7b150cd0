#pragma once
// Player ids are 5000 plus the colour index (Red 0, Blue 1, Green 2, Yellow 3); Red and Green are one team.
// In single player the human is 5000 and the computer 5001; in a network game the host is 5000.

#include "core/Types.h"

// Red's id, as the interface and the application count players; also the local player's id before the
// interface or the network assigns one (the single-player human).
const int kFirstPlayerId = 5000;

// The same id, as records and payloads carry it.
constexpr u32 kRedPlayerId = kFirstPlayerId;
