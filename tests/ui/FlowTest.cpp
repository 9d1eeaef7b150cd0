// A user's way through the interface, through window messages to the real window: the logos, the title,
// options, credits, a single-player game with its loading frames and heads-up display, and back.

#include "core/EventNames.h"
#include "tests/ui/CommandRecorder.h"
#include "tests/ui/UiFixture.h"

using Flow = UiFixture;

namespace {

// Reports a wrong screen with the step's name, since the failure's own line would be the one in
// here for every caller. It doesn't stop the test, so later steps still run from whatever screen
// is up.
void ExpectScreen(UIState* ui, int screen, const char* where)
{
    EXPECT_EQ(ui->GetCurrentScreenId(), screen) << where;
}

}

// One long walk in which each step starts from the screen and state the previous one left, so
// steps can't be moved or dropped on their own. Two games are played: the first is recorded, the
// second isn't.
TEST_F(Flow, LogosTitleOptionsCreditsAndASinglePlayerGame)
{
    Frame();
    ExpectScreen(ui, 0, "start");
    EXPECT_FALSE(Visible(5, DXUT_CONTROL_BUTTON)) << "the first logo shows only its image";
    Key(VK_SPACE);
    ExpectScreen(ui, 1, "first Space");
    EXPECT_FALSE(Visible(6, DXUT_CONTROL_BUTTON)) << "the second logo shows only its image";
    Frame();
    Key(VK_SPACE);
    ExpectScreen(ui, 2, "second Space");
    EXPECT_NE(ui->GetControl(59, DXUT_CONTROL_EDITBOX), nullptr);
    // These buttons exist from the start of the title screen but stay hidden until their panel
    // opens: 44 and 45 with button 2, 28 and 29 with button 3.
    for (int hidden : { 44, 45, 28, 29 })
        EXPECT_FALSE(Visible(hidden, DXUT_CONTROL_BUTTON)) << "panel button " << hidden;
    EXPECT_FALSE(Visible(38, DXUT_CONTROL_STATIC));
    EXPECT_FALSE(Visible(59, DXUT_CONTROL_EDITBOX));
    Frame();

    Click(7);
    ExpectScreen(ui, 4, "Options");
    Frame();
    Click(9);
    ExpectScreen(ui, 2, "back from Options");
    Click(25);
    ExpectScreen(ui, 8, "Credits");
    Frame();
    Click(9);
    ExpectScreen(ui, 2, "back from Credits");

    // Opening the panel disables the other title buttons, so one choice is open at a time. Radio
    // button 61, which records the game, is checked without a click, and the recording expected
    // further down relies on that.
    Click(2);
    EXPECT_TRUE(Visible(44, DXUT_CONTROL_BUTTON));
    EXPECT_FALSE(Enabled(3, DXUT_CONTROL_BUTTON));
    EXPECT_FALSE(Enabled(7, DXUT_CONTROL_BUTTON));
    EXPECT_TRUE(static_cast<CDXUTRadioButton*>(ui->GetControl(61, DXUT_CONTROL_RADIOBUTTON))->GetChecked());
    Click(44);
    ASSERT_TRUE(ui->m_loading);
    EXPECT_TRUE(Visible(38, DXUT_CONTROL_STATIC));
    EXPECT_STREQ(static_cast<CDXUTStatic*>(ui->GetControl(38, DXUT_CONTROL_STATIC))->GetText(), L"Process Module");

    // Each frame does one loading step and the title screen stays up meanwhile: after frame 1 the
    // step is 1, after frame 13 it is 13. The 14th frame finishes the loading, sets the step back
    // to 0 and moves to screen 3.
    for (int frame = 1; frame <= 13; ++frame) {
        Frame();
        ExpectScreen(ui, 2, "loading");
        EXPECT_EQ(g_loadStep, frame);
    }
    Frame();
    ExpectScreen(ui, 3, "14th loading frame");
    EXPECT_FALSE(ui->m_loading);
    EXPECT_TRUE(g_gameLoaded);
    EXPECT_EQ(g_loadStep, 0);
    EXPECT_EQ(ui->hud.m_x, 10);
    EXPECT_EQ(ui->hud.m_y, 10);
    EXPECT_TRUE(ui->m_hintDialog.GetVisible()) << "the hint bar comes with the game";
    Frame();

    // Made only once the game is loaded, so the counts start at zero for this game. CreateBully is
    // listened for now so that its absence during the pause can be shown later.
    CommandRecorder commands({ Events::SendTroop, Events::CreateBully });
    Click(16);
    // A command is not dispatched at the click but some turns later, so the turns have to run
    // before the count is read.
    CommandRecorder::RunTurns();
    ASSERT_EQ(commands.Seen(Events::SendTroop), 1);
    EXPECT_EQ(commands.LastTroop().playerId, 5000u);
    EXPECT_EQ(commands.LastTroop().troopKind, 41);

    // The button of the chosen tool is the disabled one: B picks type 13 and disables 17, then V
    // picks type 25, which enables 17 again and disables 20.
    Key('B');
    EXPECT_TRUE(ui->m_buildToolOn);
    EXPECT_EQ(ui->m_toolObjectType, 13);
    EXPECT_FALSE(Enabled(17, DXUT_CONTROL_BUTTON));
    Key('V');
    EXPECT_EQ(ui->m_toolObjectType, 25);
    EXPECT_TRUE(Enabled(17, DXUT_CONTROL_BUTTON));
    EXPECT_FALSE(Enabled(20, DXUT_CONTROL_BUTTON));

    Key(VK_PAUSE);
    EXPECT_TRUE(App::Instance()->m_paused) << "the hidden Pause button's hotkey";
    Click(22);
    Key('M');
    // Enough turns run for a filed command to come through, so a count of zero means none was
    // filed rather than that it is still waiting. The tool also stays at 25, untouched by the
    // click and the key.
    CommandRecorder::RunTurns();
    EXPECT_EQ(commands.Seen(Events::CreateBully), 0) << "no commands while paused";
    EXPECT_EQ(ui->m_toolObjectType, 25);
    Key(VK_PAUSE);
    EXPECT_FALSE(App::Instance()->m_paused);

    Click(8);
    ExpectScreen(ui, 5, "in-game Options");
    EXPECT_TRUE(Visible(11, DXUT_CONTROL_BUTTON));
    Frame();
    Click(10);
    ExpectScreen(ui, 3, "Back to Game");
    EXPECT_FALSE(Visible(11, DXUT_CONTROL_BUTTON));
    Frame();

    // Button 9 also led back from the title's Options, but from the in-game Options it ends the
    // game as well, and the display's position moves from 10 to 1024 / 2 - 63 = 449.
    Click(8);
    Click(9);
    ExpectScreen(ui, 2, "Back to Title from the game");
    EXPECT_FALSE(g_gameLoaded) << "the game was shut down";
    EXPECT_FALSE(ui->m_hintDialog.GetVisible());
    EXPECT_EQ(ui->hud.m_x, 1024 / 2 - 63);
    Frame();

    // "Record This Game" was chosen: the game's commands are in a new recording.
    const std::vector<std::filesystem::path> recordings = NewRecordings();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].extension(), ".vnp");
    EXPECT_GT(std::filesystem::file_size(recordings[0]), 0u) << "written when the game ended";

    Click(2);
    ClickBox(60, DXUT_CONTROL_RADIOBUTTON);
    Click(44);
    // The same 14 frames as for the first game: 13 loading steps and the one that finishes.
    for (int frame = 0; frame < 14; ++frame)
        Frame();
    ExpectScreen(ui, 3, "a game without recording");
    EXPECT_EQ(NewRecordings().size(), 1u) << "\"Dont Record Game\" records nothing";
}

TEST_F(Flow, PanelsOfTheTitleScreen)
{
    Key(VK_SPACE);
    Key(VK_SPACE);
    Click(3);
    EXPECT_TRUE(Visible(28, DXUT_CONTROL_BUTTON));
    EXPECT_FALSE(Enabled(2, DXUT_CONTROL_BUTTON));
    EXPECT_TRUE(static_cast<CDXUTRadioButton*>(ui->GetControl(57, DXUT_CONTROL_RADIOBUTTON))->GetChecked());

    ClickBox(58, DXUT_CONTROL_RADIOBUTTON);
    EXPECT_TRUE(Visible(59, DXUT_CONTROL_EDITBOX));
    EXPECT_FALSE(Enabled(28, DXUT_CONTROL_BUTTON)) << "no address yet";
    // The order matters: the good address must be accepted first, so that the refused one, whose
    // 300 is above 255, has something to leave in place.
    struct Case { const wchar_t* typed; bool valid; } cases[] = {
        { L"10.0.0.7", true }, { L"300.1.1.1", false },
    };
    CDXUTEditBox* address = static_cast<CDXUTEditBox*>(ui->GetControl(59, DXUT_CONTROL_EDITBOX));
    for (const Case& c : cases) {
        address->SetText(c.typed);
        CDXUTDialog::RequestFocus(address);
        Deliver(WM_CHAR, VK_RETURN);
        EXPECT_EQ(Enabled(28, DXUT_CONTROL_BUTTON), c.valid) << "typed " << c.typed;
    }
    EXPECT_EQ(ui->GetIPAddress(), "10.0.0.7") << "a refused address keeps the accepted one";
    CDXUTDialog::ClearFocus();

    Click(29);
    EXPECT_FALSE(Visible(28, DXUT_CONTROL_BUTTON));
    EXPECT_TRUE(Enabled(2, DXUT_CONTROL_BUTTON));
    EXPECT_TRUE(Enabled(7, DXUT_CONTROL_BUTTON));

    Click(2);
    ClickBox(60, DXUT_CONTROL_RADIOBUTTON);
    EXPECT_TRUE(static_cast<CDXUTRadioButton*>(ui->GetControl(60, DXUT_CONTROL_RADIOBUTTON))->GetChecked());
    EXPECT_FALSE(static_cast<CDXUTRadioButton*>(ui->GetControl(61, DXUT_CONTROL_RADIOBUTTON))->GetChecked());
    Click(45);
    EXPECT_FALSE(Visible(44, DXUT_CONTROL_BUTTON));
    EXPECT_TRUE(Enabled(3, DXUT_CONTROL_BUTTON));
}

TEST_F(Flow, TabShowsTheChatOnlyOnTheHeadsUpDisplay)
{
    // Event 30 is the one Tab sends. On screen 5 it must do nothing, while on the heads-up display
    // it shows the chat and, sent again, hides it.
    ui->SetScreen(UIState::kInGameOptionsScreen);
    ui->LayoutInGameOptions();
    ui->hud.SendEvent(30, true, nullptr);
    EXPECT_FALSE(Visible(69, DXUT_CONTROL_LISTBOX));
    ui->SetScreen(UIState::kHudScreen);
    ui->LayoutHud();
    ui->hud.SendEvent(30, true, nullptr);
    EXPECT_TRUE(Visible(69, DXUT_CONTROL_LISTBOX));
    EXPECT_TRUE(Visible(70, DXUT_CONTROL_EDITBOX));
    EXPECT_EQ(ui->GetControl(69, DXUT_CONTROL_LISTBOX)->m_x, 1024 - 250);
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, ui->GetControl(70, DXUT_CONTROL_EDITBOX));
    ui->hud.SendEvent(30, true, nullptr);
    EXPECT_FALSE(Visible(69, DXUT_CONTROL_LISTBOX));
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, nullptr) << "the hidden chat line gives the focus up";
    Key('T');
    EXPECT_TRUE(ui->m_selectingTree) << "the hidden Move Tree button's hot key acts again after a chat";
}

TEST_F(Flow, ChatLineIsLoggedPostedAndShownInTheList)
{
    ui->SetScreen(UIState::kHudScreen);
    ui->LayoutHud();
    // Opening the chat also gives its edit box the focus, so the Return below reaches it without a
    // RequestFocus.
    ui->hud.SendEvent(30, true, nullptr);
    CDXUTEditBox* edit = static_cast<CDXUTEditBox*>(ui->GetControl(70, DXUT_CONTROL_EDITBOX));
    edit->SetText(L"hello there");
    Deliver(WM_CHAR, VK_RETURN);
    EXPECT_STREQ(edit->GetText(), L"") << "the box is emptied";
    ASSERT_EQ(ui->m_chatLog.size(), 1u);
    EXPECT_EQ(ui->m_chatLog.back(), L"hello there");

    // The log is filled at the Return, but the list waits for the queued event, which this frame
    // dispatches.
    Frame();
    const CDXUTListBox* list = static_cast<CDXUTListBox*>(ui->GetControl(69, DXUT_CONTROL_LISTBOX));
    ASSERT_EQ(list->GetSize(), 1) << "\"ChatText\" came back through the event manager";

    ui->SetScreen(UIState::kInGameOptionsScreen);
    ui->SetScreen(UIState::kHudScreen);
    ui->LayoutHud();
    EXPECT_EQ(static_cast<CDXUTListBox*>(ui->GetControl(69, DXUT_CONTROL_LISTBOX))->GetSize(), 1)
        << "refilled from the log";
}
