// The record panel's list of recorded games, recording a single-player game and playing it back from the list.

#include "core/EventNames.h"
#include "tests/ui/CommandRecorder.h"
#include "tests/ui/OwnRunFolder.h"
#include "tests/ui/TextEventRecorder.h"
#include "tests/ui/UiFixture.h"

#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The interface in a run folder of its own, so that the recordings made here meet no other test's.
class RecordedGames : public UiFixture
{
protected:
    // The run folder is made before the interface starts, and the working folder is changed after
    // the base set-up, so that this folder is the one in force during the test.
    void SetUp() override
    {
        m_run = std::make_unique<OwnRunFolder>();
        m_folder = m_run->Path();
        UiFixture::SetUp();
        fs::current_path(m_folder);
    }

    void TearDown() override
    {
        UiFixture::TearDown();
        // Releasing the run folder deletes it from disk, so this comes after the interface has
        // shut down.
        m_run.reset();
    }

    // The title screen's record panel, with the playback choice made.
    void ChoosePlayback()
    {
        // Two key presses lead to the title menu, control 2 opens the record panel and radio
        // button 62 chooses playback.
        Key(VK_SPACE);
        Key(VK_SPACE);
        Click(2);
        ClickBox(62, DXUT_CONTROL_RADIOBUTTON);
    }

    // Gives the names in the order shown. A missing list and an empty one both give no names,
    // which is why the first test also checks that the list is visible.
    std::vector<std::wstring> Listed()
    {
        std::vector<std::wstring> names;
        CDXUTComboBox* list = static_cast<CDXUTComboBox*>(ui->GetControl(63, DXUT_CONTROL_COMBOBOX));
        for (UINT i = 0; list && i < list->GetNumItems(); ++i)
            names.push_back(list->GetItem(i)->strText);
        return names;
    }

    void LoadGame()
    {
        // Call this right after confirming the panel. Loading is spread over frames, and the game
        // must be ready once these 14 have run.
        ASSERT_TRUE(ui->m_loading);
        for (int frame = 0; frame < 14; ++frame)
            Frame();
        ASSERT_TRUE(g_gameLoaded);
    }

    fs::path Recordings() const { return m_run->Recordings(); }

    std::unique_ptr<OwnRunFolder> m_run;
    fs::path m_folder;
};

}

TEST_F(RecordedGames, PlaybackListsTheRecordingsAndEnablesOkOnlyWithOne)
{
    ChoosePlayback();
    EXPECT_TRUE(Listed().empty());
    EXPECT_FALSE(Enabled(44, DXUT_CONTROL_BUTTON)) << "nothing to play back";
    EXPECT_TRUE(Visible(63, DXUT_CONTROL_COMBOBOX));

    // The bare extension and the text file must not be listed. The rest is sorted by name and not
    // by time, so 01-01-2007 comes before 07-03-2006.
    for (const char* name : { "07-03-2006 02-05-09 PM.vnp", ".vnp", "notes.txt", "01-01-2007 11-00-00 AM.vnp" })
        std::ofstream(Recordings() / name) << "1 1\n";
    // The panel is closed and opened again because the folder has to be read anew for the files to
    // appear.
    Click(45);
    Click(2);
    ClickBox(62, DXUT_CONTROL_RADIOBUTTON);
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{ L"01-01-2007 11-00-00 AM.vnp", L"07-03-2006 02-05-09 PM.vnp" }));
    EXPECT_TRUE(Enabled(44, DXUT_CONTROL_BUTTON));
}

TEST_F(RecordedGames, AMissingFolderListsNothing)
{
    // A folder that does not exist must act like an empty one: no names, and the OK button stays
    // off.
    fs::remove_all(Recordings());
    ChoosePlayback();
    EXPECT_TRUE(Listed().empty());
    EXPECT_FALSE(Enabled(44, DXUT_CONTROL_BUTTON));
}

TEST_F(RecordedGames, EachChoiceOfThePanelPostsItsOwnEvents)
{
    // Radio button 60 starts a game without recording and 61 starts one with it, so only the
    // second may post a RecordGame event.
    struct Case { int radio; size_t records; } cases[] = { { 60, 0 }, { 61, 1 } };
    TextEventRecorder recorder({ Events::RecordGame, Events::ReplayGame });
    size_t before = 0;
    for (const Case& c : cases) {
        Key(VK_SPACE);
        Key(VK_SPACE);
        Click(2);
        ClickBox(c.radio, DXUT_CONTROL_RADIOBUTTON);
        Click(44);
        EXPECT_TRUE(ui->m_loading) << c.radio;
        // Clearing the flag calls off the load, as this test wants only the events and not a game.
        ui->m_loading = false;
        // Events wait in a queue, and a tick without a time limit delivers them before the
        // recorder is read.
        EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
        const std::vector<std::string> records = recorder.Texts(Events::RecordGame);
        // The recorder keeps its texts over both rounds, so the count before this round is taken
        // off.
        ASSERT_EQ(records.size() - before, c.records) << c.radio;
        EXPECT_TRUE(recorder.Texts(Events::ReplayGame).empty());
        // Searching backwards from position 0 can only match at the start, so a result of 0 means
        // that the path begins with the folder.
        for (size_t i = before; i < records.size(); ++i)
            EXPECT_EQ(records[i].rfind("Assets\\Recorded Games\\", 0), 0u) << records[i];
        before = records.size();
        // Back to the first screen, because each round begins with the two key presses that lead
        // from there to the menu.
        ui->SetScreen(UIState::kFirstLogoScreen);
    }
}

TEST_F(RecordedGames, AnUnreadableRecordingIsReportedAndNoGameLoads)
{
    // Opening the stream without writing leaves an empty file: its name is enough to be listed and
    // to enable OK, but there is nothing in it to play.
    std::ofstream(Recordings() / "01-01-2007 11-00-00 AM.vnp");
    TextEventRecorder recorder({ Events::ReplayGame });
    ChoosePlayback();
    Click(44);
    EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    EXPECT_FALSE(ui->m_loading);
    EXPECT_TRUE(recorder.Texts(Events::ReplayGame).empty());
    EXPECT_TRUE(Visible(38, DXUT_CONTROL_STATIC)) << "the notice";
    // The log is read from the test's own folder, so a message written by another test cannot
    // satisfy the search.
    std::ifstream log(m_folder / "LOG.html");
    const std::string html((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("Recorded game cannot be read"), std::string::npos);
}

TEST_F(RecordedGames, ARecordingThatCannotBeMadeIsReportedAndNoGameLoads)
{
    fs::remove_all(Recordings());
    // A plain file now holds the folder's name, so neither the folder nor a recording inside it
    // can be made.
    std::ofstream(Recordings()) << "a file where the folder should be";
    TextEventRecorder recorder({ Events::RecordGame });
    Key(VK_SPACE);
    Key(VK_SPACE);
    Click(2);
    Click(44);
    EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    EXPECT_FALSE(ui->m_loading);
    EXPECT_TRUE(recorder.Texts(Events::RecordGame).empty());
    EXPECT_STREQ(static_cast<CDXUTStatic*>(ui->GetControl(38, DXUT_CONTROL_STATIC))->GetText(),
                 L"This game cannot be recorded.");
    std::ifstream log(m_folder / "LOG.html");
    const std::string html((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("Recorded games folder cannot be made"), std::string::npos);
}

TEST_F(RecordedGames, AGamePlayedBackFromTheListRepeatsItsCommands)
{
    Key(VK_SPACE);
    Key(VK_SPACE);
    Click(2);
    Click(44);   // "Record This Game" is chosen when the panel opens
    LoadGame();
    Frame();
    Click(16);
    Click(14);
    // The turns carry out the commands of the two clicks, so that they belong to the game before
    // it ends.
    CommandRecorder::RunTurns();
    Click(8);
    Click(9);   // the game ends and its recording is written
    ASSERT_FALSE(g_gameLoaded);

    ClickBox(62, DXUT_CONTROL_RADIOBUTTON);
    Click(2);
    ClickBox(62, DXUT_CONTROL_RADIOBUTTON);
    // One recording is expected, the game just played, as the folder began empty.
    ASSERT_EQ(Listed().size(), 1u);
    Click(44);
    LoadGame();
    ASSERT_TRUE(TurnManager::Instance()->IsPlayingBack());
    // Listening starts after the load and before the first turns, so the commands counted come
    // from the recording; no button is clicked in this game.
    CommandRecorder commands({ Events::SendTroop });
    CommandRecorder::RunTurns();
    EXPECT_EQ(commands.Seen(Events::SendTroop), 2) << "the two units sent in the recorded game";
    EXPECT_EQ(commands.LastTroop().troopKind, 33);
}
