/*
 * Checks how the interface's state follows its setters, its links, queued events and device
 * resets. Tests that need a certain screen go there with SetScreen instead of clicking through the
 * menus, then read the interface's fields and controls directly. Setters take effect at once,
 * while a queued event or a raised m_returnToTitle waits for the next Frame. Timed effects such as
 * the fading text advance only when the test updates the processes itself.
 */
#include "core/EventNames.h"
#include "core/ProcessManager.h"
#include "scene/Text.h"
#include "tests/ui/UiFixture.h"

using UIStateTest = UiFixture;

namespace {

// Plain functions with one signature, so that each row of the step table can hold its setter.
void SelectFlag(UIState* ui, bool on) { ui->SetSelectingFlag(on); }
void PlaceFlag(UIState* ui, bool on) { ui->SetPlacingFlag(on); }
void SelectTree(UIState* ui, bool on) { ui->SetSelectingTree(on); }
void PlaceTree(UIState* ui, bool on) { ui->SetPlacingTree(on); }

}

TEST_F(UIStateTest, ModeSettersFollowTheLastModeSwitchedOn)
{
    ui->SetScreen(UIState::kHudScreen);
    // The steps build on each other, so their order matters. A button stays off while either of
    // its two modes is on. Switching off the last flag mode in the sixth step clears the hint to 0
    // although both tree modes are on, and button 23 comes back only in the last step, when both
    // are off.
    struct Step { void (*setter)(UIState*, bool); bool on; int hint; bool flagButton, treeButton; } steps[] = {
        { SelectFlag, true, 1, false, true },
        { PlaceFlag, true, 2, false, true },
        // The flag is still being placed: the button stays off and the hint stays.
        { SelectFlag, false, 2, false, true },
        { SelectTree, true, 4, false, false },
        { PlaceTree, true, 5, false, false },
        { PlaceFlag, false, 0, true, false },
        { SelectTree, false, 0, true, false },
        { PlaceTree, false, 0, true, true },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        s.setter(ui, s.on);
        EXPECT_EQ(ui->GetHintMode(), s.hint) << "step " << i;
        EXPECT_EQ(Enabled(21, DXUT_CONTROL_BUTTON), s.flagButton) << "step " << i;
        EXPECT_EQ(Enabled(23, DXUT_CONTROL_BUTTON), s.treeButton) << "step " << i;
    }
}

TEST_F(UIStateTest, BuildToolDisablesItsButtonOnly)
{
    ui->SetScreen(UIState::kHudScreen);
    ui->SetBuildTool(true, 18);
    EXPECT_TRUE(ui->m_buildToolOn);
    EXPECT_FALSE(Enabled(18, DXUT_CONTROL_BUTTON));
    EXPECT_TRUE(Enabled(17, DXUT_CONTROL_BUTTON));
    EXPECT_EQ(ui->GetHintMode(), 3);
    ui->SetBuildTool(false, 18);
    EXPECT_TRUE(Enabled(18, DXUT_CONTROL_BUTTON));
    EXPECT_EQ(ui->GetHintMode(), 0);

    // Off the game screens only the flags change.
    ui->SetScreen(UIState::kTitleScreen);
    // The hint mode follows the flag here too, although the title is showing.
    ui->SetSelectingFlag(true);
    EXPECT_TRUE(ui->m_selectingFlag);
    EXPECT_EQ(ui->GetHintMode(), 1);
}

TEST_F(UIStateTest, ReturnToTitleFrameDrawsNothingAndSendsBackToTitleOnce)
{
    ui->SetScreen(UIState::kCreditsScreen);
    // Frame clears the buffer to black before it renders, so a black centre means that Render drew
    // nothing there while it changed the screen. The request must also be cleared, or the next
    // frame would act on it again.
    ui->m_returnToTitle = true;
    Frame();
    ReadPixels();
    EXPECT_EQ(Pixel(512, 384), 0xFF000000u) << "nothing drawn on that frame";
    EXPECT_EQ(ui->GetCurrentScreenId(), UIState::kTitleScreen);
    EXPECT_FALSE(ui->m_returnToTitle);
    EXPECT_NE(ui->GetControl(59, DXUT_CONTROL_EDITBOX), nullptr) << "the title's address box is back";
}

TEST_F(UIStateTest, ChatLogKeepsTheLastLines)
{
    for (int i = 0; i < 26; ++i)
        ui->AddChatLine(L"line " + std::to_wstring(i));
    ASSERT_EQ(ui->m_chatLog.size(), 25u);
    EXPECT_EQ(ui->m_chatLog.front(), L"line 1");
    EXPECT_EQ(ui->m_chatLog.back(), L"line 25");
}

TEST_F(UIStateTest, DeviceResetPlacesTheTitleForKnownSizesOnly)
{
    ScreenSprite* title = ui->m_screenSprites.Get("title1024x768.png");
    ASSERT_NE(title, nullptr);
    // Moves the sprite away first, so that a reset which places nothing would leave x at 7 and
    // fail. The loss comes before the reset, as in Direct3D 9.
    title->pos = Vector3(7.0f, 0.0f, 0.0f);
    ui->OnLostDevice();
    ui->OnResetDevice();
    EXPECT_EQ(title->pos.x, 0.0f) << "1024 x 768";
    EXPECT_EQ(ui->m_backBufferWidth, 1024u);
}

TEST_F(UIStateTest, SharedSpritesChangeOnBothGameScreens)
{
    ScreenSprites& sprites = ui->m_screenSprites;
    const std::vector<ScreenSprite*>* hud = sprites.Layer(3);
    const std::vector<ScreenSprite*>* options = sprites.Layer(5);
    ASSERT_TRUE(hud && options);
    ASSERT_EQ(hud->size(), 14u);
    // The two layers hold the same sprite pointers, not equal copies, which is why a swap made
    // once shows on both screens.
    EXPECT_EQ(*hud, *options);
    EXPECT_EQ((*hud)[0]->textureName, "hudblack1280x1024.png");
    EXPECT_EQ((*hud)[1]->textureName, "minimap.png");
    EXPECT_EQ(sprites.Layer(7), nullptr);
    EXPECT_EQ(sprites.Get("minimap_flip.png"), nullptr);
    EXPECT_EQ(sprites.Get("title1024x768.png"), (*sprites.Layer(8))[0]);

    // A name that no sprite has leaves the minimap as it was.
    sprites.Replace("nothing.png", "minimap_flip.png");
    EXPECT_EQ((*hud)[1]->textureName, "minimap.png");
    ui->SetMinimapSide(5003);
    EXPECT_EQ((*options)[1]->textureName, "minimap_flip.png");
    // A sprite is found by its first name even while it shows another texture. That lets the
    // minimap be swapped back later, and its pointer in the layer stays the same.
    EXPECT_EQ(sprites.Get("minimap.png"), (*hud)[1]) << "the lookup name stays";
    ui->SetMinimapSide(5002);
    EXPECT_EQ((*hud)[1]->textureName, "minimap.png");
}

TEST_F(UIStateTest, LinksOfThePickHandlerAndTheInputModuleReachTheInterface)
{
    ui->SetScreen(UIState::kHudScreen);
    // An offset other than zero makes window and dialog coordinates differ. Button J's point is
    // (15, 663) in the window; the bare (5, 653) lies at x = -5 in the dialog, left of the button.
    ui->hud.SetLocation(10, 10);
    ui->LayoutHud();

    // Modes gives a reference to the interface's own modes, so a write through the link is seen in
    // ui without a copy back.
    PickerLink::Get()->Modes().m_wallClicks = 1;
    EXPECT_EQ(ui->m_wallClicks, 1);
    PickerLink::Get()->SetPlacingTree(true);
    EXPECT_FALSE(Enabled(23, DXUT_CONTROL_BUTTON));
    EXPECT_EQ(ui->GetHintMode(), 5);

    InputLink* input = InputLink::Get();
    struct Case { float x, y; bool overButton; } cases[] = {
        { 10.0f + 5.0f, 10.0f + 648.0f + 5.0f, true },     // Send Unit J, in dialog coordinates
        { 5.0f, 648.0f + 5.0f, false },                     // the same point without the dialog's offset
        { 10.0f + 930.0f, 10.0f + 470.0f, false },          // the hidden Move Tree button
        { 10.0f + 884.0f, 10.0f + 80.0f, false },           // the hidden Pause button
    };
    for (const Case& c : cases)
        EXPECT_EQ(input->ShowHelpAt(c.x, c.y), c.overButton) << c.x << "," << c.y;
    input->ShowHelpAt(10.0f + 450.0f + 5.0f, 10.0f + 648.0f + 5.0f);
    EXPECT_EQ(std::wstring(ui->m_hintDialog.GetText()), ui->GetHelpText(18)) << "the slow tower's help";
    ui->SetBuildTool(true, 18);
    input->ShowHelpAt(500.0f, 300.0f);
    EXPECT_EQ(std::wstring(ui->m_hintDialog.GetText()), ui->GetHelpText(74)) << "off the buttons: the tool's hint";
    // The build tool is still on, yet a button under the pointer takes precedence over the tool's
    // hint, even when its help is empty.
    input->ShowHelpAt(10.0f + 884.0f, 10.0f + 5.0f);
    EXPECT_STREQ(ui->m_hintDialog.GetText(), L"") << "Options has no help";
    input->SetEdgeScroll(true);
    EXPECT_TRUE(ui->m_edgeScroll);
    EXPECT_EQ(input->BackBufferSize().cx, 1024);

    // The address is taken while the interface is alive and is only compared afterwards, never
    // followed.
    const ToolModes* modes = ui;
    delete UIState::Instance();
    EXPECT_NE(&PickerLink::Get()->Modes(), modes) << "the links go with the interface";
    // TearDown asks UIState::Exists and does not use ui, so it copes with the early delete.
    // Fixture helpers that use ui must not be called after this.
    ui = nullptr;
}

TEST_F(UIStateTest, GameOverFadesAndReturnsToTheTitle)
{
    ui->SetScreen(UIState::kHudScreen);
    // Set by hand, with no game loaded, so that Frame takes its in-game path and the shutdown can
    // be seen when the flag drops.
    g_gameLoaded = true;
    Text::Instance()->CreateSprite(DXUTGetD3DDevice());
    EventManager::Instance()->QueueEvent(new Event(Events::PlayerDied, nullptr, 5001));
    Frame();
    EXPECT_EQ(Text::Instance()->FloatingTextCount(), 1) << "\"Game Over!\"";
    // Frame does not advance the processes here, so the fade is run in steps of one second. The
    // limit of six keeps a text that never fades from hanging the test.
    for (int second = 0; second < 6 && !ui->m_returnToTitle; ++second)
        ProcessManager::Instance()->UpdateProcesses(1.0f);
    ASSERT_TRUE(ui->m_returnToTitle) << "the faded text asks for the title";
    // The fade only raises the request; this frame carries it out.
    Frame();
    EXPECT_EQ(ui->GetCurrentScreenId(), UIState::kTitleScreen);
    EXPECT_FALSE(g_gameLoaded) << "the game was shut down";
}
