#pragma once
// What the benchmarks share: where the build's run folder is, how a command reaches the game's handlers, and
// the process's resident memory, now and at its peak.

#include <filesystem>

#include "core/EventManager.h"
#include "core/Types.h"

// The build's run folder: beside the bench folder, unless VNH_RUN_DIR names another.
std::filesystem::path RunFolder();

// Triggers the event at once on the event manager, then frees it (its payload with it).
void Dispatch(EventType type, EventData* data);

// Sends a troop of the player: first, second and third graders in turn.
void SendTroop(u32 player, u32 turn);

// The process's peak resident set (VmHWM), in megabytes; 0 when /proc does not tell.
double PeakResidentMegabytes();

// The process's resident set now (VmRSS), in megabytes; 0 when /proc does not tell.
double ResidentMegabytes();
