// The screens of a single-player game, shot frame by frame as the game draws them: the heads-up display with
// its text lines, command buttons, hint bar and minimap, and the in-game options, at 1024 x 768 and
// 1280 x 1024.

#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "tests/ui/ScreenshotFixture.h"

namespace {

const D3DCOLOR kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class GameScreenshot : public Screenshot
{
protected:
    // The local player's text lines: Red's five at the top left and its lives line on the right, at its
    // place for the back-buffer width, in Red.
    void ExpectHudTextLines(const char* screen)
    {
        const int W = int(m_width);
        struct Line { const char* what; int x, y, width; } lines[] = {
            { "lunch money", 5, 0, 150 }, { "income", 200, 0, 110 }, { "build radius", 5, 20, 150 },
            { "next income", 190, 20, 130 }, { "units and towers", 5, 40, 300 }, { "Red's lives", W - 455, 0, 150 },
        };
        for (const Line& line : lines)
            EXPECT_GT(PixelsLike(line.x, line.y, line.width, kTextLineHeight, kRed), 60) << screen << ": " << line.what;
    }

    // The computer's lives line in Blue, right of Red's.
    void ExpectComputerLivesLine(const char* screen)
    {
        const int x = int(m_width) - 280;
        EXPECT_GT(PixelsLike(x, 0, 150, kTextLineHeight, kBlue), 60) << screen << ": Blue's lives";
        EXPECT_LT(PixelsLike(x, 0, 150, kTextLineHeight, kRed), 5) << screen << ": nothing red in Blue's line";
    }

    // The mouse over a command button shows its help in the hint bar: light text on the dark bar.
    void ExpectHelpInTheHintBar(int buttonId, const char* screen)
    {
        const RECT button = ScreenRect(ui->GetControl(buttonId, DXUT_CONTROL_BUTTON));
        Deliver(WM_MOUSEMOVE, 0, MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2));
        Draw();
        ReadPixels();
        EXPECT_EQ(std::wstring(ui->m_hintDialog.GetText()), ui->GetHelpText(buttonId)) << screen;
        const int lightText = CountIn(ui->m_hintDialog.m_x, ui->m_hintDialog.m_y, 840, 60, [this](int x, int y) {
            const D3DCOLOR p = Pixel(x, y);
            return (p >> 16 & 0xFF) > 160 && (p >> 8 & 0xFF) > 160 && (p & 0xFF) > 160;
        });
        EXPECT_GT(lightText, 300) << screen << ": the help's words in the bar";
    }

    static constexpr int kTextLineHeight = 18;
};

}

TEST_F(GameScreenshot, HeadsUpDisplayShowsTheTextLinesButtonsAndHelp)
{
    StartSinglePlayerGame();
    ASSERT_TRUE(g_gameLoaded);
    Settle();
    ExpectHelpInTheHintBar(18, "heads-up");
    Shoot("hud");
    ExpectHudTextLines("heads-up");
    ExpectComputerLivesLine("heads-up");
    ExpectShownControlsDrawn("heads-up");
}

TEST_F(GameScreenshot, TabShowsTheChatOverTheGame)
{
    StartSinglePlayerGame();
    Key(VK_TAB);
    ASSERT_TRUE(Visible(70, DXUT_CONTROL_EDITBOX));
    for (const wchar_t* c = L"hello there"; *c; ++c)
        Deliver(WM_CHAR, WPARAM(*c));
    Deliver(WM_CHAR, VK_RETURN);
    Settle();
    Shoot("hud-chat");
    ASSERT_EQ(static_cast<CDXUTListBox*>(ui->GetControl(69, DXUT_CONTROL_LISTBOX))->GetSize(), 1);
    ExpectShownControlsDrawn("chat");
}

TEST_F(GameScreenshot, InGameOptionsOverTheGame)
{
    StartSinglePlayerGame();
    Click(8);
    Settle();
    Shoot("in-game-options");
    ASSERT_EQ(ui->GetCurrentScreenId(), UIState::kInGameOptionsScreen);
    EXPECT_TRUE(Visible(10, DXUT_CONTROL_BUTTON)) << "Back to Game";
    ExpectHudTextLines("in-game options");
    ExpectComputerLivesLine("in-game options");
    ExpectShownControlsDrawn("in-game options");
}

TEST_F(GameScreenshot, MinimapShowsUnitsInTheirColoursAndTheCameraFrame)
{
    StartSinglePlayerGame();
    const u32 cells = World::Instance()->GetWidth();
    Graphics* graphics = Graphics::Instance();
    graphics->GetCamera().JumpToCell(cells / 2, cells / 2);
    // A troop of every colour, towers and a wall of three colours and a bully, away from the camera frame.
    const struct { int type; u32 column, row; } units[] = {
        { 33, 6, 6 }, { 34, 12, 40 }, { 35, 40, 12 }, { 36, 50, 50 },
        { 14, 10, 25 }, { 23, 25, 10 }, { 28, 45, 30 }, { 29, 30, 48 },
    };
    std::vector<Object3D*> placed;
    for (const auto& unit : units) {
        Object3D* object = nullptr;
        graphics->CreateObjectOnCell(unit.column * cells / 64, unit.row * cells / 64, unit.type, false, &object, 0);
        ASSERT_NE(object, nullptr) << unit.type;
        placed.push_back(object);
    }
    // Red sees its base at the bottom corner; Blue sees the map turned, each unit at the mirrored point.
    const float cellPixels = 143.0f / float(cells);
    const float centreX = 1024.0f - 180.0f + 88.5f, centreY = 768.0f - 180.0f + 89.0f;
    std::vector<mapVertex> redDots;
    for (int side : { 5000, 5001 }) {
        App::Instance()->SetLocalPlayerId(side);
        Settle();
        Shoot(side == 5000 ? "hud-minimap" : "hud-minimap-blue");
        std::vector<mapVertex> dots;
        for (Object3D* object : placed) {
            mapVertex dot, outline[4];
            if (!ui->MinimapObjectGeometry(object, &dot, outline)) {
                for (const mapVertex& corner : outline)
                    EXPECT_GE(PixelsNear(int(corner.x), int(corner.y), corner.colour), 1)
                        << side << ": outline of " << object->GetType() << " at " << corner.x << "," << corner.y;
                continue;
            }
            EXPECT_GE(PixelsNear(int(dot.x), int(dot.y), dot.colour), 1)
                << side << ": troop " << object->GetType() << " at " << dot.x << "," << dot.y;
            dots.push_back(dot);
        }
        if (side == 5000) {
            redDots = dots;
            continue;
        }
        ASSERT_EQ(dots.size(), redDots.size());
        for (size_t i = 0; i < dots.size(); ++i) {
            EXPECT_NEAR(dots[i].x + redDots[i].x, 2.0f * centreX, cellPixels * 1.5f + 1.0f) << "troop " << i;
            EXPECT_NEAR(dots[i].y + redDots[i].y, 2.0f * centreY, cellPixels * 1.5f + 1.0f) << "troop " << i;
        }
    }

    mapVertex frame[4];
    ui->MinimapViewFrame(frame, 8.5f, 10.5f, kBlack);
    for (int edge = 0; edge < 4; ++edge) {
        const mapVertex& a = frame[edge];
        const mapVertex& b = frame[(edge + 1) % 4];
        EXPECT_GE(PixelsNear(int((a.x + b.x) * 0.5f), int((a.y + b.y) * 0.5f), kBlack), 1) << "frame edge " << edge;
    }
}

class GameScreenshotLarge : public GameScreenshot
{
public:
    void SetUp() override { StartAt(1280, 1024); }
};

TEST_F(GameScreenshotLarge, HeadsUpDisplayAt1280By1024)
{
    StartSinglePlayerGame();
    Settle();
    ExpectHelpInTheHintBar(14, "heads-up at 1280");
    Shoot("hud-1280");
    ExpectHudTextLines("heads-up at 1280");
    ExpectComputerLivesLine("heads-up at 1280");
    ExpectShownControlsDrawn("heads-up at 1280");
    const ScreenSprite* image = ui->m_screenSprites.Get("minimap.png");
    EXPECT_EQ(image->pos.x, 1100.0f);
    EXPECT_NE(Pixel(1100 + 88, 844 + 89), kBlack) << "the minimap image in the lower right corner";
}

// The settings dialog resets the device to a new mode during a game: the heads-up display is laid out for it.
TEST_F(GameScreenshot, HeadsUpDisplayAfterTheModeChangesTo1280By1024)
{
    StartSinglePlayerGame();
    DXUTDeviceSettings settings = DXUTGetDeviceSettings();
    settings.pp.BackBufferWidth = 1280;
    settings.pp.BackBufferHeight = 1024;
    ASSERT_EQ(DXUTChangeDeviceSettings(&settings), S_OK);
    EXPECT_EQ(ui->m_backBufferWidth, 1280u);
    EXPECT_EQ(ui->m_backBufferHeight, 1024u);
    Settle();
    Shoot("hud-after-reset");
    ASSERT_EQ(m_width, 1280u);
    EXPECT_EQ(ui->GetControl(14, DXUT_CONTROL_BUTTON)->m_y, 1024 - 120);
    EXPECT_EQ(ui->m_screenSprites.Get("minimap.png")->pos.x, 1100.0f);
    ExpectHudTextLines("heads-up after the reset");
    ExpectShownControlsDrawn("heads-up after the reset");
}

// Full Screen on the in-game options takes the desktop's size: the options are laid out for it. Without a
// window manager the display leaves the window's drawable as it was, so only the layout is looked at.
TEST_F(GameScreenshot, InGameOptionsInFullScreen)
{
    StartSinglePlayerGame();
    Click(8);
    Click(0);
    ASSERT_FALSE(DXUTIsWindowed());
    const D3DSURFACE_DESC* backBuffer = DXUTGetBackBufferSurfaceDesc();
    EXPECT_EQ(ui->m_backBufferWidth, backBuffer->Width);
    EXPECT_EQ(ui->m_backBufferHeight, backBuffer->Height);
    EXPECT_EQ(ui->GetControl(10, DXUT_CONTROL_BUTTON)->m_x, int(backBuffer->Width) - 150);
    EXPECT_EQ(ui->GetControl(14, DXUT_CONTROL_BUTTON)->m_y, int(backBuffer->Height) - 120);
    EXPECT_EQ(ui->m_screenSprites.Get("minimap.png")->pos.x, float(backBuffer->Width) - 180.0f);
}
