/*
 * Drives the interface through SetScreen, EnterLobby and OnResetDevice, then compares the
 * controls, positions and texts that result with literal values. The control ids are compared as
 * ordered lists, so moving a control within a screen fails a test just as removing one does. The
 * tests share the fixture's ui object and its hud dialog, whose contents depend on the screen set
 * last, so each test sets its screen before it looks at anything.
 */
#include <set>

#include "app/Callback.h"
#include "tests/ui/UiFixture.h"

using ScreenTable = UiFixture;

TEST_F(ScreenTable, EachScreenShowsItsControlsInTableOrder)
{
    struct Case { int screen; std::vector<int> ids; } cases[] = {
        { 0, { 5 } },
        { 1, { 6 } },
        { 2, { 2, 3, 29, 28, 31, 25, 4, 7, 36, 37, 38, 41, 42, 43, 56, 57, 58, 46, 47, 48, 60, 61, 62, 63, 44, 45 } },
        { 3, { 8, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 67, 68, 69, 70 } },
        { 4, { 0, 1, 9, 39, 12, 13, 40, 64, 65, 66, 67 } },
        { 5, { 0, 1, 9, 11, 10, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 67, 68, 69, 70 } },
        { 6, { 9, 36, 32, 33, 34, 35, 49, 50, 51, 52, 27, 38, 37, 68, 69, 70 } },
        { 8, { 9, 53, 54, 55 } },
    };
    for (const Case& c : cases) {
        // An assertion rather than an expectation: after a refused change the dialog would still
        // hold the previous case's controls. No cleanup runs between cases, so an id left over
        // from the screen before also fails the comparison.
        ASSERT_TRUE(ui->SetScreen(c.screen));
        EXPECT_EQ(DialogIds(), c.ids) << "screen " << c.screen;
        EXPECT_EQ(ui->GetCurrentScreenId(), c.screen);
    }
}

TEST_F(ScreenTable, ShowingAScreenAgainMakesItsControlsOnceAndAfresh)
{
    ui->SetScreen(2);
    // Id 59 is not in the list for screen 2, so only a full rebuild removes it. Hiding 44 likewise
    // leaves a change that must not survive the second SetScreen.
    ui->hud.AddEditBox(59, L"", 150, 43, 200, 35);
    ui->ShowControl(44, DXUT_CONTROL_BUTTON, false);
    ui->SetScreen(2);
    const std::vector<int> ids = DialogIds();
    EXPECT_EQ(ids.size(), 26u);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "no id twice";
    EXPECT_EQ(ui->GetControl(59, DXUT_CONTROL_EDITBOX), nullptr) << "the address box goes with the screen";
    EXPECT_TRUE(Visible(44, DXUT_CONTROL_BUTTON)) << "made again in its first state";
}

TEST_F(ScreenTable, UnknownScreenChangesNothing)
{
    ui->SetScreen(8);
    // 7 lies in the gap between screens 6 and 8, while 9 and -1 lie just outside the range of the
    // screens tested above.
    for (int screen : { 7, 9, -1 })
        EXPECT_FALSE(ui->SetScreen(screen)) << screen;
    EXPECT_EQ(ui->GetCurrentScreenId(), 8);
    EXPECT_EQ(DialogIds(), (std::vector<int>{ 9, 53, 54, 55 }));
}

TEST_F(ScreenTable, PositionsFollowTheBackBufferOfStartUp)
{
    ui->SetScreen(3);
    struct Case { int id; int x, y; } cases[] = {
        { 8, 874, 0 }, { 14, 0, 648 }, { 22, 720, 648 }, { 23, 924, 468 },
    };
    for (const Case& c : cases) {
        CDXUTControl* control = ui->GetControl(c.id, DXUT_CONTROL_BUTTON);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->m_x, c.x) << c.id;
        EXPECT_EQ(control->m_y, c.y) << c.id;
    }
    // For 1024 x 768 this gives 512 - 63 = 449 and 384 - 11 = 373.
    EXPECT_EQ(ui->hud.m_x, 1024 / 2 - 63);
    EXPECT_EQ(ui->hud.m_y, 768 / 2 - 11);
}

TEST_F(ScreenTable, CreditsNameTheTeamAndAFictionalSchool)
{
    ui->SetScreen(8);
    const std::wstring makers = static_cast<CDXUTStatic*>(ui->GetControl(53, DXUT_CONTROL_STATIC))->GetText();
    const std::wstring thanks = static_cast<CDXUTStatic*>(ui->GetControl(54, DXUT_CONTROL_STATIC))->GetText();
    const std::wstring school = static_cast<CDXUTStatic*>(ui->GetControl(55, DXUT_CONTROL_STATIC))->GetText();
    EXPECT_NE(makers.find(L"The Vornhollow team"), std::wstring::npos);
    for (const wchar_t* role : { L"Programming", L"Art", L"Sound", L"Design" })
        EXPECT_NE(makers.find(role), std::wstring::npos) << role;
    EXPECT_NE(thanks.find(L"Thank you for playing"), std::wstring::npos);
    EXPECT_NE(school.find(L"School"), std::wstring::npos);
}

TEST_F(ScreenTable, LobbyIsCentredWithoutLoadingTextsAndChat)
{
    ui->EnterLobby();
    EXPECT_EQ(ui->GetCurrentScreenId(), 6);
    EXPECT_EQ(ui->hud.m_x, 512 - 250);
    EXPECT_EQ(ui->hud.m_y, 384 - 11);
    EXPECT_FALSE(Visible(37, DXUT_CONTROL_STATIC));
    EXPECT_FALSE(Visible(38, DXUT_CONTROL_STATIC));
    EXPECT_FALSE(Visible(69, DXUT_CONTROL_LISTBOX));
    EXPECT_FALSE(Visible(70, DXUT_CONTROL_EDITBOX));
    EXPECT_TRUE(Visible(27, DXUT_CONTROL_BUTTON));
}

TEST_F(ScreenTable, AResetCentresTheTitleMenuAndTheLobbyEachByItsOwnWidth)
{
    // The expected corners are (577, 501) for the title and (390, 501) for the lobby; only the
    // horizontal offset differs.
    struct Case { bool lobby; int x, y; } cases[] = { { false, 640 - 63, 512 - 11 }, { true, 640 - 250, 512 - 11 } };
    D3DSURFACE_DESC backBuffer = {};
    backBuffer.Width = 1280;
    backBuffer.Height = 1024;
    g_app = App::Instance();
    for (const Case& c : cases) {
        Key(VK_SPACE);
        Key(VK_SPACE);
        if (c.lobby)
            ui->EnterLobby();
        // The lobby is entered before the reset, so the reset has to choose the offset by the
        // current screen.
        OnResetDevice(DXUTGetD3DDevice(), &backBuffer);
        EXPECT_EQ(ui->hud.m_x, c.x) << (c.lobby ? "lobby" : "title");
        EXPECT_EQ(ui->hud.m_y, c.y) << (c.lobby ? "lobby" : "title");
    }
    // The pointer is global and outlives the test, so it is cleared for the tests that follow.
    g_app = nullptr;
}
