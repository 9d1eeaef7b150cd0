#pragma once
// One world-grid cell, and the tables that relate its map code, its object type and its route colour.

#include "core/Types.h"

#include <vector>

class Object3D;

// Mark bits of a cell: the route of a colour passes it (bit = colour index), or the cell is highlighted.
constexpr u32 kMarkRed = 1u << 0;
constexpr u32 kMarkBlue = 1u << 1;
constexpr u32 kMarkGreen = 1u << 2;
constexpr u32 kMarkYellow = 1u << 3;
constexpr u32 kMarkHighlight = 1u << 4;
constexpr u32 kMarkRoutes = kMarkRed | kMarkBlue | kMarkGreen | kMarkYellow;

// The colour that stands for no colour: the terrain leaves a cell painted with it unchanged.
constexpr u32 kNoCellColour = 0xFFFFFF;

// A cell of the world grid, rows[row][column]; units, towers, walls, trees and pathfinders use its fields directly.
struct Cell
{
    u32 row = 0;
    u32 column = 0;
    u32 mapCode = 0;                 // the map file's digit; trees moving change it (9 where one stands)
    u8 blocked = 0;                  // troops and the bully cannot pass, nothing can be built
    u8 noBuild = 0;                  // towers and walls may not be placed (the base gates)
    std::vector<Object3D*> objects;  // scene objects standing here, not owned
    u32 marks = 0;                   // kMark* bits
};

// Returns the object type a map code stands for: cone, ball, the four flags, helmet, castle, tree; 0 otherwise.
int MapCodeToObjectType(u32 code);

// Returns the map code of a type that can change cells (tree 9, flags 3 to 6); 0 for every other type.
u32 ObjectTypeToMapCode(int type);

// Returns the terrain colour (0xRRGGBB) that shows the route and highlight marks of a cell.
u32 CellMarkColour(u32 marks);
