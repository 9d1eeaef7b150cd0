// Fuzzes the map files: the reader at the three map sizes, then, as a game starts on the 64-cell terrain, the
// world built from the map and the waypoint routes found along its route points.

#include <fstream>
#include <iterator>

#include "core/ResourceArchive.h"
#include "game/MapFile.h"
#include "tests/core/ZipBytes.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/GameWorld.h"

namespace {

void ParseEverySize(const u8* data, size_t size)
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
}

// An archive of the map and the world's message table, as the game's archive holds them.
void OpenArchiveWithMap(const u8* data, size_t size)
{
    static const std::string messages = [] {
        std::ifstream in(VNH_RUN_DIR "/../assets/archive/world.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ZipBytes zip;
    zip.Add("world.txt", messages, false);
    zip.Add(World::MapFileName(fuzz::kGameSide), std::string(reinterpret_cast<const char*>(data), size), true);
    const std::string bytes = zip.Finish();
    const std::string path = fuzz::WriteInput("archive.zip", reinterpret_cast<const u8*>(bytes.data()), bytes.size());
    if (!ResourceArchive::Instance()->Open(path.c_str()))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    ParseEverySize(data, size);
    OpenArchiveWithMap(data, size);
    fuzz::StartWorld();
    DeleteGameWorld();
    return 0;
}
