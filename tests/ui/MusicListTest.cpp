// The options screen's music sources and the jukebox's track list, through the screens as a user reaches them.

#include "audio/Audio.h"
#include "fmod/RadioStations.h"
#include "tests/platform/fmod/TestSounds.h"
#include "tests/ui/UiFixture.h"

#include <fstream>

namespace {

// In the order in which the source list shows them, ahead of files and playlists.
const std::vector<std::wstring> kStations = { L"Classical Music", L"Japanese Pop/Rock", L"Dance / Techno" };

// The interface over a folder of its own with music files and a playlist; the archive and skin are read first.
class MusicList : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // The process id keeps test processes running at the same time apart, and remove_all
        // clears what an earlier process with the same id may have left.
        m_folder = std::filesystem::temp_directory_path() / ("vnh-music-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "Assets/Music/Playlists");
        std::filesystem::create_directories(m_folder / "Assets/Music/one");
        std::filesystem::create_directories(m_folder / "Assets/Music/two");
        // Each name tests a rule of the listing: an upper-case extension, a leading dot, and files
        // in subfolders. The last two kinds must not appear among the sources.
        for (const char* file : { "b.wav", "LOUD.MP3", ".hidden.wav", "one/song.wav", "two/song.wav", "three.wav" })
            ASSERT_TRUE(WriteTone((m_folder / "Assets/Music" / file).string(), kWavFormat, 1, 0.2)) << file;
        // Two files of one name in different folders, then a third.
        std::ofstream(m_folder / "Assets/Music/Playlists/mix.m3u")
            << "Assets\\Music\\one\\song.wav\nAssets\\Music\\two\\song.wav\nAssets\\Music\\three.wav\n";
        // From here on relative paths such as Assets/Music resolve inside the test's folder, so
        // this has to follow the base's SetUp.
        std::filesystem::current_path(m_folder);
    }

    void TearDown() override
    {
        UiFixture::TearDown();
        std::filesystem::remove_all(m_folder);
    }

    void OpenOptions()
    {
        Key(VK_SPACE);
        Key(VK_SPACE);
        Click(7);
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_EQ(ui->GetCurrentScreenId(), UIState::kOptionsScreen);
    }

    static std::vector<std::wstring> Items(CDXUTComboBox* list)
    {
        std::vector<std::wstring> items;
        // A missing list yields no items instead of a crash, so the comparison in the test reports
        // it.
        for (UINT i = 0; list && i < list->GetNumItems(); ++i)
            items.push_back(list->GetItem(i)->strText);
        return items;
    }
    CDXUTComboBox* Combo(int id) { return static_cast<CDXUTComboBox*>(ui->GetControl(id, DXUT_CONTROL_COMBOBOX)); }

    // Picks the item with this text as a user does: the list focused, then the arrow keys.
    void Pick(int id, const std::wstring& text)
    {
        CDXUTComboBox* list = Combo(id);
        ASSERT_NE(list, nullptr);
        CDXUTDialog::RequestFocus(list);
        // As many Ups as there are items reach the top from any starting point. The Downs then
        // stop at the first item with the text, so the earliest of several equal names would be
        // picked.
        for (UINT i = 0; i < list->GetNumItems(); ++i)
            Key(VK_UP);
        for (UINT i = 0; i < list->GetNumItems() && list->GetSelectedItem()->strText != text; ++i)
            Key(VK_DOWN);
        // Without this, later key presses would still go to the list.
        CDXUTDialog::ClearFocus();
        ASSERT_EQ(std::wstring(list->GetSelectedItem()->strText), text);
    }

    std::filesystem::path m_folder;
};

}

TEST_F(MusicList, SourcesAreTheStationsThenMusicFilesThenPlaylistsOnceAfterSwitchingOffAndOn)
{
    OpenOptions();
    std::vector<std::wstring> expected = kStations;
    // Upper case sorts before lower case, so LOUD.MP3 precedes b.wav. The playlist comes last
    // although m sorts before t, because playlists follow all the files.
    for (const wchar_t* name : { L"LOUD.MP3", L"b.wav", L"three.wav", L"mix.m3u" })
        expected.push_back(name);
    EXPECT_EQ(Items(Combo(64)), expected);
    EXPECT_TRUE(Enabled(65, DXUT_CONTROL_BUTTON));
    ClickBox(12, DXUT_CONTROL_CHECKBOX);
    EXPECT_FALSE(ui->m_musicOn);
    EXPECT_FALSE(Visible(64, DXUT_CONTROL_COMBOBOX));
    ClickBox(12, DXUT_CONTROL_CHECKBOX);
    EXPECT_TRUE(Visible(64, DXUT_CONTROL_COMBOBOX));
    // Equality with the first listing shows that switching music back on refills the list without
    // doubling its entries.
    EXPECT_EQ(Items(Combo(64)), expected);
}

TEST_F(MusicList, MusicOffShowsOnlyTheSwitchesAndTheLabel)
{
    // Set before the screen opens, because the test is about the state in which it first appears.
    ui->m_musicOn = false;
    ui->m_soundOn = false;
    OpenOptions();
    EXPECT_FALSE(static_cast<CDXUTCheckBox*>(ui->GetControl(12, DXUT_CONTROL_CHECKBOX))->GetChecked());
    EXPECT_FALSE(static_cast<CDXUTCheckBox*>(ui->GetControl(13, DXUT_CONTROL_CHECKBOX))->GetChecked());
    EXPECT_FALSE(Visible(64, DXUT_CONTROL_COMBOBOX));
    EXPECT_FALSE(Enabled(65, DXUT_CONTROL_BUTTON));
    EXPECT_TRUE(Visible(66, DXUT_CONTROL_STATIC));
    EXPECT_EQ(Combo(64)->GetNumItems(), 0u);
}

TEST_F(MusicList, LoadSelectedHandsEachKindOfSourceToTheJukebox)
{
    // Lines naming files the jukebox has already: refused as repeats, however the line came to be written.
    std::ofstream("Assets/Music/Playlists/again.m3u") << "Assets\\Music\\b.wav\nAssets\\Music\\three.wav\n";
    OpenOptions();
    // The order matters, as the jukebox keeps its tracks between cases: again.m3u adds nothing
    // only because b.wav and mix.m3u were loaded earlier.
    struct Case { const wchar_t* source; std::vector<std::string> added; } cases[] = {
        { L"b.wav", { "Assets\\Music\\b.wav" } },
        { L"LOUD.MP3", {} },   // the extension test is exact
        { L"Japanese Pop/Rock", { RadioStationAddress(kRadioJPop) } },
        // A playlist's lines are the tracks' keys as written.
        { L"mix.m3u", { "Assets\\Music\\one\\song.wav", "Assets\\Music\\two\\song.wav", "Assets\\Music\\three.wav" } },
        { L"again.m3u", {} },
    };
    for (const Case& c : cases) {
        // A copy, since the click may change the list; the reference taken afterwards sees the new
        // state. Entries are appended, so those past the old size are what this source added.
        const std::vector<std::string> before = Audio::Instance()->GetPlaylist();
        Pick(64, c.source);
        Click(65);
        const std::vector<std::string>& after = Audio::Instance()->GetPlaylist();
        EXPECT_EQ(std::vector<std::string>(after.begin() + long(before.size()), after.end()), c.added)
            << "source " << std::string(c.source, c.source + wcslen(c.source));
    }
    // Five entries show as four names, because the two song.wav tracks from different folders
    // share one item.
    EXPECT_EQ(Items(Combo(67)), (std::vector<std::wstring>{ L"b.wav", L"Japanese Pop/Rock", L"song.wav", L"three.wav" }))
        << "the track list follows the jukebox, a repeated name once";
}

TEST_F(MusicList, APickedTrackPlaysItsOwnEntryAfterARepeatedName)
{
    ASSERT_TRUE(Audio::Instance()->LoadPlaylist("Assets\\Music\\Playlists\\mix.m3u"));
    ASSERT_EQ(Audio::Instance()->GetPlaylist().size(), 3u);
    OpenOptions();
    ASSERT_EQ(Items(Combo(67)), (std::vector<std::wstring>{ L"song.wav", L"three.wav" }));
    Pick(67, L"three.wav");
    // Item 1 of the list stands for entry 2 of the playlist, so using the item's position as the
    // index would play the second song.wav.
    EXPECT_EQ(Audio::Instance()->GetCurrentIndex(), 2u) << "three.wav is the third entry of the playlist";
    Pick(67, L"song.wav");
    // A shared name stands for its first entry, the one in folder one.
    EXPECT_EQ(Audio::Instance()->GetCurrentIndex(), 0u);
}

TEST_F(MusicList, ATrackAddedWhileTheListIsShownKeepsItsEntry)
{
    OpenOptions();
    Pick(64, L"mix.m3u");
    Click(65);
    CDXUTComboBox* tracks = Combo(67);
    ASSERT_EQ(Items(tracks), (std::vector<std::wstring>{ L"song.wav", L"three.wav" }));
    // pData holds the playlist index itself, not an address. Here the track arrives while the list
    // is on screen, whereas the test above fills the jukebox before opening it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(tracks->GetItem(1)->pData), 2u);
}

TEST_F(MusicList, OneClickClosesAnOpenListAndPressesTheButtonUnderThePoint)
{
    OpenOptions();
    Frame();
    CDXUTComboBox* sources = Combo(64);
    // Control positions are relative to their dialog, so its origin is added, plus a few pixels to
    // land inside the box.
    ClickAt(ui->hud.m_x + sources->m_x + 10, ui->hud.m_y + sources->m_y + 5);
    ASSERT_TRUE(sources->m_bOpened);
    Frame();
    // If the open list used up this click just to close itself, the options screen would still be
    // current.
    Click(9);
    EXPECT_EQ(ui->GetCurrentScreenId(), UIState::kTitleScreen) << "\"Back to Title\" at the first click";
}
