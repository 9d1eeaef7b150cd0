// The screens before a game, each shot as the player reaches it: the logos, the title with its panels,
// options, credits, the loading frames and both sides of the lobby.

#include <fstream>

#include "core/EventNames.h"
#include "dxut/CD3DSettingsDlg.h"
#include "net/ConnectionEventData.h"
#include "net/TextEventData.h"
#include "scene/TextureManager.h"
#include "tests/net/NetTestSupport.h"
#include "tests/ui/ScreenshotFixture.h"

namespace {

class MenuScreenshot : public Screenshot
{
protected:
    void TearDown() override
    {
        // The client lobby test calls Become(false, true). Both arguments go back to false here,
        // before the base teardown deletes the interface and the application.
        NetworkTestAccess::Become(false, false);
        Screenshot::TearDown();
    }

    // Needs a fresh start: one Space leaves each of the two logos. Settle then draws the title
    // until its controls have faded in, so that pixel counts see their full colours.
    void EnterTitle()
    {
        Key(VK_SPACE);
        Key(VK_SPACE);
        Settle();
    }

    // Ticks the event manager right after queueing, with no time limit, so a notice is handled
    // before the next line of the test and no frame has to be drawn for it.
    static void Notice(const EventType& type, EventData* data, u32 value = 0)
    {
        EventManager::Instance()->QueueEvent(new Event(type, data, value));
        EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    }

    // The settings dialog over the finished frame, as the framework draws it, until its controls have faded in.
    void ShootSettingsDialog()
    {
        for (int i = 0; i < kFadeFrames; ++i) {
            Draw();
            ASSERT_EQ(DXUTGetD3DDevice()->BeginScene(), S_OK);
            DXUTGetD3DSettingsDialog()->OnRender(kFrameSeconds);
            DXUTGetD3DDevice()->EndScene();
        }
        ReadPixels();
    }

    // A framed button's art covers this many pixels along each edge.
    static constexpr int kFrame = 3;

    // The pixels of the control's rectangle mostly of the colour.
    int PixelsLike(int id, UINT type, D3DCOLOR colour) const
    {
        // Declaring PixelsLike here hides the base class's version, so the call has to name
        // Screenshot. The rectangle's right and bottom edges become a width and a height.
        const RECT r = ScreenRect(ui->GetControl(id, type));
        return Screenshot::PixelsLike(r.left, r.top, r.right - r.left, r.bottom - r.top, colour);
    }
};

}

TEST_F(MenuScreenshot, BothLogosAreCentredOnBlack)
{
    struct Logo { const char* texture; const char* shot; } logos[] = {
        { "hvtsilverlogo.jpg", "logo" }, { "vessik.png", "logo-second" },
    };
    for (const Logo& logo : logos) {
        Shoot(logo.shot);
        // The expected place comes from the image's own size: a 400 x 300 image would have its
        // left edge at 512 - 200 = 312 and its top at 384 - 150 = 234. The size check keeps both
        // above zero, so the strips beside and above the logo are never empty.
        const TextureRecord* image = TextureManager::Instance()->Get(logo.texture);
        ASSERT_TRUE(image && image->tex && image->width < 1024u && image->height < 768u) << logo.texture;
        const int left = 512 - int(image->width / 2), top = 384 - int(image->height / 2);
        EXPECT_GT(LitPixels(left, top, int(image->width), int(image->height)), 1000) << logo.shot;
        EXPECT_EQ(LitPixels(0, 0, left, 768), 0) << logo.shot << ": nothing left of the logo";
        EXPECT_EQ(LitPixels(0, 0, 1024, top), 0) << logo.shot << ": nothing above it";
        Key(VK_SPACE);
    }
}

TEST_F(MenuScreenshot, TitleShowsItsArtUnderTheMenuButtons)
{
    EnterTitle();
    Shoot("title");
    ExpectShownControlsDrawn("title");
    // PixelsDrawnBy puts the picture with the control shown back into m_pixels, so this still
    // reads the complete title after the controls have been hidden one by one.
    const D3DCOLOR art = Pixel(40, 40);
    EXPECT_NE(art, kBlack) << "the title art fills the screen";

    ui->hud.SetVisible(false);
    Shoot("title-art");
    EXPECT_EQ(Pixel(40, 40), art) << "away from the controls only the art";
}

TEST_F(MenuScreenshot, OptionsAndCreditsDrawEveryControl)
{
    EnterTitle();
    Click(7);
    Settle();
    Shoot("options");
    ExpectShownControlsDrawn("options");
    // Clicks work as soon as a screen is set, so the title passed through here needs no Settle;
    // only the screens that are shot do.
    Click(9);
    Click(25);
    Settle();
    Shoot("credits");
    ExpectShownControlsDrawn("credits");
}

// The settings dialog goes over the finished frame, as the framework draws it; its panel hides what lies under it.
TEST_F(MenuScreenshot, SettingsDialogIsOpaque)
{
    EnterTitle();
    Click(7);
    Click(1);
    ASSERT_TRUE(DXUTGetShowSettingsDialog());
    ShootSettingsDialog();
    const std::vector<D3DCOLOR> overArt = m_pixels;
    ui->m_screenSprites.Get("title1024x768.png")->visible = false;
    ShootSettingsDialog();
    // The panel between its controls, within its edge pixels: one edge of the panel's quad runs through pixel
    // centres, which may leave that row to the picture under it.
    CDXUTDialog* dialog = DXUTGetD3DSettingsDialog()->GetDialog();
    auto onAControl = [dialog](int x, int y) {
        for (int i = 0; i < dialog->GetNumControls(); ++i) {
            const CDXUTControl* c = dialog->GetControlAt(i);
            const int left = dialog->m_x + c->m_x, top = dialog->m_y + c->m_y;
            if (x >= left && x < left + c->m_width && y >= top && y < top + c->m_height)
                return true;
        }
        return false;
    };
    auto showsTheArt = [&](int x, int y) {
        return !onAControl(x, y) && (overArt[size_t(y) * m_width + size_t(x)] | kBlack) != Pixel(x, y);
    };
    const int changed = CountIn(dialog->m_x + 1, dialog->m_y + 1, dialog->m_width - 2, dialog->m_height - 2, showsTheArt);
    EXPECT_EQ(changed, 0) << "pixels of the panel that show the title art through it";
    DXUTSetShowSettingsDialog(false);
}

// Both of the settings dialog's buttons are framed by their own art while the mouse is elsewhere: their
// edges look different with the button hidden.
TEST_F(MenuScreenshot, SettingsDialogButtonsAreFramed)
{
    EnterTitle();
    Click(7);
    Click(1);
    ASSERT_TRUE(DXUTGetShowSettingsDialog());
    Deliver(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    CDXUTDialog* dialog = DXUTGetD3DSettingsDialog()->GetDialog();
    for (int id : { CD3DSettingsDlg::kOk, CD3DSettingsDlg::kCancel }) {
        CDXUTControl* button = dialog->GetControl(id, DXUT_CONTROL_BUTTON);
        ASSERT_NE(button, nullptr) << id;
        ShootSettingsDialog();
        Keep("settings-dialog");
        const std::vector<D3DCOLOR> shown = m_pixels;
        button->SetVisible(false);
        ShootSettingsDialog();
        button->SetVisible(true);
        // The band of kFrame pixels along the inside of the button's rectangle.
        const int left = dialog->m_x + button->m_x, top = dialog->m_y + button->m_y;
        const int right = left + button->m_width, bottom = top + button->m_height;
        int band = 0, framed = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                if (x >= left + kFrame && x < right - kFrame && y >= top + kFrame && y < bottom - kFrame)
                    continue;
                ++band;
                framed += (shown[size_t(y) * m_width + size_t(x)] | kBlack) != Pixel(x, y);
            }
        EXPECT_GT(framed, band / 2) << "button " << id << ": of " << band << " edge pixels";
    }
    DXUTSetShowSettingsDialog(false);
}

TEST_F(MenuScreenshot, SinglePlayerPanelAndItsRecordings)
{
    EnterTitle();
    Click(2);
    Settle();
    Shoot("single-player");
    ExpectShownControlsDrawn("single player");

    // Both files are written before the click on 62, because the list is counted straight after it
    // with no frame between. The exact count of two also relies on the run folder having no other
    // recordings.
    for (const char* name : { "07-03-2006 02-05-09 PM.vnp", "01-01-2007 11-00-00 AM.vnp" })
        std::ofstream(m_run->Recordings() / name) << "1 1\n";
    ClickBox(62, DXUT_CONTROL_RADIOBUTTON);
    CDXUTComboBox* list = static_cast<CDXUTComboBox*>(ui->GetControl(63, DXUT_CONTROL_COMBOBOX));
    ASSERT_EQ(list->GetNumItems(), 2u);
    Settle();
    Shoot("playback");
    ExpectShownControlsDrawn("playback");

    // Opened, the list drops below the box over the Ok and Cancel buttons and shows both recordings.
    const std::vector<D3DCOLOR> closed = m_pixels;
    const RECT box = ScreenRect(list);
    ClickAt(box.left + 10, box.top + 10);
    Settle();
    Shoot("playback-list");
    // Compares the 40 rows just below the box with the earlier picture, which had to be copied
    // because Shoot overwrites m_pixels. More than half must change: for a box 200 wide, over 4000
    // of 8000 pixels.
    const int dropped = CountIn(box.left, box.bottom, box.right - box.left, 40, [&](int column, int row) {
        return closed[size_t(row) * m_width + size_t(column)] != Pixel(column, row);
    });
    EXPECT_GT(dropped, (box.right - box.left) * 40 / 2) << "the dropped list";
}

TEST_F(MenuScreenshot, MultiplayerPanelWithAServerFoundAndTheAddressBox)
{
    EnterTitle();
    ui->ShowMultiplayerPanel(true);
    // The event lives on the stack and goes straight to OnNetworkEvent, past the queue, so its
    // data is released by hand afterwards.
    Event found(Events::ServerFound, new TextEventData("school-pc"), 7);
    ui->OnNetworkEvent(&found);
    found.DeleteData();
    Settle();
    Shoot("multiplayer");
    ExpectShownControlsDrawn("multiplayer");

    ClickBox(58, DXUT_CONTROL_RADIOBUTTON);
    // ExpectShownControlsDrawn skips hidden controls, so without this check an address box that
    // failed to appear would go unnoticed.
    ASSERT_TRUE(Visible(59, DXUT_CONTROL_EDITBOX));
    Settle();
    Shoot("multiplayer-address");
    ExpectShownControlsDrawn("join by address");
}

TEST_F(MenuScreenshot, LoadingShowsTheModuleBeingLoaded)
{
    EnterTitle();
    Click(2);
    ClickBox(60, DXUT_CONTROL_RADIOBUTTON);
    Click(44);
    // Settle would draw 40 frames and could finish the load. Here 4 frames, 1 in Shoot and 2 for
    // each of the two lines make 9, fewer than the 14 that the screen walk allows for a whole
    // load, so m_loading must still be true at the end.
    for (int i = 0; i < 4; ++i)
        Draw();
    Shoot("loading");
    // Every frame runs a loading step: only the loading lines are looked at, before the game is shown.
    for (int id : { 37, 38 })
        EXPECT_GE(PixelsDrawnBy(ui->GetControl(id, DXUT_CONTROL_STATIC)), kLeastPixelsOfAControl) << id;
    EXPECT_TRUE(ui->m_loading);
}

TEST_F(MenuScreenshot, LobbyOfTheHostListsThePlayersInTheirColours)
{
    EnterTitle();
    ui->ShowMultiplayerPanel(true);
    ClickBox(56, DXUT_CONTROL_RADIOBUTTON);
    Click(28);
    ASSERT_EQ(ui->GetCurrentScreenId(), UIState::kLobbyScreen);
    Notice(Events::NewNetworkConnection, new ConnectionEventData(5000, 0, "Host"));
    Notice(Events::NewNetworkConnection, new ConnectionEventData(5001, 0, "Ann"));
    Notice(Events::NewNetworkConnection, new ConnectionEventData(5002, 0, "Bob"));
    Settle();
    Shoot("lobby-host");
    ExpectShownControlsDrawn("host lobby");
    EXPECT_FALSE(Visible(52, DXUT_CONTROL_STATIC)) << "no fourth player";
    // Rows follow the order in which the connections were announced, and each has its own colour.
    struct Row { int id; D3DCOLOR colour; const char* who; } rows[] = {
        { 49, 0xFFFF0000, "the host in red" }, { 50, 0xFF0000FF, "Ann in blue" }, { 51, 0xFF00FF00, "Bob in green" },
    };
    for (const Row& row : rows) {
        // A pixel counts when its wanted channel is more than 80 above the others: (200, 60, 60)
        // is red, (130, 60, 60) is not, and white counts for no colour. The few pixels allowed for
        // the other colours leave room for blended edges.
        EXPECT_GT(PixelsLike(row.id, DXUT_CONTROL_STATIC, row.colour), 20) << row.who;
        for (D3DCOLOR other : { 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u }) {
            if (other == row.colour)
                continue;
            EXPECT_LT(PixelsLike(row.id, DXUT_CONTROL_STATIC, other), 5) << row.who << ", not " << std::hex << other;
        }
    }
}

TEST_F(MenuScreenshot, LobbyOfAClientWaitsForTheGame)
{
    EnterTitle();
    ui->ShowMultiplayerPanel(true);
    Event found(Events::ServerFound, new TextEventData("school-pc"), 7);
    ui->OnNetworkEvent(&found);
    found.DeleteData();
    ClickBox(57, DXUT_CONTROL_RADIOBUTTON);
    Click(28);
    ASSERT_EQ(ui->GetCurrentScreenId(), UIState::kLobbyScreen);
    // Set after the lobby is reached and before the notices, so that their handlers run with it in
    // place. TearDown undoes it.
    NetworkTestAccess::Become(false, true);
    Notice(Events::ConnectedToServer, nullptr);
    Notice(Events::UpdateNetConnections, new ConnectionEventData(5000, 2, "Host"));
    Notice(Events::UpdateNetConnections, new ConnectionEventData(5001, 2, "Ann"));
    Settle();
    Shoot("lobby-client");
    ExpectShownControlsDrawn("client lobby");
}

class MenuScreenshotLarge : public MenuScreenshot
{
public:
    // The size goes in when the device is created, so this replaces the base SetUp instead of
    // adding to it.
    void SetUp() override { StartAt(1280, 1024); }
};

// A game started at 1280 x 1024 shows the title art centred at the top, under the centred menus.
TEST_F(MenuScreenshotLarge, TitleAndLobbyAt1280By1024)
{
    EnterTitle();
    Shoot("title-1280");
    ExpectShownControlsDrawn("title at 1280");
    // Art 1024 wide on a 1280 buffer leaves (1280 - 1024) / 2 = 128 columns on each side, so it
    // covers columns 128 to 1151. The strips run the full height, which also shows that no control
    // strays into them.
    EXPECT_EQ(LitPixels(0, 0, 128, 1024), 0) << "nothing left of the art";
    EXPECT_EQ(LitPixels(1152, 0, 128, 1024), 0) << "nothing right of it";
    // An exact count: a single pure black pixel in the art's area would fail it.
    EXPECT_EQ(LitPixels(128, 0, 1024, 768), 1024 * 768) << "the art";
    ui->ShowMultiplayerPanel(true);
    ClickBox(56, DXUT_CONTROL_RADIOBUTTON);
    Click(28);
    Notice(Events::NewNetworkConnection, new ConnectionEventData(5000, 0, "Host"));
    Settle();
    Shoot("lobby-1280");
    ExpectShownControlsDrawn("lobby at 1280");
}
