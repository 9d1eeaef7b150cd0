// Samples made from memory and played in 3D, heard through OpenAL Soft's loopback device.

#include "TestSounds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A system with one half-second mono tone loaded from memory the way the game loads its effects.
class FmodEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(system.InitResult(), FMOD_OK);
        ASSERT_TRUE(WriteTone(folder / "tone.wav", kWavFormat, 1, 0.5));
        // Kept as a member so that a test can change the buffer after the sound was created from
        // it.
        bytes = FileBytes(folder / "tone.wav");
        FMOD_CREATESOUNDEXINFO info = {};
        info.cbsize = sizeof info;
        // A memory sound has no file size to go by, so the length must be given here.
        info.length = unsigned(bytes.size());
        ASSERT_EQ(system->createSound(bytes.data(), FMOD_OPENMEMORY | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF,
                                      &info, &sound), FMOD_OK);
        // The distance test calculates its expected volumes from these two values.
        ASSERT_EQ(sound->set3DMinMaxDistance(2.0f, 50.0f), FMOD_OK);
    }

    // Plays the tone at position, paused first and then placed, and returns the first 0.2 s mixed.
    std::vector<float> PlayAt(FMOD_VECTOR position, FMOD::Channel** channelOut = nullptr)
    {
        FMOD::Channel* channel = nullptr;
        // Starting paused keeps the tone from being mixed before it has its position.
        EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
        EXPECT_EQ(channel->set3DAttributes(&position, nullptr), FMOD_OK);
        EXPECT_EQ(channel->setPaused(false), FMOD_OK);
        if (channelOut)
            *channelOut = channel;
        // About 0.3 s of the half-second tone is still to come, so a test that needs silence
        // before its next sound must render further.
        return system.Render(0.2);
    }

    // Members are destroyed in reverse order, so the system goes before the folder.
    TempFolder folder;
    LoopbackSystem system;
    std::string bytes;
    FMOD::Sound* sound = nullptr;
};

TEST_F(FmodEffects, PositionDecidesTheLouderSide)
{
    struct Case { FMOD_VECTOR position; int louder; } cases[] = {
        { { -5.0f, 0.0f, 0.0f }, 0 },  // left of a listener facing +z
        { { 5.0f, 0.0f, 0.0f }, 1 },
        { { 5.0f, 0.0f, 10.0f }, 1 },  // ahead and right
    };
    for (const Case& c : cases) {
        std::vector<float> mixed = PlayAt(c.position);
        // Plays out the remaining 0.3 s so that this tone does not mix into the next case.
        system.Render(0.5);
        // Output channel 0 is left and 1 is right, so 1 - louder picks the opposite side.
        EXPECT_GT(Rms(mixed, c.louder), 1.5 * Rms(mixed, 1 - c.louder)) << c.position.x << "," << c.position.z;
    }
}

TEST_F(FmodEffects, DistanceAttenuatesBetweenMinAndMaxOnly)
{
    // Plays the tone straight ahead and adds both sides, then drains the rest so that measurements
    // do not overlap.
    auto loudness = [&](float distance) {
        std::vector<float> mixed = PlayAt({ 0.0f, 0.0f, distance });
        system.Render(0.5);
        return Rms(mixed, 0) + Rms(mixed, 1);
    };
    const double atMin = loudness(2.0f);
    // Without this floor a silent mix would pass the comparisons below, since 0 is near 0.
    EXPECT_GT(atMin, 0.05);
    EXPECT_NEAR(loudness(1.0f), atMin, atMin * 0.02);          // full volume within the minimum
    EXPECT_NEAR(loudness(10.0f), atMin * 2.0 / 10.0, atMin * 0.02); // 2 / d in between
    const double atMax = loudness(50.0f);
    // The expected share is 2 / 50 = 0.04 of the loudness at the minimum.
    EXPECT_NEAR(atMax, atMin * 2.0 / 50.0, atMin * 0.01);
    // Without the clamp the share would fall to 2 / 200 = 0.01, which misses 0.04 by more than the
    // tolerance of 0.01.
    EXPECT_NEAR(loudness(200.0f), atMax, atMin * 0.01);        // no quieter beyond the maximum
}

TEST_F(FmodEffects, ListenerMovesTheScene)
{
    // With the listener at x = 10 a sound at x = 5 lies 5 units to the left; with the listener at
    // the origin it would be on the right.
    FMOD_VECTOR listener = { 10.0f, 0.0f, 0.0f };
    ASSERT_EQ(system->set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr), FMOD_OK);
    std::vector<float> mixed = PlayAt({ 5.0f, 0.0f, 0.0f });
    EXPECT_GT(Rms(mixed, 0), 1.5 * Rms(mixed, 1));
}

TEST_F(FmodEffects, PausedStartIsSilentUntilResumed)
{
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
    std::vector<float> paused = system.Render(0.1);
    // Exact zero is demanded: a paused channel must add nothing to the mix.
    EXPECT_EQ(Rms(paused, 0) + Rms(paused, 1), 0.0);
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
    // A paused channel still counts as playing, so a caller cannot take the pause for the end of
    // the sound.
    EXPECT_TRUE(playing);
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    std::vector<float> resumed = system.Render(0.1);
    EXPECT_GT(Rms(resumed, 0), 0.05);
}

TEST_F(FmodEffects, SoundKeepsItsOwnCopyOfTheBytes)
{
    // SetUp has already created the sound, so clearing the buffer now would silence the tone if
    // playback still read from it.
    std::fill(bytes.begin(), bytes.end(), '\0');
    std::vector<float> mixed = PlayAt({ 0.0f, 0.0f, 1.0f });
    EXPECT_GT(Rms(mixed, 0), 0.05);
}

TEST_F(FmodEffects, TwoPlaysOverlapOnTwoChannels)
{
    FMOD::Channel *first = nullptr, *second = nullptr;
    std::vector<float> one = PlayAt({ 0.0f, 0.0f, 1.0f }, &first);
    // Ends the reference tone, so that the next measurement holds the two new plays alone.
    system.Render(0.5);
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &first), FMOD_OK);
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &second), FMOD_OK);
    EXPECT_NE(first, second);
    std::vector<float> two = system.Render(0.2);
    bool firstPlaying = false, secondPlaying = false;
    first->isPlaying(&firstPlaying);
    second->isPlaying(&secondPlaying);
    EXPECT_TRUE(firstPlaying && secondPlaying);
    // Two equal tones started together add up to about twice the level of one; 1.5 leaves a
    // margin.
    EXPECT_GT(Rms(two, 0), 1.5 * Rms(one, 0));
}

// A handle kept after its sound ended or was stopped must not reach the channel's next sound.
TEST_F(FmodEffects, EndedAndStoppedHandlesAreStale)
{
    FMOD::Channel *ended = nullptr, *stopped = nullptr;
    // The first 0.2 s are mixed here; the longer render below takes this tone past its end, which
    // makes the handle stale.
    PlayAt({ 0.0f, 0.0f, 1.0f }, &ended);
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &stopped), FMOD_OK);
    ASSERT_EQ(stopped->stop(), FMOD_OK);
    system.Render(0.5);
    for (FMOD::Channel* stale : { ended, stopped }) {
        // Starting from true shows that the failing call still writes false.
        bool playing = true;
        EXPECT_NE(stale->isPlaying(&playing), FMOD_OK);
        EXPECT_FALSE(playing);
        FMOD_MODE mode = 0;
        EXPECT_NE(stale->getMode(&mode), FMOD_OK);
        EXPECT_NE(stale->stop(), FMOD_OK);
        EXPECT_NE(stale->setPaused(false), FMOD_OK);
    }
    // Reusing every channel again must not revive the old handles.
    for (int i = 0; i < 150; ++i) {
        FMOD::Channel* fresh = nullptr;
        ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &fresh), FMOD_OK);
        // The new handle must differ from the old one even when both refer to the same underlying
        // channel.
        EXPECT_NE(fresh, ended);
        // Stopping at once frees the channel for the next pass.
        fresh->stop();
    }
    bool playing = true;
    EXPECT_NE(ended->isPlaying(&playing), FMOD_OK);
}

TEST_F(FmodEffects, ReleasedSoundStopsItsChannels)
{
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    ASSERT_EQ(sound->release(), FMOD_OK);
    bool playing = true;
    // The result code is left open here; what counts is that playing comes back false.
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    std::vector<float> after = system.Render(0.1);
    EXPECT_EQ(Rms(after, 0), 0.0);
}

TEST(FmodSystem, RefusesBadCallsWithErrors)
{
    TempFolder folder;
    LoopbackSystem system;
    ASSERT_EQ(system.InitResult(), FMOD_OK);
    FMOD::Sound* sound = nullptr;
    std::string garbage(1000, 'x');
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof info;
    info.length = unsigned(garbage.size());
    // The bytes are readable but in no known sound format, so the error is about format and not
    // about a file.
    EXPECT_EQ(system->createSound(garbage.data(), FMOD_OPENMEMORY | FMOD_3D, &info, &sound), FMOD_ERR_FORMAT);
    info.length = 0;
    EXPECT_NE(system->createSound(garbage.data(), FMOD_OPENMEMORY | FMOD_3D, &info, &sound), FMOD_OK);
    // Without the info structure there is no length for the memory block.
    EXPECT_NE(system->createSound(garbage.data(), FMOD_OPENMEMORY | FMOD_3D, nullptr, &sound), FMOD_OK);
    EXPECT_EQ(system->createSound((folder / "missing.wav").c_str(), FMOD_3D, nullptr, &sound), FMOD_ERR_FILE_NOTFOUND);
    // None of the four failed creations may have stored a sound.
    EXPECT_EQ(sound, nullptr);
    FMOD::Channel* channel = nullptr;
    EXPECT_NE(system->playSound(FMOD_CHANNEL_FREE, nullptr, false, &channel), FMOD_OK);
    FMOD::System* second = nullptr;
    FMOD::System_Create(&second);
    // The first system is still alive and initialised, so a second one may be created but not
    // initialised. Its update must then report that it was never set up.
    EXPECT_EQ(second->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(second->update(), FMOD_ERR_UNINITIALIZED);
    second->release();
}

// OpenAL Soft reads its driver list once per process: the check runs in a fresh copy of the test program.
TEST(FmodSystemDeathTest, NoSoundDeviceFailsInitAndPlaysNothing)
{
    // The threadsafe style runs the test program again for the child, so the driver list is read
    // after the variable is set. The setenv call does not reach the parent process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            FMOD::System* system = nullptr;
            FMOD::System_Create(&system);
            bool failed = system->init(100, FMOD_INIT_NORMAL, nullptr) == FMOD_ERR_OUTPUT_INIT;
            FMOD::Sound* sound = nullptr;
            failed = failed && system->createStream("x.mp3", FMOD_CREATESTREAM, nullptr, &sound) != FMOD_OK;
            system->release();
            std::exit(failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}
