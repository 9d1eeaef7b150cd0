#pragma once
// A renderer on a real device over the built run folder: the archive "vnh.dll" with its 48 models and
// "toon.bmp", and the "Assets" folder with the shaders and the height map. Each test process works in a folder
// of its own (LOG.html lands there) that links to the run folder's Assets, or to a copy a test changes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Callback.h"
#include "core/ResourceArchive.h"
#include "d3d9/D3D9Window.h"
#include "d3d9/d3d9.h"
#include "scene/ObjectType.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "scene/Physics.h"
#include "tests/scene/SceneTestSupport.h"

// Makes a fresh working folder for this process and enters it; its Assets links to the run folder's.
inline std::string EnterWorkFolder(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(VNH_BUILD_DIR) / ("render-test-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(fs::path(VNH_RUN_DIR) / "Assets", folder / "Assets");
    fs::current_path(folder);
    return folder.string();
}

// The text of a file, empty when it cannot be read.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The back buffer of the render tests: 4:3 like the game's window.
constexpr UINT kRenderWidth = 512;
constexpr UINT kRenderHeight = 384;

// A rectangle of the back buffer.
struct Box
{
    int left, top, right, bottom;
};

const Box kWholeFrame = { 0, 0, int(kRenderWidth), int(kRenderHeight) };

// The square of the given radius round (x, y), clipped to the back buffer.
inline Box Around(int x, int y, int radius)
{
    return { std::max(0, x - radius), std::max(0, y - radius), std::min(int(kRenderWidth), x + radius),
             std::min(int(kRenderHeight), y + radius) };
}

// Near enough to black for the outline shell.
inline bool IsBlack(D3DCOLOR c)
{
    return ((c >> 16) & 0xFF) < 0x20 && ((c >> 8) & 0xFF) < 0x20 && (c & 0xFF) < 0x20;
}

// Counts the pixels of box for which test holds.
template <class Test>
int Count(const std::vector<D3DCOLOR>& pixels, const Box& box, Test test)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += test(pixels[size_t(y) * kRenderWidth + x]) ? 1 : 0;
    return count;
}

// Counts the pixels of box that differ between two frames.
inline int CountChanged(const std::vector<D3DCOLOR>& a, const std::vector<D3DCOLOR>& b, const Box& box)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += a[size_t(y) * kRenderWidth + x] != b[size_t(y) * kRenderWidth + x];
    return count;
}

// One window and device for the suite; every test gets a renderer initialised on it from the real assets.
class GraphicsFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        OpenSuiteDevice("render tests", kRenderWidth, kRenderHeight, s_window, s_d3d, s_device);
        if (s_device)
            BuildProjection();
    }

    static void TearDownTestSuite() { CloseSuiteDevice(s_window, s_d3d, s_device); }

    void SetUp() override
    {
        ASSERT_NE(s_device, nullptr);
        device = s_device;
        m_previousFolder = std::filesystem::current_path().string();
        folder = EnterWorkFolder(WorkFolderName());
        PrepareAssets();
        const std::string archive = std::string(VNH_RUN_DIR) + "/vnh.dll";
        ASSERT_TRUE(ResourceArchive::Instance()->Open(archive.c_str()));
        graphics = Graphics::Instance();
        graphics->Init(device);
        graphics->GetCamera().SetStartView();
        graphics->GetCamera().Update();
        device->SetTransform(D3DTS_VIEW, &graphics->GetCamera().GetViewMatrix());
    }

    void TearDown() override
    {
        delete Graphics::Instance();
        if (Physics::Exists())   // the scene pass's collision pass makes it on first use
            delete Physics::Instance();
        if (World::Exists())
            delete World::Instance();
        delete ResourceArchive::Instance();
        std::filesystem::current_path(m_previousFolder);
        std::filesystem::remove_all(folder);
    }

    // A test may replace the Assets link before the renderer starts.
    virtual void PrepareAssets() {}

    // The working folder's name, one per test so that each test's LOG.html is its own.
    static std::string WorkFolderName()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "-" + info->name();
    }

    // Makes an object through the factory on grid cell (column, row).
    Object3D* MakeOnCell(u32 column, u32 row, int type)
    {
        Object3D* object = nullptr;
        graphics->CreateObjectOnCell(column, row, type, false, &object, 0);
        return object;
    }

    // One scene pass into the back buffer; returns its pixels (0xAARRGGBB, row 0 at the top).
    std::vector<D3DCOLOR> RenderFrame(float dt)
    {
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        graphics->Render(dt);
        device->EndScene();
        std::vector<D3DCOLOR> pixels;
        UINT width = 0, height = 0;
        EXPECT_EQ(device->ReadBackBuffer(pixels, &width, &height), D3D_OK);
        EXPECT_EQ(width, kRenderWidth);
        EXPECT_EQ(height, kRenderHeight);
        return pixels;
    }

    // The back-buffer pixel where world point (x, y, z) lands under the camera; false behind or off screen.
    bool ProjectToScreen(float x, float y, float z, int* px, int* py)
    {
        const D3DXMATRIX viewProjection = graphics->GetCamera().GetViewMatrix() * g_projection;
        D3DXVECTOR4 clip;
        const D3DXVECTOR3 point(x, y, z);
        D3DXVec3Transform(&clip, &point, &viewProjection);
        if (clip.w <= 0.0f)
            return false;
        *px = int(std::lround((clip.x / clip.w * 0.5f + 0.5f) * float(kRenderWidth)));
        *py = int(std::lround((0.5f - clip.y / clip.w * 0.5f) * float(kRenderHeight)));
        return *px >= 0 && *py >= 0 && *px < int(kRenderWidth) && *py < int(kRenderHeight);
    }

    // The grid cell whose centre the camera shows nearest the middle of the frame.
    void FindMiddleCell(u32* column, u32* row)
    {
        Terrain* terrain = graphics->GetTerrain();
        int best = 1 << 30;
        for (u32 y = 0; y < terrain->nCellsPerSide; ++y)
            for (u32 x = 0; x < terrain->nCellsPerSide; ++x) {
                int px = 0, py = 0;
                if (!ProjectToScreen(terrain->CellCenter(int(x)), 0, terrain->FlippedCellCenter(int(y)), &px, &py))
                    continue;
                const int distance = std::abs(px - int(kRenderWidth) / 2) + std::abs(py - int(kRenderHeight) / 2);
                if (distance < best) {
                    best = distance;
                    *column = x;
                    *row = y;
                }
            }
    }

    // The square round the pixel where an object's body centre, raised by lift, lands.
    Box ScreenBox(const Object3D* object, float lift, int radius)
    {
        int px = 0, py = 0;
        const Vector3& p = object->GetBody().position;
        EXPECT_TRUE(ProjectToScreen(p.x, p.y + lift, p.z, &px, &py));
        return Around(px, py, radius);
    }

    static inline SDL_Window* s_window = nullptr;
    static inline IDirect3D9* s_d3d = nullptr;
    static inline IDirect3DDevice9* s_device = nullptr;
    IDirect3DDevice9* device = nullptr;
    Graphics* graphics = nullptr;
    std::string folder;

private:
    std::string m_previousFolder;
};
