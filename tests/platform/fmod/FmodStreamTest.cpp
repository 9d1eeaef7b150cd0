// Streams of files and of HTTP radio stations, decoded on the sound layer's worker threads.

#include "HttpTestServer.h"
#include "TestSounds.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Files play as 3D sounds and radio as 2D; otherwise the two modes are the same.
const FMOD_MODE kFileStream = FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF;
const FMOD_MODE kRadioStream = FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_OFF;

struct Playback
{
    // Stays false when the time limit ran out first.
    bool ended = false;
    double loudest = 0.0; // the largest RMS of any 50 ms piece
    double seconds = 0.0; // wall-clock time until the end
};

// Mixes the channel in 50 ms pieces, giving the stream worker time between them, until it stops playing or
// limit seconds of wall-clock time have passed.
Playback PlayOut(const LoopbackSystem& system, FMOD::Channel* channel, double limit)
{
    Playback result;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Taken before the state is queried, so the result also holds the elapsed time when the
        // channel has already ended.
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bool playing = false;
        channel->isPlaying(&playing);
        if (!playing) {
            result.ended = true;
            return result;
        }
        if (result.seconds > limit)
            return result;
        // Just the left output is measured, which is enough to tell sound from silence.
        result.loudest = std::max(result.loudest, Rms(system.Render(0.05), 0));
        // Mixing 50 ms for 8 ms of sleep runs up to about six times faster than real time: a 0.6 s
        // tone is 12 pieces, or roughly 0.1 s of waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
}

class FmodStreams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(system.InitResult(), FMOD_OK);
        // TearDown sets other values, so that later tests in the same process do not run with
        // these.
        FmodTesting::SetStreamTimeouts(2000, 1);
    }
    void TearDown() override { FmodTesting::SetStreamTimeouts(5000, 10); }

    TempFolder folder;
    LoopbackSystem system;
};

TEST_F(FmodStreams, FileStreamsPlayToTheirEndAndAgainFromTheStart)
{
    struct Case { const char* name; int format; int channels; } cases[] = {
        { "mono.wav", kWavFormat, 1 }, { "stereo.wav", kWavFormat, 2 },
        { "mono.mp3", kMp3Format, 1 }, { "stereo.mp3", kMp3Format, 2 },
        { "mp3-named.wav", kMp3Format, 2 }, // the content decides, not the name
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteTone(folder / c.name, c.format, c.channels, 0.6)) << c.name;
        FMOD::Sound* stream = nullptr;
        ASSERT_EQ(system->createStream((folder / c.name).c_str(), kFileStream, nullptr, &stream), FMOD_OK) << c.name;
        // The second pass plays the same stream object after it has ended, so it must start over
        // without being created again.
        for (int play = 0; play < 2; ++play) {
            FMOD::Channel* channel = nullptr;
            ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, stream, false, &channel), FMOD_OK);
            // The limit is far above the 0.6 s tone and just keeps a stream that never ends from
            // hanging the test.
            Playback heard = PlayOut(system, channel, 10.0);
            EXPECT_TRUE(heard.ended) << c.name << " play " << play;
            EXPECT_GT(heard.loudest, 0.05) << c.name << " play " << play;
        }
        stream->release();
    }
}

TEST_F(FmodStreams, PausedStreamKeepsPlayingUntilResumed)
{
    ASSERT_TRUE(WriteTone(folder / "tone.wav", kWavFormat, 2, 0.3));
    FMOD::Sound* stream = nullptr;
    ASSERT_EQ(system->createStream((folder / "tone.wav").c_str(), kFileStream, nullptr, &stream), FMOD_OK);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, stream, false, &channel), FMOD_OK);
    // Paused before anything was mixed, so the whole tone is still ahead.
    ASSERT_EQ(channel->setPaused(true), FMOD_OK);
    // Twenty pieces of 50 ms are 1 s of mixing, over three times the tone's 0.3 s. A pause that
    // did not hold would let the stream end here.
    for (int i = 0; i < 20; ++i) {
        system.Render(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    bool playing = false, paused = false;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);
    EXPECT_EQ(channel->getPaused(&paused), FMOD_OK);
    EXPECT_TRUE(paused);
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    Playback heard = PlayOut(system, channel, 10.0);
    EXPECT_TRUE(heard.ended);
    // Sound after the pause shows that the tone was not used up silently in the meantime.
    EXPECT_GT(heard.loudest, 0.05);
}

TEST_F(FmodStreams, UnopenableFilesAreRefusedWithoutBlocking)
{
    std::string fifo = folder / "fifo.mp3";
    // Opening a FIFO for reading normally waits for a writer, and there is none, so a plain open
    // would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    { std::ofstream(folder / "text.mp3") << "not a sound at all, just some words"; }
    // A FIFO and a directory exist but are not ordinary files, so they count as not found. The
    // text file opens and fails on its contents.
    struct Case { std::string path; FMOD_RESULT result; } cases[] = {
        { folder / "missing.mp3", FMOD_ERR_FILE_NOTFOUND },
        { fifo, FMOD_ERR_FILE_NOTFOUND },
        { folder.Path().string(), FMOD_ERR_FILE_NOTFOUND },
        { folder / "text.mp3", FMOD_ERR_FORMAT },
    };
    for (const Case& c : cases) {
        FMOD::Sound* stream = nullptr;
        EXPECT_EQ(system->createStream(c.path.c_str(), kFileStream, nullptr, &stream), c.result) << c.path;
        EXPECT_EQ(stream, nullptr);
    }
}

TEST_F(FmodStreams, GamePathsWithBackslashesOpen)
{
    std::filesystem::create_directories(folder.Path() / "Music");
    ASSERT_TRUE(WriteTone(folder / "Music/a.wav", kWavFormat, 1, 0.1));
    // On a POSIX system a backslash is an ordinary character in a file name, so the file is found
    // only if the separators are converted.
    std::string gamePath = folder.Path().string() + "\\Music\\a.wav";
    FMOD::Sound* stream = nullptr;
    EXPECT_EQ(system->createStream(gamePath.c_str(), kFileStream, nullptr, &stream), FMOD_OK);
}

class FmodRadio : public FmodStreams
{
protected:
    void SetUp() override
    {
        // The base class must run first, because it checks the system and sets the timeouts the
        // radio tests depend on.
        FmodStreams::SetUp();
        ASSERT_TRUE(WriteTone(folder / "radio.mp3", kMp3Format, 2, 1.0));
        mp3 = FileBytes(folder / "radio.mp3");
    }

    // Creates and plays a radio stream of url and plays it out within limit seconds.
    Playback Listen(const std::string& url, double limit)
    {
        // Creating and playing must succeed even for a station that cannot be reached; such a
        // failure shows later, as a channel that ends. The stream is released before returning, so
        // a second call for the same address starts with a new one.
        FMOD::Sound* stream = nullptr;
        EXPECT_EQ(system->createStream(url.c_str(), kRadioStream, nullptr, &stream), FMOD_OK);
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, stream, false, &channel), FMOD_OK);
        Playback heard = PlayOut(system, channel, limit);
        stream->release();
        return heard;
    }

    std::string mp3;
};

TEST_F(FmodRadio, StationPlaysUntilTheServerEndsIt)
{
    // The stalled server never closes the connection, so that stream has to end by itself. The one
    // that drops halfway still delivers enough to be heard.
    struct Case { const char* status; HttpTestServer::Ending ending; } cases[] = {
        { "HTTP/1.0 200 OK", HttpTestServer::kClose },
        { "ICY 200 OK", HttpTestServer::kClose },
        { "HTTP/1.1 200 OK", HttpTestServer::kStall },
        { "HTTP/1.1 200 OK", HttpTestServer::kDropHalfway },
    };
    for (const Case& c : cases) {
        HttpTestServer server(c.status, mp3, c.ending);
        Playback heard = Listen(server.Url("/stream/1006"), 15.0);
        EXPECT_TRUE(heard.ended) << c.status << " ending " << c.ending;
        EXPECT_GT(heard.loudest, 0.05) << c.status << " ending " << c.ending;
        // The end of a station must not cause a second connection.
        EXPECT_EQ(server.Connections(), 1);
    }
}

TEST_F(FmodRadio, StationThatCannotPlayEndsAndIsNotRetriedAtOnce)
{
    HttpTestServer missing("HTTP/1.1 404 Not Found", "", HttpTestServer::kClose);
    int closedPort = 0;
    {
        // This server exists just long enough to learn a port; after the block nothing of it
        // listens there, so connecting is refused.
        HttpTestServer gone("HTTP/1.1 200 OK", "", HttpTestServer::kClose);
        // The text after the last colon is like "40123/", and stoi stops at the slash.
        closedPort = std::stoi(gone.Url().substr(gone.Url().rfind(':') + 1));
    }
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort) + "/";
    for (const std::string& url : { missing.Url(), refused }) {
        Playback first = Listen(url, 10.0);
        EXPECT_TRUE(first.ended) << url;
        EXPECT_LT(first.seconds, 5.0) << url;
        // The short limit expects the repeated attempt to give up at once.
        Playback again = Listen(url, 1.0);
        EXPECT_TRUE(again.ended) << url;
    }
    // Two listens but one connection: the second ended without asking the server again.
    EXPECT_EQ(missing.Connections(), 1);
}

TEST_F(FmodRadio, OnlyHttpAddressesAreStations)
{
    FMOD::Sound* stream = nullptr;
    // Other schemes are refused at creation, unlike an HTTP station that is merely down.
    EXPECT_NE(system->createStream("file:///etc/passwd", kRadioStream, nullptr, &stream), FMOD_OK);
    EXPECT_NE(system->createStream("ftp://127.0.0.1/a.mp3", kRadioStream, nullptr, &stream), FMOD_OK);
}

}
