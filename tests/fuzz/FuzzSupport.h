#pragma once
// What the file fuzzers share: a working folder of the process's own (files the game writes land there and go
// when the fuzzer exits), writing an input to a file there, the game's archive, and one small window with a
// device for the fuzzers whose inputs become textures.

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/ResourceArchive.h"
#include "core/Types.h"
#include "d3d9/D3D9Window.h"
#include "tests/core/ScratchFolder.h"

namespace fuzz {

// The scratch working folder, made on first use and removed at exit.
inline const ScratchFolder& Folder()
{
    static const ScratchFolder folder;
    return folder;
}

// Writes the bytes to name (a relative path, folders made) in the scratch folder and returns the path.
inline std::string WriteInput(const std::string& name, const u8* data, size_t size)
{
    const std::filesystem::path path = Folder().Root() / name;
    std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path.string();
}

// Opens the archive of the build's run folder: the message tables of the modules' logs live there.
inline void OpenGameArchive()
{
    if (!ResourceArchive::Instance()->Open(VNH_RUN_DIR "/vnh.dll"))
        abort();
}

// A 64 × 64 window with a windowed device, made on first use; the process ends when there is none.
inline IDirect3DDevice9* Device()
{
    static IDirect3DDevice9* device = [] {
        SDL_Window* window = nullptr;
        IDirect3D9* d3d = nullptr;
        IDirect3DDevice9* made = nullptr;
        if (!CreateWindowedDevice("fuzz", 64, 64, &window, &d3d, &made)) {
            fprintf(stderr, "no device: %s\n", SDL_GetError());
            abort();
        }
        return made;
    }();
    return device;
}

}  // namespace fuzz
