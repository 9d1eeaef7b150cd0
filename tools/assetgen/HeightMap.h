#pragma once
// The terrain height map file: a flat run-length greyscale TGA.

#include <vector>
#include "core/Types.h"

// An n × n type-11 TGA (8-bit grey, bottom-up) whose every pixel is 0: one run packet per row.
std::vector<u8> FlatHeightMap(int n);
