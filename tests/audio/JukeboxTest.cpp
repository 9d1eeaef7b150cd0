// The jukebox: tracks, playlists, play order and the per-frame music step.

#include "AudioFixture.h"
#include "audio/MusicPaths.h"
#include "fmod/RadioStations.h"
#include "tests/platform/fmod/HttpTestServer.h"

#include <sys/stat.h>

namespace {

// Each test gets its own Audio, already initialised, and the helpers build paths under the scratch
// folder as plain strings. A track's key is the very string given to AddTrack, so expected
// playlists are compared with paths built in the same way.
class Jukebox : public AudioFixture
{
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
        // Audio that did not start.
        ASSERT_TRUE(audio->Init());
    }

    // Writes a playlist of the given text and returns its path.
    std::string Playlist(const std::string& name, const std::string& text)
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is returned.
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }

    std::vector<std::string> Keys(std::initializer_list<std::string> names)
    {
        std::vector<std::string> keys;
        for (const std::string& name : names)
            keys.push_back(folder / name);
        return keys;
    }
};

TEST_F(Jukebox, TracksKeepTheOrderAddedAndRefuseRepeatsAndMissingFiles)
{
    // The first two differ only in their folder, which makes them two keys with one file name.
    std::string a = Tone("a/song.wav"), b = Tone("b/song.wav"), c = Tone("c.wav");
    EXPECT_TRUE(audio->AddTrack(a.c_str(), false));
    EXPECT_TRUE(audio->AddTrack(b.c_str(), false));
    EXPECT_FALSE(audio->AddTrack(a.c_str(), false)) << "a repeat";
    EXPECT_FALSE(audio->AddTrack((folder / "missing.wav").c_str(), false));
    EXPECT_FALSE(audio->AddTrack("", false));
    std::string fifo = folder / "pipe.wav";
    // Opening a FIFO for reading waits for a writer, and there is none here, so a plain open in
    // AddTrack would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(audio->AddTrack(fifo.c_str(), false)) << "a FIFO is refused without blocking";
    EXPECT_TRUE(audio->AddTrack(c.c_str(), false));
    // The refused paths leave no gap: c.wav follows b/song.wav directly.
    EXPECT_EQ(audio->GetPlaylist(), Keys({ "a/song.wav", "b/song.wav", "c.wav" }));
    // Two files of one name share one entry in the list of names and on screen.
    EXPECT_EQ(audio->GetTrackNames(), (std::vector<std::wstring>{ L"song.wav", L"c.wav" }));
    EXPECT_EQ(ui.items, audio->GetTrackNames());
}

TEST_F(Jukebox, StationsAreNamedByTheirLabelOthersAreNot)
{
    HttpTestServer server("HTTP/1.0 200 OK", "", HttpTestServer::kClose);
    // The variable has to hold the server's address before AddTrack, as the label is expected for
    // a track with that same address.
    setenv("VNH_RADIO_JPOP", server.Url().c_str(), 1);
    EXPECT_TRUE(audio->AddTrack(server.Url().c_str(), true));
    EXPECT_TRUE(audio->AddTrack("http://127.0.0.1:1/other", true));
    EXPECT_FALSE(audio->AddTrack(server.Url().c_str(), true));
    unsetenv("VNH_RADIO_JPOP");
    EXPECT_EQ(audio->GetPlaylist().size(), 2u);
    // Two tracks but one name: a station without a label joins the playlist and adds nothing to
    // the names, so positions in the two lists need not match.
    EXPECT_EQ(audio->GetTrackNames(), (std::vector<std::wstring>{ L"Japanese Pop/Rock" }));
    EXPECT_TRUE(audio->PlayTrack("http://127.0.0.1:1/other")) << "an unnamed station still plays";
}

TEST_F(Jukebox, NextAndPreviousWrapAtBothEnds)
{
    std::vector<std::string> keys;
    for (const char* name : { "1.wav", "2.wav", "3.wav" }) {
        // Five seconds is long enough that no track should end during the steps and move the index
        // by itself.
        keys.push_back(Tone(name, 5.0));
        ASSERT_TRUE(audio->AddTrack(keys.back().c_str(), false));
    }
    // The index starts at 0 with nothing played, so the first step back wraps to 2. Three more
    // steps back give 1, 0 and 2 again, then four forward give 0, 1, 2 and 0, which crosses each
    // end twice.
    struct Step { bool next; u32 index; } steps[] = {
        { false, 2 }, { false, 1 }, { false, 0 }, { false, 2 }, { true, 0 }, { true, 1 }, { true, 2 }, { true, 0 },
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(s.next ? audio->NextTrack() : audio->PrevTrack());
        EXPECT_EQ(audio->GetCurrentIndex(), s.index);
        // Looking at every track, not just the current one, also catches an old track left playing
        // under the new one.
        for (u32 i = 0; i < keys.size(); ++i)
            EXPECT_EQ(IsPlaying(keys[i]), i == s.index) << "track " << i << " after step to " << s.index;
    }
}

TEST_F(Jukebox, PlayTrackAtLeavesAPlayingTrackAlone)
{
    std::string a = Tone("a.wav", 5.0), b = Tone("b.wav", 5.0);
    audio->AddTrack(a.c_str(), false);
    audio->AddTrack(b.c_str(), false);
    audio->PlayTrackAt(1);
    // The channel is kept to detect a restart, which IsPlaying alone cannot show: a replayed track
    // gets a different channel, as SingleTrackPlaylistReplaysItself expects.
    FMOD::Channel* playing = audio->GetTrackChannel(b);
    audio->PlayTrackAt(1);
    EXPECT_EQ(audio->GetTrackChannel(b), playing);
    EXPECT_TRUE(IsPlaying(b));
    audio->PlayTrackAt(0);
    EXPECT_TRUE(IsPlaying(a));
    EXPECT_FALSE(IsPlaying(b));
    // With two tracks, 2 is the first index past the end. The index has to stay at the 0 set by
    // the call before.
    audio->PlayTrackAt(2);
    EXPECT_EQ(audio->GetCurrentIndex(), 0u) << "an index outside the playlist does nothing";
}

TEST_F(Jukebox, EmptyPlaylistIgnoresEveryCommand)
{
    // With no tracks there is no index to wrap to, so both steps report false and the index stays
    // 0 through all that follows.
    EXPECT_FALSE(audio->NextTrack());
    EXPECT_FALSE(audio->PrevTrack());
    audio->StopMusic();
    audio->TogglePause();
    audio->PlayTrackAt(0);
    Frames(2);
    EXPECT_EQ(audio->GetCurrentIndex(), 0u);
}

TEST_F(Jukebox, PauseTogglesTheCurrentTrack)
{
    std::string a = Tone("a.wav", 5.0);
    audio->AddTrack(a.c_str(), false);
    audio->PlayTrackAt(0);
    Frames(3);
    bool paused = false;
    // The first toggle has to pause and the second to resume. Since paused starts as false, a
    // getPaused call that wrote nothing would fail the first round.
    for (bool expected : { true, false }) {
        audio->TogglePause();
        audio->GetTrackChannel(a)->getPaused(&paused);
        EXPECT_EQ(paused, expected);
    }
}

TEST_F(Jukebox, FinishedTrackIsFollowedByTheNextUnlessMusicWasStopped)
{
    std::string shortTrack = Tone("short.wav", 0.1), longTrack = Tone("long.wav", 5.0);
    audio->AddTrack(shortTrack.c_str(), false);
    audio->AddTrack(longTrack.c_str(), false);
    audio->PlayTrackAt(0);
    // These frames have to outlast the 0.1 second track but not the 5 second one, so the index
    // moves exactly once, from 0 to 1.
    Frames(30);
    EXPECT_EQ(audio->GetCurrentIndex(), 1u);
    EXPECT_TRUE(IsPlaying(longTrack));
    // The level is measured as well, because a channel can count as playing while nothing is
    // heard.
    EXPECT_GT(Rms(Frames(5), 0), 0.02);

    // A stopped track and a finished one both leave no music playing. The per-frame step must tell
    // them apart, or it would start the next track here.
    audio->StopMusic();
    Frames(10);
    EXPECT_FALSE(IsPlaying(longTrack));
    EXPECT_FALSE(IsPlaying(shortTrack)) << "switching music off is not undone by the next frame";
    audio->PlayTrackAt(0);
    EXPECT_TRUE(IsPlaying(shortTrack));
}

TEST_F(Jukebox, SingleTrackPlaylistReplaysItself)
{
    std::string only = Tone("only.wav", 0.1);
    audio->AddTrack(only.c_str(), false);
    audio->PlayTrackAt(0);
    // The next index of a one-track playlist is again 0, so the index cannot show a replay. A
    // changed channel can.
    FMOD::Channel* first = audio->GetTrackChannel(only);
    Frames(30);
    EXPECT_NE(audio->GetTrackChannel(only), first);
    EXPECT_TRUE(IsPlaying(only));
}

TEST_F(Jukebox, RadioTrackPlaysAndAStalledStationEndsWithoutHanging)
{
    ASSERT_TRUE(WriteTone(folder / "radio.mp3", kMp3Format, 2, 0.5));
    HttpTestServer station("ICY 200 OK", FileBytes(folder / "radio.mp3"), HttpTestServer::kStall);
    std::string after = Tone("after.wav", 5.0);
    ASSERT_TRUE(audio->AddTrack(station.Url().c_str(), true));
    ASSERT_TRUE(audio->AddTrack(after.c_str(), false));
    audio->PlayTrackAt(0);
    // The maximum over all frames is kept because the station falls silent before it ends, so the
    // last level would say nothing.
    double loudest = 0.0;
    auto start = std::chrono::steady_clock::now();
    // The station's end depends on the network and real time, so the loop waits for the index to
    // move rather than counting frames, and gives up after ten seconds.
    while (audio->GetCurrentIndex() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        loudest = std::max(loudest, Rms(Frames(1), 0));
    EXPECT_GT(loudest, 0.02) << "the station was heard";
    EXPECT_EQ(audio->GetCurrentIndex(), 1u) << "the stalled station ended and the next track began";
    EXPECT_TRUE(IsPlaying(after));
}

TEST_F(Jukebox, PlaylistLinesAreTrimmedCommentsAndMissingFilesSkipped)
{
    Tone("music/one.wav");
    Tone("music/two.wav");
    Tone("music/three.wav");
    const std::string root = folder.Path().string();
    // The lines mix both line endings, blank lines, surrounding spaces, backslashes, a missing
    // file and a name of 600 characters, too long for a file to have. The last line has no line
    // break and must still be read.
    std::string text = "#EXTM3U\r\n"
                       "#EXTINF:12,One\r\n" + root + "/music/one.wav\r\n"
                       "\r\n   \n"
                       "  " + root + "\\music\\two.wav  \r\n"
                       + root + "/music/missing.wav\n"
                       + root + "/" + std::string(600, 'x') + "\n"
                       + root + "/music/three.wav";
    EXPECT_TRUE(audio->LoadPlaylist(Playlist("list.M3u", text).c_str()));
    // The backslashes stay in the key even though the file is found, so a lookup by the path with
    // slashes would be a different string.
    EXPECT_EQ(audio->GetPlaylist(), (std::vector<std::string>{ root + "/music/one.wav", root + "\\music\\two.wav",
                                                               root + "/music/three.wav" }))
        << "a line is its track's key as written";
    EXPECT_EQ(audio->GetTrackNames(), (std::vector<std::wstring>{ L"one.wav", L"two.wav", L"three.wav" }));
}

TEST_F(Jukebox, OnlyM3uFilesThatOpenArePlaylists)
{
    std::string song = Tone("song.mp3");
    // On Linux a folder can be opened for reading with fopen, and only the reads fail, so a
    // successful open does not prove that there is a playlist.
    std::filesystem::create_directory(folder / "dir.m3u");
    // The playlist files are written while this array is built, before the first load. An empty
    // playlist still counts as loaded.
    struct Case { std::string path; bool loaded; } cases[] = {
        { Playlist("a.m3u", song + "\n"), true }, { Playlist("b.M3U", ""), true },
        { Playlist("c.m3U", ""), true }, { song, false }, { folder / "missing.m3u", false },
        { folder / "dir.m3u", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(audio->LoadPlaylist(c.path.c_str()), c.loaded) << c.path;
    EXPECT_FALSE(audio->LoadPlaylist(nullptr));
    // Only a.m3u contributes a track. The song passed as a playlist is refused and not added as a
    // track either.
    EXPECT_EQ(audio->GetPlaylist().size(), 1u);
}

TEST_F(Jukebox, PlaylistAddsAtMostItsLimit)
{
    std::string text;
    std::string one = Tone("one.wav", 0.01);
    // The loop includes the limit itself, so the playlist has one line more than may be added.
    for (u32 i = 0; i <= Audio::kMaxPlaylistTracks; ++i) {
        std::string link = folder / ("t" + std::to_string(i) + ".wav");
        // Hard links give every line its own path, so none is refused as a repeat, while the sound
        // is stored once.
        std::filesystem::create_hard_link(one, link);
        text += link + "\n";
    }
    // Reaching the limit is not a failure: the load reports true and the extra line is left out.
    EXPECT_TRUE(audio->LoadPlaylist(Playlist("big.m3u", text).c_str()));
    EXPECT_EQ(audio->GetPlaylist().size(), size_t(Audio::kMaxPlaylistTracks));
}

TEST(MusicPaths, ExtensionAndFileName)
{
    EXPECT_EQ(GetExtension("a\\b.m3u"), "m3u");
    EXPECT_EQ(GetExtension("ab"), "");
    EXPECT_EQ(GetExtension(nullptr), "");
    // The result tells whether a separator was found, not whether a name was: a path ending in a
    // separator gives true with an empty name, a bare file name gives false.
    struct Case { const char* path; bool found; const wchar_t* name; } cases[] = {
        { "Assets\\Music\\song.mp3", true, L"song.mp3" },
        { "music/song.mp3", true, L"song.mp3" },
        { "song.mp3", false, L"" },
        { "Assets\\Music\\", true, L"" },
    };
    for (const Case& c : cases) {
        // A new string for each case keeps an earlier name from showing up where none is written.
        std::wstring name;
        EXPECT_EQ(FileNameOfPath(c.path, name), c.found) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

}
