/*
 * Runs the framework through device creation, full-screen toggles, its main loop and shutdown, and
 * checks what it calls and in which order. The registered callbacks append to global records,
 * which SetUp empties before each test. Start creates the window and device and then drops the
 * events and calls this caused, so a test pushes its events after Start. Pushed events wait in
 * SDL's queue until DXUTMainLoop handles them. A test that enters the loop with a device needs
 * something to end it: a frame limit on the command line, a quit message or a close event.
 */
#include "framework/DXUT.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DisplayFocusFilter.h"
#include "d3d9/Direct3DDevice9.h"
#include "win32/WinInput.h"
#include "win32/WinQuit.h"

namespace {

// Everything the framework called, in order.
std::vector<std::string> g_calls;
// Entry i of g_shiftDuringMessage belongs to entry i here, since MsgProc appends to both.
std::vector<MSG> g_messages;
std::vector<bool> g_shiftDuringMessage;
std::vector<double> g_frameTimes;
std::vector<float> g_frameElapsed;
bool g_pushing;  // a test is injecting an event: its focus changes pass the filter

std::string Size(const D3DSURFACE_DESC* desc)
{
    return std::to_string(desc->Width) + "x" + std::to_string(desc->Height);
}

// The device must already be available through DXUTGetD3DDevice while this callback runs, not just
// after creation returns.
HRESULT CALLBACK ProgramCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc)
{
    EXPECT_EQ(device, DXUTGetD3DDevice());
    g_calls.push_back("program created " + Size(desc));
    return S_OK;
}
HRESULT CALLBACK ProgramReset(IDirect3DDevice9*, const D3DSURFACE_DESC* desc)
{
    g_calls.push_back("program reset " + Size(desc));
    return S_OK;
}
void CALLBACK ProgramLost() { g_calls.push_back("program lost"); }
void CALLBACK ProgramDestroyed() { g_calls.push_back("program destroyed"); }
HRESULT CALLBACK ToolkitCreated(IDirect3DDevice9*, const D3DSURFACE_DESC* desc)
{
    g_calls.push_back("toolkit created " + Size(desc));
    return S_OK;
}
HRESULT CALLBACK ToolkitReset(IDirect3DDevice9*, const D3DSURFACE_DESC* desc)
{
    g_calls.push_back("toolkit reset " + Size(desc));
    return S_OK;
}
HRESULT CALLBACK ToolkitFails(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    g_calls.push_back("toolkit fails");
    return E_FAIL;
}
void CALLBACK ToolkitLost() { g_calls.push_back("toolkit lost"); }
void CALLBACK ToolkitDestroyed() { g_calls.push_back("toolkit destroyed"); }

void CALLBACK FrameMove(IDirect3DDevice9*, double time, float elapsed)
{
    g_calls.push_back("move");
    g_frameTimes.push_back(time);
    g_frameElapsed.push_back(elapsed);
}
void CALLBACK FrameRender(IDirect3DDevice9*, double, float) { g_calls.push_back("render"); }

// Records the frame like FrameMove and then posts a quit, so a test can see whether the same frame
// is still rendered.
void CALLBACK FrameMovePostingQuit(IDirect3DDevice9* device, double time, float elapsed)
{
    FrameMove(device, time, elapsed);
    PostQuitMessage(5);
}

LRESULT CALLBACK MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool*)
{
    EXPECT_EQ(window, DXUTGetHWND());
    MSG msg = { window, message, wParam, lParam, 0, {} };
    g_messages.push_back(msg);
    // Taken while the message is being handled, because later events change the key state.
    // GetKeyState is negative while the key is down.
    g_shiftDuringMessage.push_back(GetKeyState(VK_SHIFT) < 0);
    return 0;
}

const DXUTToolkitCallbacks kToolkit = { ToolkitCreated, ToolkitReset, ToolkitLost, ToolkitDestroyed, nullptr };

// A framework started as the game starts it, with the window and device of 1024 × 768.
class DXUTTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without an X display the variable is set for the whole process, replacing any earlier
        // value, and it stays set after the test.
        if (!std::getenv("DISPLAY"))
            setenv("VNH_OFFSCREEN", "1", 1);
        g_calls.clear();
        g_messages.clear();
        g_shiftDuringMessage.clear();
        g_frameTimes.clear();
        g_frameElapsed.clear();
        // Key state outlives a test: the Alt+Enter test, for one, presses two keys and does not
        // release them.
        ReleaseAllVirtualKeys();
        // A quit message left by an earlier test would end the next main loop before its first
        // frame, so the queue is drained.
        while (PeekQuitMessage(nullptr)) {
        }
        // Registered before any device exists, so that creation is recorded too. A test that needs
        // another callback replaces it before it creates the device.
        DXUTSetCallbackDeviceCreated(ProgramCreated);
        DXUTSetCallbackDeviceReset(ProgramReset);
        DXUTSetCallbackDeviceLost(ProgramLost);
        DXUTSetCallbackDeviceDestroyed(ProgramDestroyed);
        DXUTSetCallbackMsgProc(MsgProc);
        DXUTSetCallbackKeyboard(nullptr);
        DXUTSetCallbackFrameRender(FrameRender);
        DXUTSetCallbackFrameMove(FrameMove);
        DXUTSetToolkitCallbacks(kToolkit);
        // The filter gets the address of g_pushing and not its value, so it sees the flag as it is
        // when an event arrives.
        SDL_SetEventFilter(KeepOutDisplayFocusChanges, &g_pushing);
    }

    void TearDown() override
    {
        // Some tests have already shut the framework down, so a second call must do no harm.
        DXUTShutdown();
        SDL_SetEventFilter(nullptr, nullptr);
    }

    static void Start(const wchar_t* commandLine)
    {
        ASSERT_EQ(DXUTInit(false, true, true, commandLine), S_OK);
        DXUTCreateWindow(L"Vornhollow");
        ASSERT_EQ(DXUTCreateDevice(0, true, 1024, 768), S_OK);
        // Pumping first moves the pending window events into SDL's queue, where the flush can
        // remove them. Flushing alone would leave some to turn up among the test's own messages.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);   // the window's own start-up events
        g_calls.clear();
    }

    static void Push(const SDL_Event& event)
    {
        SDL_Event copy = event;
        copy.common.timestamp = 0;
        // SDL runs the event filter inside SDL_PushEvent, so the flag is needed just for this
        // call. A result of 1 means queued, 0 that the filter dropped the event.
        g_pushing = true;
        const int pushed = SDL_PushEvent(&copy);
        g_pushing = false;
        ASSERT_EQ(pushed, 1) << SDL_GetError();
    }

    // The key's state field stays zero for presses too, so the event type is what tells a press
    // from a release. mod holds the modifiers as they are with this event.
    static SDL_Event Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, bool down)
    {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(reinterpret_cast<SDL_Window*>(DXUTGetHWND()));
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }

    static SDL_Event Click(bool down, int x, int y)
    {
        SDL_Event e = {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    // The injected messages; a mouse move from the X server's own pointer may arrive at any time.
    static std::vector<UINT> MessageIds()
    {
        std::vector<UINT> ids;
        for (const MSG& msg : g_messages)
            if (msg.message != WM_MOUSEMOVE)
                ids.push_back(msg.message);
        return ids;
    }
};

TEST_F(DXUTTest, DeviceCallbacksRunInTheFrameworksOrderAroundEveryReset)
{
    // Start is not used here because it would clear the creation calls that are checked below.
    ASSERT_EQ(DXUTInit(false, true, true, nullptr), S_OK);
    DXUTCreateWindow(L"Vornhollow");
    ASSERT_EQ(DXUTCreateDevice(0, true, 1024, 768), S_OK);
    // The toolkit comes first when objects are made, the program first when they are given up, so
    // the program's objects exist only while the toolkit's do.
    EXPECT_EQ(g_calls, (std::vector<std::string>{ "toolkit created 1024x768", "program created 1024x768",
                                                   "toolkit reset 1024x768", "program reset 1024x768" }));
    int windowWidth, windowHeight;
    SDL_GetWindowSize(reinterpret_cast<SDL_Window*>(DXUTGetHWND()), &windowWidth, &windowHeight);
    EXPECT_EQ(windowWidth, 1024);
    EXPECT_EQ(windowHeight, 768);

    // The caller reads the new size right after the toggle: the reset must be done by then.
    g_calls.clear();
    ASSERT_EQ(DXUTToggleFullScreen(), S_OK);
    EXPECT_FALSE(DXUTIsWindowed());
    // The full-screen size depends on the display, so the expected calls are built from the back
    // buffer's actual size.
    std::string fullScreen = Size(DXUTGetBackBufferSurfaceDesc());
    EXPECT_EQ(g_calls, (std::vector<std::string>{ "program lost", "toolkit lost", "toolkit reset " + fullScreen,
                                                   "program reset " + fullScreen }));
    EXPECT_FALSE(DXUTGetD3DDevice()->PresentParameters().Windowed);

    g_calls.clear();
    ASSERT_EQ(DXUTToggleFullScreen(), S_OK);
    EXPECT_TRUE(DXUTIsWindowed());
    EXPECT_EQ(g_calls, (std::vector<std::string>{ "program lost", "toolkit lost", "toolkit reset 1024x768",
                                                   "program reset 1024x768" }));

    g_calls.clear();
    DXUTShutdown();
    // Shutdown reports the device as lost before destroyed, so what was made at reset goes before
    // what was made at creation.
    EXPECT_EQ(g_calls, (std::vector<std::string>{ "program lost", "toolkit lost", "program destroyed",
                                                   "toolkit destroyed" }));
    EXPECT_EQ(DXUTGetD3DDevice(), nullptr);
    EXPECT_EQ(DXUTGetHWND(), nullptr);
}

TEST_F(DXUTTest, CommandLineChoosesTheBackBuffer)
{
    Start(L"-width:640 -height:480 -startx:40 -starty:50");
    // The command line wins over the 1024 x 768 that Start passes to DXUTCreateDevice.
    EXPECT_EQ(Size(DXUTGetBackBufferSurfaceDesc()), "640x480");
    int x, y;
    SDL_GetWindowPosition(reinterpret_cast<SDL_Window*>(DXUTGetHWND()), &x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    // The first window and device must be gone before Start sets the framework up a second time.
    DXUTShutdown();
    Start(L"-fullscreen");
    EXPECT_FALSE(DXUTIsWindowed());
}

TEST_F(DXUTTest, FailingToolkitSetUpLeavesNoDeviceAndTheLoopEnds)
{
    DXUTToolkitCallbacks failing = kToolkit;
    failing.deviceCreated = ToolkitFails;
    DXUTSetToolkitCallbacks(failing);
    ASSERT_EQ(DXUTInit(false, true, true, L"-noerrormsgboxes"), S_OK);
    // Keeps the expected error text out of the test's output; the captured text is dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ(DXUTCreateDevice(0, true, 1024, 768), E_FAIL);
    testing::internal::GetCapturedStderr();
    // The failure stops the set-up at once: the program's callback is not reached, and the toolkit
    // gets no destroyed call for objects it did not make.
    EXPECT_EQ(g_calls, (std::vector<std::string>{ "toolkit fails" }));
    EXPECT_EQ(DXUTGetD3DDevice(), nullptr);
    // With no device the loop must return by itself, without a frame.
    EXPECT_EQ(DXUTMainLoop(), 0);
    EXPECT_EQ(g_frameTimes.size(), 0u);
}

HRESULT CALLBACK ProgramFails(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    g_calls.push_back("program fails");
    return E_FAIL;
}

TEST_F(DXUTTest, FailingProgramSetUpGivesTheToolkitsObjectsBack)
{
    DXUTSetCallbackDeviceCreated(ProgramFails);
    ASSERT_EQ(DXUTInit(false, true, true, L"-noerrormsgboxes"), S_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DXUTCreateDevice(0, true, 1024, 768), E_FAIL);
    testing::internal::GetCapturedStderr();
    // The toolkit had succeeded, so it is told to clean up; the program had not, so it is not. No
    // lost call appears because no reset took place.
    EXPECT_EQ(g_calls, (std::vector<std::string>{ "toolkit created 1024x768", "program fails", "toolkit destroyed" }));
    EXPECT_EQ(DXUTGetD3DDevice(), nullptr);
    g_calls.clear();
    DXUTShutdown();
    // The toolkit's objects were already given back when creation failed, so shutdown must not
    // report them a second time.
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(DXUTTest, QuitAfterFrameRunsThatManyFramesWithConstantTimes)
{
    Start(L"-quitafterframe:3 -constantframetime:0.25");
    EXPECT_EQ(DXUTMainLoop(), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{ "move", "render", "move", "render", "move", "render" }));
    // The clock advances before the first frame, which therefore sees 0.25 and not 0. Multiples of
    // 0.25 are exact in binary, so comparing with == is sound.
    EXPECT_EQ(g_frameTimes, (std::vector<double>{ 0.25, 0.5, 0.75 }));
    EXPECT_EQ(g_frameElapsed, (std::vector<float>{ 0.25f, 0.25f, 0.25f }));
    EXPECT_DOUBLE_EQ(DXUTGetTime(), 0.75);
}

TEST_F(DXUTTest, QuitPostedBeforeTheLoopEndsItBeforeAnyMessageOrFrame)
{
    Start(L"");
    // This event is still waiting when the loop starts. That no message arrives shows that the
    // quit is looked at before the queue.
    Push(Key(SDL_SCANCODE_J, SDLK_j, 0, true));
    PostQuitMessage(3);
    EXPECT_EQ(DXUTMainLoop(), 3);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(DXUTTest, QuitPostedDuringAFrameLetsThatFrameFinish)
{
    DXUTSetCallbackFrameMove(FrameMovePostingQuit);
    Start(L"");
    // There is no frame limit here; the posted quit ends the loop, and its code becomes the
    // result.
    EXPECT_EQ(DXUTMainLoop(), 5);
    EXPECT_EQ(g_calls, (std::vector<std::string>{ "move", "render" }));
}

TEST_F(DXUTTest, FramesGoOnWhenTheWindowLosesFocusOrIsMinimised)
{
    Start(L"-quitafterframe:3");
    SDL_Event window = {};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(window);
    window.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(window);
    EXPECT_EQ(DXUTMainLoop(), 0);
    // Both events must arrive as messages, yet neither may pause the loop, which still runs its
    // three frames.
    EXPECT_EQ(MessageIds(), (std::vector<UINT>{ WM_ACTIVATEAPP, WM_SIZE }));
    EXPECT_EQ(g_frameTimes.size(), 3u);
}

TEST_F(DXUTTest, InjectedEventsReachTheProgramWithTheKeyStateOfTheirMoment)
{
    Start(L"-quitafterframe:1");
    // All four events are queued before the loop runs. Key state must therefore follow them one at
    // a time: if it were updated for the whole queue first, Shift would already be up at the first
    // message.
    Push(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, true));
    Push(Click(true, 100, 200));
    Push(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, false));
    Push(Click(false, 100, 200));
    EXPECT_EQ(DXUTMainLoop(), 0);
    ASSERT_EQ(MessageIds(), (std::vector<UINT>{ WM_KEYDOWN, WM_LBUTTONDOWN, WM_KEYUP, WM_LBUTTONUP }));
    EXPECT_EQ(g_shiftDuringMessage, (std::vector<bool>{ true, true, false, false }));
    // The mouse message carries the button and the Shift held at that moment. Its lParam packs x
    // into the low word and y into the high one, so (100, 200) is 0x00C80064.
    EXPECT_EQ(g_messages[1].wParam, WPARAM(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(GET_X_LPARAM(g_messages[1].lParam), 100);
    EXPECT_EQ(GET_Y_LPARAM(g_messages[1].lParam), 200);
    // By the release of the button Shift is up as well, so no flag is left.
    EXPECT_EQ(g_messages[3].wParam, WPARAM(0));
}

// The window's close button ends the loop; Escape never does, but the program still sees it as a key.
TEST_F(DXUTTest, CloseEndsTheLoopEscapeReachesTheProgramOnly)
{
    Start(L"-quitafterframe:2");
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(close);
    EXPECT_EQ(DXUTMainLoop(), 0);
    EXPECT_EQ(MessageIds(), (std::vector<UINT>{ WM_CLOSE }));
    // The close is handled before the first frame, in spite of the limit of two.
    EXPECT_TRUE(g_calls.empty());

    g_messages.clear();
    Push(Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, true));
    Push(Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, false));
    // The loop can be entered again after a close, so the quit that ended it must have been used
    // up. Two frames with a move and a render each make the 4 calls.
    EXPECT_EQ(DXUTMainLoop(), 0);
    EXPECT_EQ(g_calls.size(), 4u) << "the loop ran its frames";
    // Pressing Escape also produces a character message, which comes before the key's release.
    ASSERT_EQ(MessageIds(), (std::vector<UINT>{ WM_KEYDOWN, WM_CHAR, WM_KEYUP }));
    EXPECT_EQ(g_messages[0].wParam, WPARAM(VK_ESCAPE));
}

TEST_F(DXUTTest, AltEnterTogglesFullScreenInsideTheMessage)
{
    Start(L"-quitafterframe:1");
    Push(Key(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, true));
    Push(Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true));
    DXUTMainLoop();
    EXPECT_FALSE(DXUTIsWindowed());
    // The frame that follows adds calls of its own, so the count is a minimum; it also guards the
    // indexing below.
    ASSERT_GE(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0], "program lost");
    // rfind from position 0 tests for a prefix, which leaves the full-screen size open.
    EXPECT_EQ(g_calls[3].rfind("program reset", 0), 0u);
}

TEST_F(DXUTTest, SendMessageReachesTheWindowProcedureAtOnce)
{
    Start(L"");
    // No loop is running, so the message must go straight to MsgProc, whose 0 comes back as the
    // result.
    EXPECT_EQ(SendMessageW(DXUTGetHWND(), WM_USER, 7, 9), 0);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].wParam, 7u);
    SendMessageW(DXUTGetHWND(), WM_CLOSE, 0, 0);
    int exitCode = -1;
    // Closing the window posts a quit with code 0; starting exitCode at -1 shows that it was
    // written.
    EXPECT_TRUE(PeekQuitMessage(&exitCode));
    EXPECT_EQ(exitCode, 0);
    SendMessageW(nullptr, WM_CLOSE, 0, 0);
    // A message to a null window must not reach MsgProc, so the count stays at the WM_USER and the
    // first WM_CLOSE.
    EXPECT_EQ(g_messages.size(), 2u);
}

}
