#pragma once
// Test stand-ins for the scene modules: an archive holding their message tables, height-map files built byte
// by byte, and a small window with a real device whose back buffer the tests read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/ResourceArchive.h"
#include "d3d9/D3D9Window.h"
#include "d3d9/d3d9.h"
#include "scene/ParticleBufferPool.h"
#include "scene/ParticleTextures.h"
#include "tests/core/ZipBytes.h"

// Opens an archive of the scene logs' message tables and the given entries as the game's archive.
inline bool OpenSceneArchive(const std::vector<std::pair<std::string, std::string>>& entries = {})
{
    ZipBytes zip;
    zip.Add("terrain.txt", "Could not build the terrain from the height map:\nNo vertex buffer\nNo index buffer\n"
                           "Initializing terrain.\nTerrain built.\nNo height-map data.\n", false);
    zip.Add("tga.txt", "Height-map reader\n", false);
    zip.Add("renderstate.txt", "Render-state presets\n", false);
    zip.Add("graphics.txt", "A vertex shader could not be made:\n", false);
    for (const auto& entry : entries)
        zip.Add(entry.first, entry.second, entry.second.size() > 64);
    const std::string path = std::string(VNH_BUILD_DIR) + "/scene-test-" + std::to_string(getpid()) + ".zip";
    WriteBytes(path, zip.Finish());
    return ResourceArchive::Instance()->Open(path.c_str());
}

// The 18 header bytes of a height map: run-length greyscale, 8 bits, bottom row first, unless changed.
struct TgaHeader {
    u8 idLength = 0;
    u8 colourMapType = 0;
    u8 imageType = 11;
    u16 colourMapLength = 0;
    s16 width = 4;
    s16 height = 4;
    u8 depth = 8;
    u8 descriptor = 0;

    std::string Bytes() const
    {
        std::string bytes(18, '\0');
        bytes[0] = char(idLength);
        bytes[1] = char(colourMapType);
        bytes[2] = char(imageType);
        Patch16(bytes, 5, colourMapLength);
        Patch16(bytes, 12, u16(width));
        Patch16(bytes, 14, u16(height));
        bytes[16] = char(depth);
        bytes[17] = char(descriptor);
        return bytes + std::string(idLength, 'i');
    }
};

// Run packets of one grey value covering count pixels.
inline std::string RunPackets(u32 count, u8 grey)
{
    std::string packets;
    for (; count > 0; count -= std::min<u32>(count, 128)) {
        packets += char(0x80 | (std::min<u32>(count, 128) - 1));
        packets += char(grey);
    }
    return packets;
}

// Writes bytes to a file of this test process's own under the build folder and returns its path.
inline std::string WriteTestFile(const std::string& name, const std::string& bytes)
{
    const std::string path = std::string(VNH_BUILD_DIR) + "/scene-test-" + std::to_string(getpid()) + "-" + name;
    WriteBytes(path, bytes);
    return path;
}

// Shows a window of width × height titled title and makes a windowed device with a depth-stencil buffer on it,
// for the tests of a suite to share; what cannot be made is a fatal failure and stays null.
inline void OpenSuiteDevice(const char* title, UINT width, UINT height, SDL_Window*& window, IDirect3D9*& d3d,
                            IDirect3DDevice9*& device)
{
    const bool made = CreateWindowedDevice(title, int(width), int(height), &window, &d3d, &device);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_NE(d3d, nullptr);
    ASSERT_TRUE(made);
}

// Releases what OpenSuiteDevice made, the emitters' shared buffers and textures with it (the next suite's device
// may take this one's address), closes the window and leaves all three null.
inline void CloseSuiteDevice(SDL_Window*& window, IDirect3D9*& d3d, IDirect3DDevice9*& device)
{
    ParticleBufferPool::ReleaseAll();
    ParticleTextures::ReleaseAll();
    ReleaseWindowedDevice(&window, &d3d, &device);
}

// A shown window of kSize × kSize pixels with a device on it, shared by the tests of a suite.
class SceneDeviceFixture : public ::testing::Test
{
protected:
    static constexpr UINT kSize = 64;

    static void SetUpTestSuite() { OpenSuiteDevice("scene tests", kSize, kSize, s_window, s_d3d, s_device); }

    static void TearDownTestSuite() { CloseSuiteDevice(s_window, s_d3d, s_device); }

    void SetUp() override
    {
        ASSERT_NE(s_device, nullptr);
        device = s_device;
        ASSERT_TRUE(OpenSceneArchive());
    }

    void TearDown() override { delete ResourceArchive::Instance(); }

    // The back buffer as 0xAARRGGBB pixels, row 0 at the top.
    std::vector<D3DCOLOR> ReadPixels(UINT* width) const
    {
        std::vector<D3DCOLOR> pixels;
        UINT height = 0;
        EXPECT_EQ(device->ReadBackBuffer(pixels, width, &height), D3D_OK);
        return pixels;
    }

    static inline SDL_Window* s_window = nullptr;
    static inline IDirect3D9* s_d3d = nullptr;
    static inline IDirect3DDevice9* s_device = nullptr;
    IDirect3DDevice9* device = nullptr;
};
