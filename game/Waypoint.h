#pragma once
// One segment of a colour's route: from one route point to the next, with the path that shows and walks it.

#include "core/Types.h"

class Path;
struct PathNode;

struct Waypoint
{
    u32 fromX = 0, fromY = 0;       // start cell
    u32 toX = 0, toY = 0;           // end cell, where the segment's flag stands
    PathNode* firstNode = nullptr;  // the path's node on the start cell, or null
    PathNode* lastNode = nullptr;   // the path's node on the end cell, or null
    Path* path = nullptr;           // owned by the segment, or null
    u8 valid = 0;                   // 1 when a path was found
};
