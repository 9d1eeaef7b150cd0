// Fuzzes the map-file reader at the three map sizes the game loads.

#include "game/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    for (u32 side : { 64u, 128u, 256u }) {
        MapFile map;
        map.Parse(data, size, side);
        if (map.GetCodes().size() > side || map.GetSectionCount() > 4)
            __builtin_trap();
        for (const auto& row : map.GetCodes())
            if (row.size() > side)
                __builtin_trap();
    }
    return 0;
}
