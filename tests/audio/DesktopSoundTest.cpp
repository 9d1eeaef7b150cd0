// The game's sound through the device a desktop uses, chosen by OpenAL Soft's own settings; here its wave-file
// writer stands in for the sound card, and what it wrote is measured. OpenAL Soft reads its settings once per
// process, so each session runs in a fresh copy of the test program.

#include "PulseServer.h"
#include "WaveOutput.h"
#include "audio/Audio.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ResourceArchive.h"
#include "core/PositionEventData.h"
#include "tests/core/ScratchFolder.h"
#include "tests/platform/fmod/HttpTestServer.h"
#include "tests/platform/fmod/TestSounds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

enum Cue { kQuiet, kCollision, kFireworks, kMusicOn, kMusicOff };

// One stretch of the session: what happens at its start, how far from the listener, how long it lasts (the
// sound it starts and a gap of silence), and the gain the inverse clamped roll-off (minimum 2, maximum 50)
// gives at that distance.
struct Stretch
{
    Cue cue;
    float distance;
    double seconds;
    double gain;
};

const std::vector<Stretch> kSession = {
    { kQuiet, 0.0f, 0.3, 0.0 },
    { kCollision, 2.0f, 0.7, 1.0 },
    { kCollision, 20.0f, 0.7, 0.1 },
    { kCollision, 100.0f, 0.7, 0.04 },
    { kFireworks, 2.0f, 1.6, 1.0 },
    { kFireworks, 20.0f, 1.6, 0.1 },
    { kMusicOn, 0.0f, 1.0, 0.0 },
    { kMusicOff, 0.0f, 0.5, 0.0 },
};

// One near bang, for a device that is only to be shown to carry sound.
const std::vector<Stretch> kBang = {
    { kQuiet, 0.0f, 0.2, 0.0 },
    { kCollision, 2.0f, 0.6, 1.0 },
};

const Vector3 kListener(10.0f, 3.0f, -4.0f);
const auto kFrame = std::chrono::milliseconds(20);
// How far a sound may land in the file from its cue's time: the writer's clock runs a little ahead of or
// behind the one that spaces the cues, the more so on a busy machine.
const double kDrift = 0.15;
// The writer dithers its 16-bit output, so silence is a least significant bit or two.
const double kSilence = 1e-3;
// A bang near the listener peaks at more than half of full scale; a tenth of that is surely no noise.
const double kHeardPeak = 0.05;

std::string RunPath(const char* relative)
{
    return std::string(VNH_RUN_DIR) + "/" + relative;
}

void Perform(const Stretch& stretch, Audio* audio)
{
    if (stretch.cue == kCollision || stretch.cue == kFireworks) {
        const Vector3 at = kListener + Vector3(0.0f, 0.0f, stretch.distance);
        Event e(stretch.cue == kCollision ? Events::Collision : Events::Fireworks, new PositionEventData(at), 0);
        EventManager::Instance()->Trigger(&e);
        e.DeleteData();
    } else if (stretch.cue == kMusicOn) {
        audio->PlayTrackAt(0);
    } else if (stretch.cue == kMusicOff) {
        audio->StopMusic();
    }
}

// The game's audio as App starts it, over the real archive and the demo track, run through the session
// frame by frame; the exit code says which step failed.
int PlaySession(const std::vector<Stretch>& session)
{
    if (!ResourceArchive::Instance()->Open(RunPath("vnh.dll").c_str()))
        return 2;
    Audio* audio = Audio::Instance();
    if (!audio->Init())
        return 3;
    if (!audio->AddTrack(RunPath("Assets/Music/schoolyard.wav").c_str(), false))
        return 4;
    auto due = std::chrono::steady_clock::now();
    for (const Stretch& stretch : session) {
        Perform(stretch, audio);
        due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(stretch.seconds));
        while (std::chrono::steady_clock::now() < due) {
            audio->Update(&kListener);
            std::this_thread::sleep_for(kFrame);
        }
    }
    delete audio;
    return 0;
}

class DesktopSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_wave = (std::filesystem::current_path() / (name + ".wav")).string();
        m_settings = (std::filesystem::current_path() / (name + ".conf")).string();
        WriteSettings(WaveWriterSettings(m_wave));
    }

    void TearDown() override
    {
        std::filesystem::remove(m_wave);
        std::filesystem::remove(m_settings);
    }

    // Replaces the settings file's text.
    void WriteSettings(const std::string& text) const { std::ofstream(m_settings) << text; }

    // Makes OpenAL Soft of this process take its device from the settings file alone.
    void UseSettings() const
    {
        unsetenv("ALSOFT_DRIVERS");
        setenv("ALSOFT_CONF", m_settings.c_str(), 1);
    }

    std::string m_wave;
    std::string m_settings;
};

TEST_F(DesktopSound, EffectsAndMusicReachTheDeviceLouderNearThanFar)
{
    EXPECT_EXIT(
        {
            UseSettings();
            std::exit(PlaySession(kSession));
        },
        ::testing::ExitedWithCode(0), "");
    const WaveOutput wave(m_wave);
    ASSERT_TRUE(wave.IsValid()) << "the writer was closed with the audio module";
    EXPECT_EQ(wave.Channels(), 2u);
    EXPECT_EQ(wave.Rate(), u32(kWaveRate));

    double start = 0.0;
    double nearest = 0.0;   // the loudness of the effect last played at its minimum distance
    for (const Stretch& s : kSession) {
        const double end = start + s.seconds;
        const double onset = wave.FirstSound(std::max(0.0, start - kDrift), kSilence);
        // From its first sound, as long as the stretch less the drift either way: the whole sound, none of the next.
        const double rms = wave.Rms(onset, onset + s.seconds - 2.0 * kDrift);
        if (s.cue == kQuiet) {
            EXPECT_LT(wave.Peak(0.0, end - kDrift), kSilence) << "nothing plays before the first event";
        } else if (s.cue == kMusicOn) {
            EXPECT_GT(rms, 0.03) << "the demo track plays";
        } else if (s.cue == kMusicOff) {
            EXPECT_LT(wave.Peak(start + kDrift, end), kSilence) << "the music stops";
        } else {
            if (s.gain == 1.0) {
                nearest = rms;
                EXPECT_GT(rms, 0.02) << "cue " << s.cue << " is loud near the listener";
            }
            EXPECT_NEAR(rms / nearest, s.gain, s.gain * 0.1) << "cue " << s.cue << " at " << s.distance;
        }
        start = end;
    }
    EXPECT_GE(wave.Seconds(), start - kDrift) << "the writer plays in real time, all of the session";
}

const double kStationSeconds = 6.0;
const double kStationStall = 1.0;
// How much longer than the stream the listening may last before the stream counts as stuck.
const double kStationMargin = 10.0;
// The longest run of silence that may lie inside a steady tone: a few frames at its zero crossings are far less.
const double kLongestQuietInTone = 0.002;

// Plays a station whose server sends a tone at exactly the speed it plays, as a station sends once connected,
// and stops for a while halfway, through the sound layer as the jukebox does, frame by frame until the stream
// has ended; the exit code says which step failed.
int ListenToRealTimeStation()
{
    TempFolder folder;
    if (!WriteTone(folder / "station.mp3", kMp3Format, 2, kStationSeconds))
        return 2;
    const std::string mp3 = FileBytes(folder / "station.mp3");
    HttpTestServer server("ICY 200 OK", mp3, HttpTestServer::kClose, Mp3BytesPerSecond(mp3), kStationStall);
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    FMOD::Sound* stream = nullptr;
    FMOD::Channel* channel = nullptr;
    if (system->init(100, FMOD_INIT_NORMAL, nullptr) != FMOD_OK ||
        system->createStream(server.Url().c_str(), FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_OFF,
                             nullptr, &stream) != FMOD_OK ||
        system->playSound(FMOD_CHANNEL_FREE, stream, false, &channel) != FMOD_OK)
        return 3;
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::duration<double>(kStationSeconds + kStationStall + kStationMargin);
    bool playing = true;
    while (playing && std::chrono::steady_clock::now() < limit) {
        system->update();
        std::this_thread::sleep_for(kFrame);
        channel->isPlaying(&playing);
    }
    system->release();
    return playing ? 4 : 0;
}

// A stream that comes no faster than it plays has only the sound held before it started, or started again after
// it ran dry, to ride out the network's unevenness: held too little, the music breaks off for a moment again
// and again. Held enough, the one gap is the server's stall.
TEST_F(DesktopSound, AStationSentAtTheSpeedItPlaysHasNoGapButItsStall)
{
    EXPECT_EXIT(
        {
            UseSettings();
            std::exit(ListenToRealTimeStation());
        },
        ::testing::ExitedWithCode(0), "");
    const WaveOutput wave(m_wave);
    ASSERT_TRUE(wave.IsValid());
    const double start = wave.FirstSound(0.0, kSilence), end = wave.LastSound(kSilence);
    EXPECT_NEAR(end - start, kStationSeconds + kStationStall, kDrift) << "the whole stream is heard";
    const std::vector<double> gaps = wave.Gaps(start, end, kSilence, kLongestQuietInTone);
    ASSERT_EQ(gaps.size(), 1u) << ::testing::PrintToString(gaps);
    EXPECT_NEAR(gaps[0], kStationStall, kDrift);
}

// Settings under which no device opens, each as a machine without a sound card may have it.
const char* const kNoDevice[] = {
    "[general]\ndrivers = alsa\n[alsa]\ndevice = vnh-no-such-device\n",
    "[general]\ndrivers = no-such-driver\n",
    "[general]\ndrivers = wave\n[wave]\nfile =\n",
};

const char* const kSoundOffLine = "Sound is off: [^\n]*\n";

TEST_F(DesktopSound, WithoutADeviceTheAudioModuleDoesNothingAndSaysSoOnce)
{
    for (const char* settings : kNoDevice) {
        WriteSettings(settings);
        EXPECT_EXIT(
            {
                UseSettings();
                Audio* audio = Audio::Instance();
                bool silent = !audio->Init();
                silent = silent && !audio->AddTrack(RunPath("Assets/Music/schoolyard.wav").c_str(), false);
                silent = silent && !audio->NextTrack() && !audio->PrevTrack();
                Vector3 at;
                audio->Update(&at);
                audio->PlayTrackAt(0);
                audio->StopMusic();
                audio->TogglePause();
                silent = silent && !audio->PlaySound(Events::Collision.Value(), &at);
                delete audio;
                std::exit(silent ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), ::testing::MatchesRegex(kSoundOffLine))
            << settings;
    }
}

TEST_F(DesktopSound, AskingForOpenALSoftsLogShowsWhyNoDeviceOpened)
{
    WriteSettings(kNoDevice[0]);
    EXPECT_EXIT(
        {
            UseSettings();
            setenv("ALSOFT_LOGLEVEL", "1", 1);
            std::exit(Audio::Instance()->Init() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::HasSubstr("vnh-no-such-device"), ::testing::ContainsRegex(kSoundOffLine)));
}

const int kGameFrames = 30;
const char* const kGameScreen = "1280x1024x24";

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the game as `make play` starts it, for a few frames of the title screen, under Xvfb in a scratch
// folder beside the built archive and Assets, under the settings file; returns its exit status and its error
// output.
int RunGame(const std::string& settings, std::string& errors)
{
    const std::filesystem::path run = VNH_RUN_DIR;
    ScratchFolder folder;
    std::filesystem::create_symlink(run / "vnh.dll", "vnh.dll");
    std::filesystem::create_directory_symlink(run / "Assets", "Assets");
    // A display of its own: the game's window takes the focus, which would disturb other tests' windows.
    const std::string command = "env -u ALSOFT_DRIVERS ALSOFT_CONF='" + settings + "' xvfb-run -a -s '-screen 0 " +
                                kGameScreen + "' '" + (run / "vornhollow").string() + "' -quitafterframe:" +
                                std::to_string(kGameFrames) + " 2>errors.txt";
    const int status = std::system(command.c_str());
    errors = ReadText("errors.txt");
    return status;
}

// The text without its lines that begin with start, and how many there were.
std::string WithoutLines(const std::string& text, const std::string& start, int& removed)
{
    std::istringstream lines(text);
    std::string kept;
    removed = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, start.size(), start) == 0)
            ++removed;
        else
            kept += line + "\n";
    return kept;
}

// The title screen plays no music (that starts with a game's loading), so the file only shows that the game
// opened the device at its start and closed it whole at its end. Without a device the game's output differs
// by the one line alone: a message box would show there too, as the tests print them.
TEST_F(DesktopSound, TheGameStartsAndEndsOnTheDeviceAndRunsOnWithoutOne)
{
    std::string withSound;
    ASSERT_EQ(RunGame(m_settings, withSound), 0) << withSound;
    const WaveOutput wave(m_wave);
    EXPECT_TRUE(wave.IsValid());
    EXPECT_GT(wave.Seconds(), 0.0);

    WriteSettings(kNoDevice[0]);
    std::string withoutSound;
    ASSERT_EQ(RunGame(m_settings, withoutSound), 0) << withoutSound;
    int soundOffLines = 0, withSoundLines = 0;
    EXPECT_EQ(WithoutLines(withoutSound, "Sound is off: ", soundOffLines), withSound);
    EXPECT_EQ(soundOffLines, 1) << withoutSound;
    WithoutLines(withSound, "Sound is off: ", withSoundLines);
    EXPECT_EQ(withSoundLines, 0) << withSound;
}

// With no setting of OpenAL Soft's own, the game plays through the desktop's sound server: a bang of the
// game reaches a PulseAudio daemon's sink. The daemon belongs to the fresh copy of the program that plays, so
// that the copy is the one process to start and end it.
int PlayToSoundServer()
{
    TempFolder folder;
    PulseServer server(folder.Path());
    if (!server.IsUp()) {
        std::fputs("the sound server did not start\n", stderr);
        return 5;
    }
    server.StartListening();
    unsetenv("ALSOFT_DRIVERS");
    unsetenv("ALSOFT_CONF");
    setenv("PULSE_SERVER", server.Address().c_str(), 1);
    // OpenAL Soft tries JACK before Pulse: a JACK server of this machine must not be the one found.
    setenv("JACK_DEFAULT_SERVER", "vnh-no-such-server", 1);
    const int played = PlaySession(kBang);
    std::this_thread::sleep_for(std::chrono::duration<double>(kDrift));
    const double peak = server.StopListening();
    if (played != 0)
        return played;
    if (peak < kHeardPeak) {
        std::fprintf(stderr, "the server's sink gave %.1f s peaking at %.4f\n", server.SecondsHeard(), peak);
        return 6;
    }
    return 0;
}

TEST_F(DesktopSound, WithTheDefaultSettingsTheGamePlaysThroughTheDesktopSoundServer)
{
    if (!PulseServer::IsInstalled())
        GTEST_SKIP() << "no pulseaudio to stand in for the desktop's sound server";
    EXPECT_EXIT(std::exit(PlayToSoundServer()), ::testing::ExitedWithCode(0),
                ::testing::Not(::testing::HasSubstr("Sound is off")));
}

}
