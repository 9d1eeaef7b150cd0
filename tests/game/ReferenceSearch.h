#pragma once
// The pathfinders' algorithms exactly as the game's design states them, over singly linked open and closed lists
// with linear searches: slow, plain, and the yardstick the real pathfinders must match cell for cell.

#include "core/Types.h"

#include <utility>
#include <vector>

typedef std::vector<std::pair<s32, s32>> CellList;   // (x, y), start first; empty when no path

// The one-directional A* search on the current world grid.
CellList ReferenceAStar(s32 startX, s32 startY, s32 goalX, s32 goalY);

// The bidirectional search on the current world grid.
CellList ReferenceBidi(s32 startX, s32 startY, s32 goalX, s32 goalY);
