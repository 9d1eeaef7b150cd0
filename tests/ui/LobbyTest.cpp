// The lobby fed the network's notices as the event manager dispatches them, and the start of a network game.

#include "core/EventNames.h"
#include "game/Player.h"
#include "net/ConnectionEventData.h"
#include "net/TextEventData.h"
#include "tests/net/NetTestSupport.h"
#include "tests/ui/TextEventRecorder.h"
#include "tests/ui/UiFixture.h"

#include <functional>
#include <unistd.h>

namespace {

// Network ids run on from 5000 in row order: 5000 belongs to row 1, and 5003 to row 4.
const int kHost = 5000, kSecond = 5001, kThird = 5002, kFourth = 5003;

class Lobby : public UiFixture
{
protected:
    void TearDown() override
    {
        // Tests here force the network's host and running state, so it is put back before the
        // interface is torn down and before the next test starts.
        NetworkTestAccess::Become(false, false);
        UiFixture::TearDown();
    }

    // The host's lobby as Ok of the multiplayer panel leaves it, before anyone is listed.
    void EnterHostLobby()
    {
        // Joins add to this count, so it has to start from zero for the numbers the tests expect.
        App::Instance()->m_playerCount = 0;
        ui->EnterLobby();
        ui->SetupLobby(true);
    }

    // Queues one event and ticks without a time limit, so its handlers have run by the time this
    // returns and the caller can check the result on the next line.
    static void Notice(const EventType& type, EventData* data, u32 value = 0)
    {
        EventManager::Instance()->QueueEvent(new Event(type, data, value));
        EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    }
    static void Joined(u32 id, const char* name) { Notice(Events::NewNetworkConnection, new ConnectionEventData(id, 0, name)); }
    // A list update carries the total number of players, where a join passes 0 and leaves the
    // counting to the lobby.
    static void Listed(u32 id, u32 count, const char* name)
    {
        Notice(Events::UpdateNetConnections, new ConnectionEventData(id, count, name));
    }
    // A leave has no payload: the id travels in the event's value.
    static void Left(u32 id) { Notice(Events::PlayerDisconnect, nullptr, id); }

    // Hands "BeginGame" to the interface as the dispatch does, and its answer back.
    bool Begin(EventData* payload)
    {
        // The event lives on the stack and bypasses the queue, because only a direct call gives
        // back the handler's answer. The payload is therefore deleted here by hand.
        Event begin(Events::BeginGame, payload, 0);
        const bool loads = ui->OnNetworkEvent(&begin);
        begin.DeleteData();
        return loads;
    }

    // A server the search found; the dispatch is direct, so that "Multiplayer" in the queue starts no thread.
    void Found(const char* name, u32 index)
    {
        // A null name makes an event without payload, and the server's index goes in the event's
        // value.
        Event found(Events::ServerFound, name ? new TextEventData(name) : nullptr, index);
        ui->OnNetworkEvent(&found);
        found.DeleteData();
    }

    void OpenMultiplayerPanel()
    {
        // Two presses take the interface past the logo screens to the title, so this has to start
        // from the first logo screen.
        Key(VK_SPACE);
        Key(VK_SPACE);
        ui->ShowMultiplayerPanel(true);
    }

    // The rows shown, as a string of their numbers ("13" for rows 1 and 3).
    std::string ShownRows()
    {
        std::string rows;
        for (int n = 1; n <= 4; ++n) {
            const bool name = Visible(48 + n, DXUT_CONTROL_STATIC), team = Visible(31 + n, DXUT_CONTROL_COMBOBOX);
            EXPECT_EQ(name, team) << "row " << n << ": the name and its team list go together";
            if (name)
                rows += char('0' + n);
        }
        return rows;
    }

    std::wstring RowName(int n)
    {
        return static_cast<CDXUTStatic*>(ui->GetControl(48 + n, DXUT_CONTROL_STATIC))->GetText();
    }
};

}

TEST_F(Lobby, SetupColoursTheRowsAndGivesEachItsTeam)
{
    // A lobby set up for a client that is not yet confirmed shows neither rows nor chat nor Begin.
    // The host's setup then runs on the same controls and must bring the chat and Begin back.
    ui->EnterLobby();
    ui->SetupLobby(false);
    EXPECT_EQ(ShownRows(), "");
    EXPECT_FALSE(Visible(27, DXUT_CONTROL_BUTTON));
    EXPECT_FALSE(Visible(69, DXUT_CONTROL_LISTBOX));
    EXPECT_FALSE(Visible(70, DXUT_CONTROL_EDITBOX));

    ui->SetupLobby(true);
    EXPECT_TRUE(Visible(27, DXUT_CONTROL_BUTTON));
    EXPECT_TRUE(Visible(69, DXUT_CONTROL_LISTBOX));
    EXPECT_TRUE(Visible(70, DXUT_CONTROL_EDITBOX));
    CDXUTControl* back = ui->GetControl(9, DXUT_CONTROL_BUTTON);
    EXPECT_EQ(back->m_x, 420);
    EXPECT_EQ(back->m_y, 50);
    struct Row { int n; D3DCOLOR colour; const wchar_t* team; } rows[] = {
        { 1, 0xFFFF0000, L"Team 1" }, { 2, 0xFF0000FF, L"Team 2" }, { 3, 0xFF00FF00, L"Team 1" },
        { 4, 0xFFFFFF00, L"Team 2" },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(D3DCOLOR(ui->GetControl(48 + r.n, DXUT_CONTROL_STATIC)->GetElement(0)->FontColor.States[0]),
                  r.colour) << "row " << r.n;
        CDXUTComboBox* team = static_cast<CDXUTComboBox*>(ui->GetControl(31 + r.n, DXUT_CONTROL_COMBOBOX));
        ASSERT_GE(team->GetNumItems(), 1u);
        // The row's own team is the last entry of its list, so the index is the number of items
        // less one.
        EXPECT_STREQ(team->GetItem(team->GetNumItems() - 1)->strText, r.team) << "row " << r.n;
    }
}

TEST_F(Lobby, JoinsLeavesAndListUpdatesShowAndHideRows)
{
    EnterHostLobby();
    // The steps build on each other. A repeated join adds neither a row nor a count. When Ann
    // leaves, the count falls from 3 to 2 and all rows are cleared, and the list updates then fill
    // them again under the new ids: Bob moves from 5002 to 5001 and so from row 3 to row 2. Id
    // 5007 would be row 8, outside the four, and is ignored.
    struct Step { const char* what; std::function<void()> notice; const char* rows; int count; } steps[] = {
        { "the host", [] { Joined(kHost, "Host"); }, "1", 1 },
        { "a client", [] { Joined(kSecond, "Ann"); }, "12", 2 },
        { "the same client again", [] { Joined(kSecond, "Ann"); }, "12", 2 },
        { "a third", [] { Joined(kThird, "Bob"); }, "123", 3 },
        { "Ann leaves", [] { Left(kSecond); }, "", 2 },
        { "the host listed", [] { Listed(kHost, 2, "Host"); }, "1", 2 },
        { "Bob renumbered", [] { Listed(kSecond, 2, "Bob"); }, "12", 2 },
        { "an id of no player", [] { Joined(5007, "Nobody"); }, "12", 2 },
    };
    for (const Step& s : steps) {
        s.notice();
        EXPECT_EQ(ShownRows(), s.rows) << s.what;
        EXPECT_EQ(App::Instance()->m_playerCount, s.count) << s.what;
    }
    EXPECT_EQ(RowName(1), L"Host");
    EXPECT_EQ(RowName(2), L"Bob");
    EXPECT_EQ(RowName(3), L"") << "an emptied row keeps no name";
}

TEST_F(Lobby, AListUpdateHidesRowsOfPlayersNoLongerListed)
{
    EnterHostLobby();
    Joined(kHost, "Host");
    Joined(kSecond, "Ann");
    Joined(kThird, "Bob");
    Joined(kFourth, "Cy");
    ASSERT_EQ(ShownRows(), "1234");
    // The list after two departures, without the leaves' own notices.
    Listed(kHost, 2, "Host");
    // The update's count of 2 is what hides rows 3 and 4, as no leave was reported. Cy, who joined
    // as 5003, takes over Ann's row under id 5001.
    Listed(kSecond, 2, "Cy");
    EXPECT_EQ(ShownRows(), "12");
    EXPECT_EQ(RowName(2), L"Cy");
}

TEST_F(Lobby, NoticesOffTheLobbyChangeNothing)
{
    Key(VK_SPACE);
    Key(VK_SPACE);
    // From zero, a join or an update wrongly accepted on the title screen would show up as a
    // changed count.
    App::Instance()->m_playerCount = 0;
    Joined(kSecond, "Ann");
    Listed(kSecond, 2, "Ann");
    Left(kSecond);
    EXPECT_EQ(App::Instance()->m_playerCount, 0);
    EXPECT_EQ(ui->GetCurrentScreenId(), UIState::kTitleScreen);
}

TEST_F(Lobby, ServersFoundAreListedWithTheirIndex)
{
    OpenMultiplayerPanel();
    Found("school-pc", 7);
    Found("gym-pc", 9);
    Found(nullptr, 11);
    CDXUTComboBox* servers = static_cast<CDXUTComboBox*>(ui->GetControl(31, DXUT_CONTROL_COMBOBOX));
    // Three servers were reported but two are listed: the one without a name is dropped.
    ASSERT_EQ(servers->GetNumItems(), 2u);
    EXPECT_STREQ(servers->GetItem(1)->strText, L"gym-pc");
    // The item's data pointer holds the index itself, not an address, so it is cast back and must
    // not be followed.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(servers->GetItem(0)->pData), 7u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(servers->GetItem(1)->pData), 9u);
}

TEST_F(Lobby, AConfirmedConnectionShowsAClientItsChatAndBegin)
{
    ui->EnterLobby();
    ui->SetupLobby(false);
    // The first argument makes this machine the host, the second makes the network run. The same
    // notice is sent in both roles, and only the client's lobby may react.
    NetworkTestAccess::Become(true, true);
    Notice(Events::ConnectedToServer, nullptr);
    EXPECT_FALSE(Visible(69, DXUT_CONTROL_LISTBOX)) << "the host sets its lobby up itself";
    NetworkTestAccess::Become(false, true);
    Notice(Events::ConnectedToServer, nullptr);
    EXPECT_TRUE(Visible(69, DXUT_CONTROL_LISTBOX));
    EXPECT_TRUE(Visible(70, DXUT_CONTROL_EDITBOX));
    EXPECT_TRUE(Visible(27, DXUT_CONTROL_BUTTON));
}

TEST_F(Lobby, BeginGameLoadsOnlyALobbyOfARunningNetworkForAPlayerOfTheGame)
{
    // The first case meets every condition, and each later one breaks a single condition, so a
    // wrong answer points at one check. Player numbers come from the id: 5001 is player 2 of 3 and
    // loads, 5003 is player 4 in a game of 2 and does not, and 7 lies below the first id.
    struct Case {
        const char* what;
        bool inLobby, running, loaded, payload;
        u32 id, count;
        bool loads;
    } cases[] = {
        { "the second of three", true, true, false, true, kSecond, 3, true },
        { "the title screen", false, true, false, true, kSecond, 3, false },
        { "no network", true, false, false, true, kSecond, 3, false },
        { "a game loaded", true, true, true, true, kSecond, 3, false },
        { "no payload", true, true, false, false, kSecond, 3, false },
        { "a player beyond the count", true, true, false, true, kFourth, 2, false },
        { "no player id", true, true, false, true, 7, 2, false },
    };
    for (const Case& c : cases) {
        // The case that loads leaves this flag set, which would spoil the check of the flag in the
        // next case.
        ui->m_loading = false;
        App::Instance()->m_playerCount = 0;
        if (c.inLobby)
            EnterHostLobby();
        else
            ui->SetScreen(UIState::kTitleScreen);
        NetworkTestAccess::Become(false, c.running);
        g_gameLoaded = c.loaded;
        EXPECT_EQ(Begin(c.payload ? new ConnectionEventData(c.id, c.count) : nullptr), c.loads) << c.what;
        // The flag is raised for the call alone, so that later cases and the fixture do not find a
        // game marked as loaded.
        g_gameLoaded = false;
        EXPECT_EQ(ui->m_loading, c.loads) << c.what;
        if (!c.loads)
            continue;
        // The machine takes its player id and the number of players from the payload, replacing
        // the zero count set above.
        EXPECT_EQ(App::Instance()->GetLocalPlayerId(), int(c.id));
        EXPECT_EQ(App::Instance()->m_playerCount, int(c.count));
        EXPECT_TRUE(Visible(37, DXUT_CONTROL_STATIC));
        EXPECT_STREQ(static_cast<CDXUTStatic*>(ui->GetControl(38, DXUT_CONTROL_STATIC))->GetText(), L"Process Module");
    }
    ui->m_loading = false;
}

TEST_F(Lobby, AGameWithoutAPlaceForThisMachineGoesBackToTheTitleWithANotice)
{
    EnterHostLobby();
    NetworkTestAccess::Become(false, true);
    // The lobby and the network are in order here, and only the id fails: player 4 in a game of
    // two. Unlike the other refusals, this one must also be told to the player.
    EXPECT_FALSE(Begin(new ConnectionEventData(kFourth, 2)));
    EXPECT_FALSE(ui->m_loading);
    EXPECT_EQ(ui->GetCurrentScreenId(), UIState::kTitleScreen);
    EXPECT_TRUE(Visible(38, DXUT_CONTROL_STATIC));
    EXPECT_STRNE(static_cast<CDXUTStatic*>(ui->GetControl(38, DXUT_CONTROL_STATIC))->GetText(), L"");
}

TEST_F(Lobby, HostAndJoinerEachRecordUnderATimeStampedName)
{
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vnh-lobby-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The recorder has to exist before the clicks, so that it is listening when the events are
    // dispatched.
    TextEventRecorder recorder({ Events::RecordGame });
    for (int radio : { 56, 57 }) {
        OpenMultiplayerPanel();
        Found("school-pc", 7);
        ClickBox(radio, DXUT_CONTROL_RADIOBUTTON);
        // The recording's path is relative, so the working directory is switched around the click
        // and anything created under it lands in the temporary folder. It is switched back at
        // once, because the rest of the interface runs from the run directory.
        std::filesystem::current_path(folder);
        Click(28);
        std::filesystem::current_path(VNH_RUN_DIR);
        EXPECT_EQ(ui->GetCurrentScreenId(), UIState::kLobbyScreen) << radio;
        EXPECT_EQ(Visible(69, DXUT_CONTROL_LISTBOX), radio == 56) << "the host chats at once, a joiner once confirmed";
        // The next round opens the panel with two key presses counted from this screen.
        ui->SetScreen(UIState::kFirstLogoScreen);
    }
    std::filesystem::current_path(folder);
    // This delivers the record events still in the queue, with the temporary folder current once
    // more for whatever their handlers write.
    EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    std::filesystem::current_path(VNH_RUN_DIR);
    const std::vector<std::string> paths = recorder.Texts(Events::RecordGame);
    ASSERT_EQ(paths.size(), 2u);
    for (const std::string& path : paths)
        EXPECT_EQ(path.rfind("Assets\\Recorded Games\\", 0), 0u) << path;
    // The two recordings start moments apart, and the second must still not overwrite the first.
    EXPECT_NE(paths[0], paths[1]);
    std::filesystem::remove_all(folder);
}

TEST_F(Lobby, APlayerWhoLeavesDuringAGameIsMarkedDisconnected)
{
    Key(VK_SPACE);
    Key(VK_SPACE);
    Click(2);
    ClickBox(60, DXUT_CONTROL_RADIOBUTTON);
    Click(44);
    // The game loads in steps, one frame at a time, and the assertion below checks that these
    // frames were enough.
    for (int frame = 0; frame < 14; ++frame)
        Frame();
    ASSERT_TRUE(g_gameLoaded);
    std::vector<Player*>& players = App::Instance()->m_players;
    ASSERT_GE(players.size(), 2u);
    ASSERT_NE(players[1], nullptr);
    const int count = App::Instance()->m_playerCount;
    Left(5007);   // no player of this game
    // Id 5007 matches no entry, so the leave must pass without marking anyone or reading past the
    // players.
    EXPECT_FALSE(players[1]->IsDisconnected());
    Click(8);
    // The player's index is the id less 5000, so 5001 marks players[1] and leaves the local player
    // at index 0 alone.
    Left(kSecond);
    EXPECT_TRUE(players[1]->IsDisconnected()) << "on the in-game options screen too";
    EXPECT_FALSE(players[0]->IsDisconnected());
    EXPECT_EQ(App::Instance()->m_playerCount, count) << "the count changes only in the lobby";
    Click(9);
}
