#pragma once
// Screens as the player sees them: drawn by the game's own frame callbacks, read back from the device and
// checked with probe pixels, and kept as PNGs under the build folder for a look by eye.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <memory>
#include <string>

#include "tests/ui/OwnRunFolder.h"
#include "tests/ui/UiFixture.h"

class Screenshot : public UiFixture
{
public:
    static constexpr D3DCOLOR kBlack = 0xFF000000;
    // A shown control draws at least this many pixels of its own.
    static constexpr int kLeastPixelsOfAControl = 40;
    // The toolkit blends a control's colours in over about half a second.
    static constexpr int kFadeFrames = 40;

    void SetUp() override { StartAt(1024, 768); }

    void TearDown() override
    {
        g_app = nullptr;
        UiFixture::TearDown();
        m_run.reset();
    }

    // Starts the program in a run folder of its own with the callbacks that WinMain gives the framework, so
    // that device resets and window messages reach the game's input and the interface as they do in play.
    void StartAt(int width, int height)
    {
        m_run = std::make_unique<OwnRunFolder>();
        Start(width, height);
        std::filesystem::current_path(m_run->Path());
        BuildProjection();
        SetupDevice(DXUTGetD3DDevice());
        SetFrameworkCallbacks();
        g_app = App::Instance();
    }

    // One frame as the main loop runs it: frame move, then frame render.
    void Draw()
    {
        OnFrameMove(DXUTGetD3DDevice(), 0.0, kFrameSeconds);
        OnFrameRender(DXUTGetD3DDevice(), 0.0, kFrameSeconds);
    }

    // Draws and presents frames until the controls of a new screen have faded in. Presenting also lets the
    // window's drawable follow a new back-buffer size, as it does in the main loop.
    void Settle()
    {
        for (int i = 0; i < kFadeFrames; ++i) {
            Draw();
            DXUTGetD3DDevice()->Present(nullptr, nullptr, nullptr, nullptr);
        }
    }

    // Draws a frame, reads it back and keeps it as name.png.
    void Shoot(const char* name)
    {
        Draw();
        ReadPixels();
        Keep(name);
    }

    // Keeps the frame read back last as name.png.
    void Keep(const char* name) const
    {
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

    // Loads a single-player game from the title, unrecorded, as the player starts one.
    void StartSinglePlayerGame()
    {
        Key(VK_SPACE);
        Key(VK_SPACE);
        Click(2);
        ClickBox(60, DXUT_CONTROL_RADIOBUTTON);
        Click(44);
        while (ui->m_loading)
            Draw();
    }

    // The pixels of the rectangle that are not black.
    int LitPixels(int x, int y, int width, int height) const
    {
        return CountIn(x, y, width, height, [this](int column, int row) { return Pixel(column, row) != kBlack; });
    }

    // The pixels of the colour within one pixel of (x, y).
    int PixelsNear(int x, int y, D3DCOLOR colour) const
    {
        return CountIn(x - 1, y - 1, 3, 3, [&](int column, int row) { return Pixel(column, row) == colour; });
    }

    // The pixels of the rectangle for which the test holds; the part outside the back buffer counts nothing.
    template <class Test>
    int CountIn(int x, int y, int width, int height, Test test) const
    {
        int found = 0;
        for (int row = std::max(y, 0); row < std::min(y + height, int(m_height)); ++row)
            for (int column = std::max(x, 0); column < std::min(x + width, int(m_width)); ++column)
                found += test(column, row);
        return found;
    }

    // The pixels of the rectangle whose colour is mostly one primary: red, green, blue, or red and green
    // (yellow) well above the third channel. Text is blended into its background at its edges, so an exact
    // colour is rare.
    int PixelsLike(int x, int y, int width, int height, D3DCOLOR colour) const
    {
        const int kMargin = 80;
        return CountIn(x, y, width, height, [&](int column, int row) {
            const D3DCOLOR p = Pixel(column, row);
            const int channel[3] = { int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF) };
            const bool wanted[3] = { (colour >> 16 & 0xFF) != 0, (colour >> 8 & 0xFF) != 0, (colour & 0xFF) != 0 };
            int lowestWanted = 255, highestOther = 0;
            for (int c = 0; c < 3; ++c)
                if (wanted[c])
                    lowestWanted = std::min(lowestWanted, channel[c]);
                else
                    highestOther = std::max(highestOther, channel[c]);
            return lowestWanted > highestOther + kMargin;
        });
    }

    // The control's rectangle on the screen.
    RECT ScreenRect(const CDXUTControl* control) const
    {
        return { ui->hud.m_x + control->m_x, ui->hud.m_y + control->m_y,
                 ui->hud.m_x + control->m_x + control->m_width, ui->hud.m_y + control->m_y + control->m_height };
    }

    // The pixels within the control's rectangle that it draws itself: those that change when it is hidden.
    int PixelsDrawnBy(CDXUTControl* control)
    {
        Draw();
        ReadPixels();
        const std::vector<D3DCOLOR> shown = m_pixels;
        control->SetVisible(false);
        Draw();
        ReadPixels();
        control->SetVisible(true);
        const RECT r = ScreenRect(control);
        const int drawn = CountIn(r.left, r.top, r.right - r.left, r.bottom - r.top, [&](int column, int row) {
            const size_t at = size_t(row) * m_width + size_t(column);
            return shown[at] != m_pixels[at];
        });
        m_pixels = shown;
        return drawn;
    }

    // Every shown control of the screen draws itself on the screen; a static without text has nothing to
    // draw.
    void ExpectShownControlsDrawn(const char* screen)
    {
        for (int i = 0; i < ui->hud.GetNumControls(); ++i) {
            CDXUTControl* control = ui->hud.GetControlAt(i);
            if (!control->GetVisible())
                continue;
            if (control->GetType() == DXUT_CONTROL_STATIC && !*static_cast<CDXUTStatic*>(control)->GetText())
                continue;
            EXPECT_GE(PixelsDrawnBy(control), kLeastPixelsOfAControl) << screen << ": control " << control->GetID();
        }
    }

    std::unique_ptr<OwnRunFolder> m_run;
};
