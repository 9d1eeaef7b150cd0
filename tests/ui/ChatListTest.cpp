// Chat as the user types it and as other machines' lines arrive, in the lobby and the game.

#include "core/EventNames.h"
#include "net/TextEventData.h"
#include "tests/ui/TextEventRecorder.h"
#include "tests/ui/UiFixture.h"

#include "ui/ChatList.h"

namespace {

// Feeds the chat from both ends: Arrive stands for a line from another machine, Type for the user
// pressing Return in the chat box. Only Arrive runs the event queue, so a test that types and then
// looks at the list must tick the event manager itself.
class Chat : public UiFixture
{
protected:
    // The unbounded Tick dispatches the line before this returns, along with whatever a test had
    // queued earlier, such as the event of a typed line.
    static void Arrive(const std::string& line)
    {
        EventManager::Instance()->QueueEvent(new Event(Events::ChatText, new TextEventData(line.c_str()), 0));
        EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    }

    CDXUTListBox* List() { return static_cast<CDXUTListBox*>(ui->GetControl(69, DXUT_CONTROL_LISTBOX)); }

    void Type(const std::wstring& line)
    {
        CDXUTEditBox* box = static_cast<CDXUTEditBox*>(ui->GetControl(70, DXUT_CONTROL_EDITBOX));
        ASSERT_NE(box, nullptr);
        box->SetText(line.c_str());
        // The Return goes to the focused control, so the box takes the focus first and gives it up
        // afterwards, leaving later keys free for the screen.
        CDXUTDialog::RequestFocus(box);
        Deliver(WM_CHAR, VK_RETURN);
        CDXUTDialog::ClearFocus();
    }
};

}

TEST_F(Chat, ATypedLineTravelsCutTo99Characters)
{
    ui->EnterLobby();
    ui->SetupLobby(true);
    TextEventRecorder recorder({ Events::ChatText });
    const std::wstring longLine(150, L'x');
    Type(longLine);
    EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    ASSERT_EQ(recorder.Texts(Events::ChatText).size(), 1u);
    EXPECT_EQ(recorder.Texts(Events::ChatText)[0], std::string(99, 'x'));
    ASSERT_EQ(List()->GetSize(), 1);
    EXPECT_EQ(std::wstring(List()->GetItem(0)->strText), std::wstring(99, L'x'));
    EXPECT_EQ(ui->m_chatLog.back(), longLine) << "the log keeps what was typed here";
}

TEST_F(Chat, ACutLineKeepsItsLastCharacterWhole)
{
    ui->EnterLobby();
    ui->SetupLobby(true);
    TextEventRecorder recorder({ Events::ChatText });
    // Two bytes each: 99 bytes would end inside the fiftieth.
    Type(std::wstring(60, L'\u00E9'));
    EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    ASSERT_EQ(recorder.Texts(Events::ChatText).size(), 1u);
    // 49 whole characters of two bytes make 98; the odd byte left under the limit of 99 stays
    // unused.
    EXPECT_EQ(recorder.Texts(Events::ChatText)[0].size(), 98u);
    ASSERT_EQ(List()->GetSize(), 1);
    EXPECT_EQ(std::wstring(List()->GetItem(0)->strText), std::wstring(49, L'\u00E9'));
}

TEST_F(Chat, TheListKeepsTheLast300LinesWithTheNewestSelected)
{
    ui->EnterLobby();
    for (int i = 0; i < kChatListLines + 5; ++i)
        Arrive("line " + std::to_string(i));
    ASSERT_EQ(List()->GetSize(), kChatListLines);
    EXPECT_STREQ(List()->GetItem(0)->strText, L"line 5");
    EXPECT_STREQ(List()->GetItem(kChatListLines - 1)->strText, L"line 304");
    EXPECT_EQ(List()->GetSelectedIndex(), kChatListLines - 1);
}

TEST_F(Chat, LinesArrivingOffTheChatScreensAreNeverShown)
{
    ui->SetScreen(UIState::kInGameOptionsScreen);
    // The event of this line waits in the queue until Arrive ticks, so both lines are dispatched
    // while screen 5 is up and neither enters the list. The typed one is also in the log, which is
    // why it alone turns up after LayoutHud.
    Type(L"typed here");
    Arrive("from another machine");
    EXPECT_EQ(List()->GetSize(), 0) << "screen 5 shows no arriving line";
    ui->SetScreen(UIState::kHudScreen);
    ui->hud.SetLocation(10, 10);
    ui->LayoutHud();
    ASSERT_GE(List()->GetSize(), 1);
    for (int i = 0; i < List()->GetSize(); ++i)
        EXPECT_STRNE(List()->GetItem(i)->strText, L"from another machine");
    EXPECT_STREQ(List()->GetItem(List()->GetSize() - 1)->strText, L"typed here") << "the log refills the list";
    Arrive("now shown");
    EXPECT_STREQ(List()->GetItem(List()->GetSize() - 1)->strText, L"now shown");
}

TEST_F(Chat, AResetDuringAGameShowsEachLineOnce)
{
    ui->SetScreen(UIState::kHudScreen);
    g_gameLoaded = true;  // a reset lays out the heads-up display only while a game runs
    ui->LayoutHud();
    ui->hud.SendEvent(30, true, nullptr);  // Tab shows the chat
    Type(L"first");
    Type(L"second");
    EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    ASSERT_EQ(List()->GetSize(), 2);
    // Each layout refills the list from the log, so lines left over from before would show as four
    // entries instead of two. The second pass catches a list that grows with every reset.
    for (int reset = 1; reset <= 2; ++reset) {
        ui->OnResetDevice();
        ASSERT_EQ(List()->GetSize(), 2) << "reset " << reset;
        EXPECT_STREQ(List()->GetItem(0)->strText, L"first");
        EXPECT_STREQ(List()->GetItem(1)->strText, L"second");
        EXPECT_EQ(List()->GetSelectedIndex(), 1);
    }
}
