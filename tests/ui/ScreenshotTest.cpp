// Screens as the player sees them, read back from the device with probe pixels; each is also written as a
// PNG under the build folder for a look by eye.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "game/World.h"
#include "game/WorldScene.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "scene/Terrain.h"
#include "scene/TextureManager.h"
#include "tests/ui/UiFixture.h"

namespace {

const D3DCOLOR kBlack = 0xFF000000;

class Screenshot : public UiFixture
{
protected:
    // Draws a frame, reads it back and keeps it as name.png.
    void Shoot(const char* name)
    {
        Frame();
        ReadPixels();
        std::vector<BYTE> rgb(size_t(m_width) * m_height * 3);
        for (size_t i = 0; i < size_t(m_width) * m_height; ++i) {
            rgb[i * 3] = BYTE(m_pixels[i] >> 16);
            rgb[i * 3 + 1] = BYTE(m_pixels[i] >> 8);
            rgb[i * 3 + 2] = BYTE(m_pixels[i]);
        }
        const std::filesystem::path folder = std::filesystem::path(VNH_BUILD_DIR) / "ui-screens";
        std::filesystem::create_directories(folder);
        stbi_write_png((folder / (std::string(name) + ".png")).c_str(), int(m_width), int(m_height), 3, rgb.data(),
                       int(m_width) * 3);
    }

    // The pixels of the rectangle that are not black.
    int LitPixels(int x, int y, int width, int height) const
    {
        int lit = 0;
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                lit += Pixel(column, row) != kBlack;
        return lit;
    }

    // The pixels of the colour within one pixel of (x, y).
    int PixelsNear(int x, int y, D3DCOLOR colour) const
    {
        int found = 0;
        for (int row = y - 1; row <= y + 1; ++row)
            for (int column = x - 1; column <= x + 1; ++column)
                found += Pixel(column, row) == colour;
        return found;
    }
};

// A 64-cell terrain that draws and makes nothing, for the minimap's grid.
class SideOnlyScene : public WorldScene
{
public:
    u32 CellsPerSide() override { return 64; }
    void PaintCell(u32, u32, u32) override {}
    Object3D* CreateMapObject(u32, u32, int) override { return nullptr; }
    Object3D* CreateFlag(u32, u32, int) override { return nullptr; }
    void DeleteFlag(Object3D*) override {}
};

}

TEST_F(Screenshot, FirstLogoIsCentredOnBlack)
{
    Shoot("logo");
    const TextureRecord* logo = TextureManager::Instance()->Get("hvtsilverlogo.jpg");
    ASSERT_TRUE(logo && logo->tex && logo->width < 1024u && logo->height < 768u);
    const int left = 512 - int(logo->width / 2), top = 384 - int(logo->height / 2);
    EXPECT_GT(LitPixels(left, top, int(logo->width), int(logo->height)), 1000) << "the logo's letters";
    EXPECT_EQ(LitPixels(0, 0, left, 768), 0) << "nothing left of the logo";
    EXPECT_EQ(LitPixels(0, 0, 1024, top), 0) << "nothing above it";
}

TEST_F(Screenshot, TitleShowsItsArtUnderTheMenuButtons)
{
    Key(VK_SPACE);
    Key(VK_SPACE);
    for (int i = 0; i < 30; ++i)
        Frame();
    Shoot("title");
    const CDXUTControl* single = ui->GetControl(2, DXUT_CONTROL_BUTTON);
    const int bx = ui->hud.m_x + single->m_x + 4, by = ui->hud.m_y + single->m_y + single->m_height / 2;
    const D3DCOLOR withButton = Pixel(bx, by), art = Pixel(40, 40);
    EXPECT_NE(art, kBlack) << "the title art fills the screen";

    ui->hud.SetVisible(false);
    Shoot("title-art");
    EXPECT_NE(Pixel(bx, by), withButton) << "the button is drawn over the art";
    EXPECT_EQ(Pixel(40, 40), art) << "away from the controls only the art";
}

TEST_F(Screenshot, MinimapDrawsTroopsAndTheCameraFrameOverItsImage)
{
    SideOnlyScene scene;
    WorldScene::Set(&scene);
    Terrain::Instance()->nCellsPerSide = 64;
    Terrain::Instance()->fCellSize = 1.0f;
    ASSERT_TRUE(World::Instance()->LoadMap(2));
    ui->SetScreen(UIState::kHudScreen);
    ui->hud.SetLocation(10, 10);
    ui->LayoutHud();
    g_gameLoaded = true;

    Object3D* troop = new Object3D(12.5f, 0.0f, 40.5f);
    troop->SetType(33);
    Graphics::Instance()->AddObject(troop);
    Shoot("hud-minimap");
    mapVertex dot, outline[4];
    EXPECT_TRUE(ui->MinimapObjectGeometry(troop, &dot, outline));
    EXPECT_EQ(PixelsNear(int(dot.x), int(dot.y), 0xFFFF0000u), 1) << "one red pixel at " << dot.x << "," << dot.y;
    EXPECT_NE(Pixel(900, 20), kBlack) << "the heads-up art";

    mapVertex frame[4];
    ui->MinimapViewFrame(frame, 8.5f, 10.5f, kBlack);
    EXPECT_EQ(frame[1].x - frame[0].x, 0.0f) << "the frame's left edge is upright";
    EXPECT_FLOAT_EQ(frame[2].x - frame[1].x, 21.0f);
    EXPECT_FLOAT_EQ(frame[1].y - frame[0].y, 17.0f);

    g_gameLoaded = false;
    delete Graphics::Instance();
    delete World::Instance();
    delete Terrain::Instance();
    WorldScene::Set(nullptr);
}

class ScreenshotLarge : public Screenshot
{
public:
    void SetUp() override { Start(1280, 1024); }
};

TEST_F(ScreenshotLarge, HeadsUpDisplayAt1280By1024)
{
    ui->SetScreen(UIState::kHudScreen);
    ui->hud.SetLocation(10, 10);
    ui->LayoutHud();
    for (int i = 0; i < 30; ++i)
        Frame();
    Shoot("hud-1280");
    const CDXUTControl* send = ui->GetControl(14, DXUT_CONTROL_BUTTON);
    EXPECT_GT(LitPixels(10 + send->m_x, 10 + send->m_y, send->m_width, send->m_height), 400)
        << "the first command button at the bottom";
    EXPECT_NE(Pixel(1100 + 88, 844 + 89), kBlack) << "the minimap image in the lower right corner";
    EXPECT_EQ(LitPixels(1100 - 20, 844 + 60, 10, 10), 0) << "left of the minimap";
}
