// The framework's settings dialog on a real device, driven through the window procedure as a user would:
// what it shows, what OK and Cancel do to the device, and who gets the messages while it is up.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include "d3d9/Direct3D9.h"
#include "d3d9/Direct3DDevice9.h"
#include "dxut/CD3DSettingsDlg.h"
#include "dxut/DXUTgui.h"
#include "framework/DXUT.h"
#include "tests/platform/framework/DisplayFocusFilter.h"
#include "win32/WinInput.h"
#include "win32/WinQuit.h"

namespace {

// Fills the whole back buffer in GameRender, so a pixel that still has exactly this value was not
// drawn over by the dialog.
const D3DCOLOR kGameColour = 0xFF00FF00;
const int kSkinSize = 512;

// The framework's callbacks are plain functions with no object to write to, so their record is
// global. SetUp empties both lists for each test.
std::vector<std::string> g_deviceCalls;
std::vector<UINT> g_gameMessages;

// Gives "800x600", without spaces, as the tests compare it; the combo box's own text is "800 x
// 600", which SizeText makes.
std::string Size(const D3DSURFACE_DESC* desc)
{
    return std::to_string(desc->Width) + "x" + std::to_string(desc->Height);
}

// Together with GameLost this records a device change in order: one change reads "lost" and then
// "reset" with the new back buffer size. Returning S_OK lets the reset succeed.
HRESULT CALLBACK GameReset(IDirect3DDevice9*, const D3DSURFACE_DESC* desc)
{
    g_deviceCalls.push_back("reset " + Size(desc));
    return S_OK;
}
void CALLBACK GameLost() { g_deviceCalls.push_back("lost"); }

void CALLBACK GameRender(IDirect3DDevice9* device, double, float)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kGameColour, 1.0f, 0);
    device->BeginScene();
    device->EndScene();
}

// The mouse moves of the X server's own pointer may arrive at any time; they are no test's business.
LRESULT CALLBACK GameMsgProc(HWND, UINT message, WPARAM, LPARAM, bool*)
{
    if (message != WM_MOUSEMOVE)
        g_gameMessages.push_back(message);
    return 0;
}

// An opaque grey skin: the dialog needs one to draw, and its pixels are not what these tests look at.
void WriteSkin(const std::filesystem::path& file)
{
    // The fill puts 0x80 in all four channels, alpha with them.
    std::vector<BYTE> rgba(size_t(kSkinSize) * kSkinSize * 4, 0x80);
    std::filesystem::create_directories(file.parent_path());
    ASSERT_NE(stbi_write_png(file.c_str(), kSkinSize, kSkinSize, 4, rgba.data(), kSkinSize * 4), 0);
}

class SettingsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            setenv("VNH_OFFSCREEN", "1", 1);
        m_oldDir = std::filesystem::current_path();
        m_dir = std::filesystem::temp_directory_path() / ("vnh-settings-" + std::to_string(getpid()));
        WriteSkin(m_dir / "Assets" / "UI" / "DXUTControls.dds");
        std::filesystem::current_path(m_dir);
        while (PeekQuitMessage(nullptr)) {
        }
        ReleaseAllVirtualKeys();
        DXUTGetGlobalDialogResourceManager();
        DXUTSetCallbackDeviceReset(GameReset);
        DXUTSetCallbackDeviceLost(GameLost);
        DXUTSetCallbackFrameRender(GameRender);
        DXUTSetCallbackMsgProc(GameMsgProc);
        // A focus loss closes an open resolution box, and the click meant for its item lands on the control below.
        SDL_SetEventFilter(KeepOutDisplayFocusChanges, nullptr);
        ASSERT_EQ(DXUTInit(false, true, false, L"-quitafterframe:1"), S_OK);
        DXUTCreateWindow(L"Vornhollow");
        ASSERT_EQ(DXUTCreateDevice(0, true, 1024, 768), S_OK);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);   // the window's own start-up events
        g_deviceCalls.clear();
        g_gameMessages.clear();
    }

    void TearDown() override
    {
        DXUTSetShowSettingsDialog(false);
        DXUTShutdown();
        SDL_SetEventFilter(nullptr, nullptr);
        std::filesystem::current_path(m_oldDir);
        std::filesystem::remove_all(m_dir);
    }

    static CDXUTDialog* Dialog() { return DXUTGetD3DSettingsDialog()->GetDialog(); }

    template <typename Control>
    static Control* Get(int id, DXUT_CONTROL_TYPE type)
    {
        // The cast is unchecked, so the type passed in must be the one that belongs to Control. A
        // missing control is reported here with its id, before the caller uses the pointer.
        Control* control = static_cast<Control*>(Dialog()->GetControl(id, type));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    static CDXUTRadioButton* Windowed() { return Get<CDXUTRadioButton>(CD3DSettingsDlg::kWindowed, DXUT_CONTROL_RADIOBUTTON); }
    static CDXUTRadioButton* FullScreen() { return Get<CDXUTRadioButton>(CD3DSettingsDlg::kFullScreen, DXUT_CONTROL_RADIOBUTTON); }
    static CDXUTComboBox* Resolution() { return Get<CDXUTComboBox>(CD3DSettingsDlg::kResolution, DXUT_CONTROL_COMBOBOX); }
    static CDXUTCheckBox* VSync() { return Get<CDXUTCheckBox>(CD3DSettingsDlg::kVSync, DXUT_CONTROL_CHECKBOX); }

    static std::wstring SelectedResolution()
    {
        // With nothing selected the result is an empty string, so a comparison fails with a
        // readable message.
        DXUTComboBoxItem* item = Resolution()->GetSelectedItem();
        return item ? item->strText : L"";
    }

    static SIZE Desktop()
    {
        // The adapter's current mode, asked for at each call. Tests that go to full screen and
        // compare sizes read it beforehand.
        D3DDISPLAYMODE mode = {};
        DXUTGetD3DObject()->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
        return SIZE{ LONG(mode.Width), LONG(mode.Height) };
    }

    // Must match the items of the resolution box character for character: { 800, 600 } becomes
    // "800 x 600".
    static std::wstring SizeText(SIZE size) { return std::to_wstring(size.cx) + L" x " + std::to_wstring(size.cy); }

    // One frame of the framework's main loop (-quitafterframe:1), messages first.
    static void RunFrame() { EXPECT_EQ(DXUTMainLoop(), 0); }

    static void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        // The window procedure has finished when this returns, so a test can check the effect on
        // the next line without running a frame.
        SendMessageW(DXUTGetHWND(), message, wParam, lParam);
    }

    // Presses and releases the left button at a point given in the dialog's coordinates.
    static void ClickDialogPoint(LONG x, LONG y)
    {
        // The window expects client coordinates, so the dialog's origin is added. A negative point
        // such as (-50, -50) lies above and to the left of the dialog.
        const LPARAM at = MAKELPARAM(Dialog()->m_x + x, Dialog()->m_y + y);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(WM_LBUTTONUP, 0, at);
    }

    static void Click(CDXUTControl* control)
    {
        // A control's position is relative to its dialog, which is what ClickDialogPoint takes.
        ClickDialogPoint(control->m_x + control->m_width / 2, control->m_y + control->m_height / 2);
    }

    // Opens the resolution box, lets a frame lay out its items, and clicks the one with that text.
    static void ChooseResolution(const std::wstring& text)
    {
        CDXUTComboBox* box = Resolution();
        Click(box);
        ASSERT_TRUE(box->m_bOpened);
        RunFrame();
        const int index = box->FindItem(text.c_str());
        ASSERT_GE(index, 0);
        const RECT& rect = box->GetItem(UINT(index))->rcActive;
        ASSERT_TRUE(box->GetItem(UINT(index))->bVisible);
        ClickDialogPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ASSERT_FALSE(box->m_bOpened);
        ASSERT_EQ(SelectedResolution(), text);
    }

    static void ClickOk() { Click(Get<CDXUTButton>(CD3DSettingsDlg::kOk, DXUT_CONTROL_BUTTON)); }

    std::filesystem::path m_oldDir, m_dir;
};

} // namespace

TEST_F(SettingsDialog, ShowingReadsTheDevicesSettings)
{
    DXUTSetShowSettingsDialog(true);
    EXPECT_TRUE(Windowed()->GetChecked());
    EXPECT_FALSE(FullScreen()->GetChecked());
    EXPECT_TRUE(Resolution()->GetEnabled());
    EXPECT_EQ(SelectedResolution(), L"1024 x 768");
    EXPECT_TRUE(VSync()->GetChecked());
    CDXUTButton* ok = Get<CDXUTButton>(CD3DSettingsDlg::kOk, DXUT_CONTROL_BUTTON);
    CDXUTButton* cancel = Get<CDXUTButton>(CD3DSettingsDlg::kCancel, DXUT_CONTROL_BUTTON);
    EXPECT_EQ((std::vector<int>{ ok->m_litIndex, ok->m_dimIndex, cancel->m_litIndex, cancel->m_dimIndex }),
              (std::vector<int>{ 0, 1, 1, 1 }));
    EXPECT_NE(Dialog()->GetControl(CD3DSettingsDlg::kResolutionLabel, DXUT_CONTROL_STATIC), nullptr);
    EXPECT_EQ(CDXUTDialog::s_fTimeRefresh, DXUTGetTime()) << "every dialog refreshes after the rebuild";
    // Centred in the 1024 x 768 back buffer: half of what the dialog's own size leaves over on
    // each axis.
    EXPECT_EQ(Dialog()->m_x, (1024 - CD3DSettingsDlg::kWidth) / 2);
    EXPECT_EQ(Dialog()->m_y, (768 - CD3DSettingsDlg::kHeight) / 2);

    // The box lists each size once, smallest first, none larger than the screen, with the adapter's modes.
    const SIZE desktop = Desktop();
    const std::vector<SIZE>& sizes = DXUTGetD3DSettingsDialog()->GetResolutions();
    // One item for each size, so the order and limits checked on the list hold for what the box
    // offers.
    ASSERT_EQ(Resolution()->GetNumItems(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_LE(sizes[i].cx, desktop.cx);
        EXPECT_LE(sizes[i].cy, desktop.cy);
        if (i > 0) {
            const SIZE& before = sizes[i - 1];
            // The order is strict, by width and then by height, so two equal sizes would fail as
            // well. For example, 1280 x 720 comes before 1280 x 800.
            EXPECT_TRUE(before.cx < sizes[i].cx || (before.cx == sizes[i].cx && before.cy < sizes[i].cy));
        }
    }
    IDirect3D9* d3d = DXUTGetD3DObject();
    for (UINT i = 0; i < d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8); ++i) {
        D3DDISPLAYMODE mode = {};
        d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode);
        const SIZE size = { LONG(mode.Width), LONG(mode.Height) };
        // The reverse check: each adapter mode that fits the screen must be on offer. Modes
        // differing only in refresh rate lead to the same text.
        if (size.cx <= desktop.cx && size.cy <= desktop.cy) {
            EXPECT_TRUE(Resolution()->ContainsItem(SizeText(size).c_str()));
        }
    }
    // Checked apart from the adapter's modes, because other tests choose this size.
    EXPECT_TRUE(Resolution()->ContainsItem(L"800 x 600"));

    // Alt+Enter goes to full screen under the open dialog; by the next frame it says so, and the size is the
    // desktop's, not to be chosen.
    Send(WM_SYSKEYDOWN, VK_RETURN);
    // The device has switched by the time the message returns, but the controls are read only
    // after RunFrame has let the dialog catch up.
    ASSERT_FALSE(DXUTIsWindowed());
    RunFrame();
    EXPECT_FALSE(Windowed()->GetChecked());
    EXPECT_TRUE(FullScreen()->GetChecked());
    EXPECT_FALSE(Resolution()->GetEnabled());
    EXPECT_EQ(SelectedResolution(), SizeText(desktop));
}

TEST_F(SettingsDialog, GameGetsMessagesOnlyWhileTheDialogIsHidden)
{
    // With the dialog hidden the key reaches the game, which proves that the recording works
    // before silence is taken as a result.
    Send(WM_KEYDOWN, 'J');
    EXPECT_EQ(g_gameMessages, std::vector<UINT>{ WM_KEYDOWN });

    g_gameMessages.clear();
    DXUTSetShowSettingsDialog(true);
    Send(WM_KEYDOWN, 'J');
    Send(WM_CHAR, 'j');
    ClickDialogPoint(-50, -50);   // outside the dialog, over the game
    Click(VSync());
    EXPECT_TRUE(g_gameMessages.empty());
    EXPECT_FALSE(VSync()->GetChecked()) << "the dialog took the click";

    // Escape is the dialog's Cancel while it is up, not the framework's close.
    Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(DXUTGetShowSettingsDialog());
    // No quit is pending, so Escape closed the dialog and not the program.
    EXPECT_FALSE(PeekQuitMessage(nullptr));
    EXPECT_TRUE(g_gameMessages.empty());
    // The vertical sync box was changed above, yet Escape dropped that choice without touching the
    // device.
    EXPECT_TRUE(g_deviceCalls.empty());

    Send(WM_KEYDOWN, 'J');
    EXPECT_EQ(g_gameMessages, std::vector<UINT>{ WM_KEYDOWN });
}

TEST_F(SettingsDialog, OkResizesTheWindowThroughOneReset)
{
    DXUTSetShowSettingsDialog(true);
    ChooseResolution(L"800 x 600");
    EXPECT_TRUE(g_deviceCalls.empty()) << "nothing happens before OK";
    Send(WM_KEYDOWN, VK_RETURN);   // the OK button's hotkey
    EXPECT_FALSE(DXUTGetShowSettingsDialog());
    // The whole list is compared, so a second reset caused by the window changing size would fail
    // here.
    EXPECT_EQ(g_deviceCalls, (std::vector<std::string>{ "lost", "reset 800x600" }));
    EXPECT_EQ(Size(DXUTGetBackBufferSurfaceDesc()), "800x600");
    EXPECT_TRUE(DXUTIsWindowed());
    int width, height;
    // The window handle is SDL's window pointer in another type, so the real window can be
    // measured as well as the back buffer.
    SDL_GetWindowSize(reinterpret_cast<SDL_Window*>(DXUTGetHWND()), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    DXUTSetShowSettingsDialog(true);
    EXPECT_EQ(SelectedResolution(), L"800 x 600");
    EXPECT_EQ(Dialog()->m_x, (800 - CD3DSettingsDlg::kWidth) / 2) << "centred on the new back buffer";
}

TEST_F(SettingsDialog, OkGoesToFullScreenAndBack)
{
    const SIZE desktop = Desktop();
    DXUTSetShowSettingsDialog(true);
    // The click changes only the controls, at once and without a frame; the device is still
    // windowed until OK.
    Click(FullScreen());
    EXPECT_FALSE(Windowed()->GetChecked());
    EXPECT_FALSE(Resolution()->GetEnabled());
    EXPECT_EQ(SelectedResolution(), SizeText(desktop));
    ClickOk();
    EXPECT_FALSE(DXUTIsWindowed());
    const std::string fullScreen = std::to_string(desktop.cx) + "x" + std::to_string(desktop.cy);
    EXPECT_EQ(Size(DXUTGetBackBufferSurfaceDesc()), fullScreen);
    EXPECT_EQ(g_deviceCalls, (std::vector<std::string>{ "lost", "reset " + fullScreen }));

    // Back in a window, the box offers the window's old size again.
    g_deviceCalls.clear();
    DXUTSetShowSettingsDialog(true);
    Click(Windowed());
    EXPECT_TRUE(Resolution()->GetEnabled());
    // The size comes from before the switch: the back buffer has the desktop's size at this
    // moment.
    EXPECT_EQ(SelectedResolution(), L"1024 x 768");
    ClickOk();
    EXPECT_TRUE(DXUTIsWindowed());
    EXPECT_EQ(g_deviceCalls, (std::vector<std::string>{ "lost", "reset 1024x768" }));
}

TEST_F(SettingsDialog, OkTurnsVerticalSyncOff)
{
    DXUTSetShowSettingsDialog(true);
    Click(VSync());
    ClickOk();
    // Immediate presentation does not wait for the vertical blank. Changing it alone still takes a
    // full reset, at an unchanged size.
    EXPECT_EQ(DXUTGetD3DDevice()->PresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(g_deviceCalls, (std::vector<std::string>{ "lost", "reset 1024x768" }));
    DXUTSetShowSettingsDialog(true);
    EXPECT_FALSE(VSync()->GetChecked());
}

// Each way of closing has a fixture of its own: the dialog shown a second time in one program refreshes at its
// next frame (the test's frames each restart the clock), which closes an open resolution box.
enum class Closing { Cancel, Escape, UnchangedOk };

class SettingsDialogClosing : public SettingsDialog, public ::testing::WithParamInterface<Closing>
{
protected:
    static void Close(Closing way)
    {
        if (way == Closing::Cancel)
            Click(Get<CDXUTButton>(CD3DSettingsDlg::kCancel, DXUT_CONTROL_BUTTON));
        else if (way == Closing::Escape)
            Send(WM_KEYDOWN, VK_ESCAPE);
        else
            ClickOk();
    }
};

TEST_P(SettingsDialogClosing, LeavesTheDeviceAlone)
{
    DXUTSetShowSettingsDialog(true);
    if (GetParam() != Closing::UnchangedOk) {
        ChooseResolution(L"800 x 600");
        Click(VSync());
        Click(FullScreen());
    }
    Close(GetParam());
    EXPECT_FALSE(DXUTGetShowSettingsDialog());
    EXPECT_TRUE(g_deviceCalls.empty());
    EXPECT_EQ(Size(DXUTGetBackBufferSurfaceDesc()), "1024x768");
    EXPECT_TRUE(DXUTIsWindowed());
    EXPECT_EQ(DXUTGetD3DDevice()->PresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_ONE);

    // The abandoned choices are gone when the dialog comes back.
    DXUTSetShowSettingsDialog(true);
    EXPECT_TRUE(Windowed()->GetChecked());
    EXPECT_EQ(SelectedResolution(), L"1024 x 768");
    EXPECT_TRUE(VSync()->GetChecked());
}

std::ostream& operator<<(std::ostream& out, Closing way)
{
    const char* names[] = { "Cancel", "Escape", "UnchangedOk" };
    return out << names[int(way)];
}

INSTANTIATE_TEST_SUITE_P(CancelEscapeAndUnchangedOk, SettingsDialogClosing,
                         ::testing::Values(Closing::Cancel, Closing::Escape, Closing::UnchangedOk),
                         ::testing::PrintToStringParamName());

TEST_F(SettingsDialog, DrawnOverTheGamesFrameOnlyWhileShown)
{
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    std::vector<D3DCOLOR> pixels;
    UINT width = 0, height = 0;
    // A corner of the dialog that no control covers, and a point beside the dialog.
    const int insideX = (1024 - CD3DSettingsDlg::kWidth) / 2 + 4, insideY = (768 + CD3DSettingsDlg::kHeight) / 2 - 4;
    // Ten pixels left of a point 4 inside is 6 pixels outside the dialog.
    const int besideX = insideX - 10;
    // Shown first and hidden second, so the second pass also proves that nothing of the dialog
    // stays on the screen.
    for (bool shown : { true, false }) {
        DXUTSetShowSettingsDialog(shown);
        RunFrame();
        // The software rasteriser keeps the back buffer through the swap: the frame just presented is read.
        ASSERT_EQ(device->ReadBackBuffer(pixels, &width, &height), S_OK);
        const D3DCOLOR inside = pixels[size_t(insideY) * width + size_t(insideX)];
        EXPECT_EQ(pixels[size_t(insideY) * width + size_t(besideX)], kGameColour) << shown;
        // The shift picks out green, which is 0xFF in the game's frame. Less than half of it left
        // means that the dialog's background covers the point.
        if (shown)
            EXPECT_LT((inside >> 8) & 0xFF, 0x80u) << std::hex << inside;
        else
            EXPECT_EQ(inside, kGameColour);
    }
}

TEST_F(SettingsDialog, ChangeRefusesAWindowWithoutASize)
{
    // A copy of the current settings: editing it changes nothing until it is handed back.
    DXUTDeviceSettings settings = DXUTGetDeviceSettings();
    // The width stays valid, so one missing side is enough for the refusal.
    settings.pp.BackBufferHeight = 0;
    EXPECT_EQ(DXUTChangeDeviceSettings(&settings), E_INVALIDARG);
    EXPECT_EQ(DXUTChangeDeviceSettings(nullptr), E_INVALIDARG);
    // Refused before the device is touched: neither a loss nor a reset is recorded.
    EXPECT_TRUE(g_deviceCalls.empty());
    EXPECT_EQ(Size(DXUTGetBackBufferSurfaceDesc()), "1024x768");

    // Full screen takes the desktop's size whatever the settings ask.
    settings.pp.Windowed = FALSE;
    // The height is still 0 here. The settings refused for a window are accepted for full screen,
    // which does not use their size.
    ASSERT_EQ(DXUTChangeDeviceSettings(&settings), S_OK);
    EXPECT_EQ(DXUTGetBackBufferSurfaceDesc()->Width, UINT(Desktop().cx));
}
