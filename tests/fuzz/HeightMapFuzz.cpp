// Fuzzes the terrain's height map, "Assets\xmap128.tga": the reader, then the terrain built from what it read.

#include "scene/Terrain.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    static const bool opened = (fuzz::OpenGameArchive(), true);
    (void)opened;
    IDirect3DDevice9* device = fuzz::Device();
    const std::string path = fuzz::WriteInput("Assets/xmap128.tga", data, size);
    Terrain::Instance()->Init("Assets\\xmap128.tga", 1.0f, device);
    delete Terrain::Instance();
    return 0;
}
