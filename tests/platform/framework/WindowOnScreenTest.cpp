// The framework's window as the X server shows it: each test starts a screen of its own (a private Xvfb
// without a window manager), so nothing else lies on it, and reads the screen back.

#include "framework/DXUT.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "d3d9/Direct3DDevice9.h"

namespace {

const int kScreenWidth = 1280, kScreenHeight = 1024;
const D3DCOLOR kBackground = 0xFF2040A0, kTopLeft = 0xFFFF0000, kBottomRight = 0xFF00FF00;
const int kCorner = 32;

// The frame: a blue back buffer with a red square in its top-left corner and a green one in its bottom-right.
void CALLBACK DrawCorners(IDirect3DDevice9* device, double, float)
{
    const D3DSURFACE_DESC* buffer = DXUTGetBackBufferSurfaceDesc();
    const LONG w = LONG(buffer->Width), h = LONG(buffer->Height);
    const D3DRECT topLeft = { 0, 0, kCorner, kCorner }, bottomRight = { w - kCorner, h - kCorner, w, h };
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    device->Clear(1, &topLeft, D3DCLEAR_TARGET, kTopLeft, 1.0f, 0);
    device->Clear(1, &bottomRight, D3DCLEAR_TARGET, kBottomRight, 1.0f, 0);
}

class WindowOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartScreen()) << "Xvfb is needed for these tests";
        DXUTSetCallbackFrameRender(DrawCorners);
        DXUTSetCallbackMsgProc(nullptr);
    }

    void TearDown() override
    {
        DXUTShutdown();
        if (m_display)
            XCloseDisplay(m_display);
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }

    // Starts Xvfb on a free display number, which it reports through a pipe, and points DISPLAY at it.
    bool StartScreen()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return false;
        const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        m_server = fork();
        if (m_server == 0) {
            close(pipeEnds[0]);
            const std::string fd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        // Xvfb writes the number and its newline apart, and dies when the pipe has closed in between: the
        // whole line is read.
        std::string number;
        char c = 0;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeEnds[0]);
        if (m_server < 0 || c != '\n' || number.empty())
            return false;
        const std::string display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        m_display = XOpenDisplay(display.c_str());
        return m_display != nullptr;
    }

    // Draws and presents a few frames, then waits until the X server has done everything asked of it.
    void ShowFrames()
    {
        for (int frame = 0; frame < 3; ++frame) {
            DrawCorners(DXUTGetD3DDevice(), 0.0, 0.0f);
            DXUTGetD3DDevice()->Present(nullptr, nullptr, nullptr, nullptr);
        }
        XSync(m_display, False);
    }

    // The screen's pixel at (x, y) as 0xFFRRGGBB.
    D3DCOLOR ScreenPixel(int x, int y)
    {
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const D3DCOLOR pixel = D3DCOLOR(XGetPixel(image, 0, 0)) | 0xFF000000;
        XDestroyImage(image);
        return pixel;
    }

    // The picture of width × height has its corners at (left, top) and nothing of it lies outside.
    void ExpectPictureAt(int left, int top, int width, int height, const char* what)
    {
        const int right = left + width - 1, bottom = top + height - 1;
        EXPECT_EQ(ScreenPixel(left, top), kTopLeft) << what;
        EXPECT_EQ(ScreenPixel(left + kCorner, top + kCorner), kBackground) << what;
        EXPECT_EQ(ScreenPixel(right, bottom), kBottomRight) << what;
        EXPECT_EQ(ScreenPixel(right - kCorner, bottom - kCorner), kBackground) << what;
        if (left > 0)
            EXPECT_NE(ScreenPixel(left - 1, top), kTopLeft) << what << ": the picture starts at its left edge";
        if (bottom + 1 < kScreenHeight)
            EXPECT_NE(ScreenPixel(right, bottom + 1), kBottomRight) << what << ": and ends at its bottom edge";
    }

    Display* m_display = nullptr;
    pid_t m_server = -1;
};

}

TEST_F(WindowOnScreen, OpensCentredForItsRealSizeGoesFullScreenAndComesBack)
{
    ASSERT_EQ(DXUTInit(false, true, false, L""), S_OK);
    ASSERT_EQ(DXUTCreateWindow(L"Vornhollow"), S_OK);
    ASSERT_EQ(DXUTCreateDevice(0, true, 1024, 768), S_OK);
    ShowFrames();
    const int left = (kScreenWidth - 1024) / 2, top = (kScreenHeight - 768) / 2;
    ExpectPictureAt(left, top, 1024, 768, "windowed, centred");

    ASSERT_EQ(DXUTToggleFullScreen(), S_OK);
    ASSERT_FALSE(DXUTIsWindowed());
    EXPECT_EQ(DXUTGetBackBufferSurfaceDesc()->Width, UINT(kScreenWidth));
    EXPECT_EQ(DXUTGetBackBufferSurfaceDesc()->Height, UINT(kScreenHeight));
    ShowFrames();
    ExpectPictureAt(0, 0, kScreenWidth, kScreenHeight, "full screen");

    ASSERT_EQ(DXUTToggleFullScreen(), S_OK);
    EXPECT_EQ(DXUTGetBackBufferSurfaceDesc()->Width, 1024u);
    ShowFrames();
    ExpectPictureAt(left, top, 1024, 768, "back in the window");
}

TEST_F(WindowOnScreen, StartsWhereTheCommandLinePutsIt)
{
    ASSERT_EQ(DXUTInit(true, true, false, L"-startx:40 -starty:60"), S_OK);
    ASSERT_EQ(DXUTCreateWindow(L"Vornhollow"), S_OK);
    ASSERT_EQ(DXUTCreateDevice(0, true, 1024, 768), S_OK);
    ShowFrames();
    ExpectPictureAt(40, 60, 1024, 768, "at -startx and -starty");
}
