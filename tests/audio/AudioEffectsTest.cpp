// The two sound effects, played by their events where they happen.

#include "AudioFixture.h"
#include "core/EventNames.h"
#include "core/PositionEventData.h"

namespace {

// Sends effects through the event manager instead of calling the audio module, so these tests also
// cover its subscription and its reading of the payload.
class AudioEffects : public AudioFixture
{
protected:
    // Triggers the event, with a payload at position when one is given, and returns the next 0.1 s mixed.
    std::vector<float> Trigger(EventType type, const Vector3* position)
    {
        Event e(type, position ? new PositionEventData(*position) : nullptr, 0);
        EventManager::Instance()->Trigger(&e);
        e.DeleteData();
        return Frames(5);
    }
};

TEST_F(AudioEffects, EventsPlayAtTheirPositionOnlyWithPayloadAndSoundOn)
{
    ASSERT_TRUE(audio->Init());
    const Vector3 left(-5.0f, 0.0f, 0.0f);
    struct Case { EventType type; const Vector3* position; bool soundOn; bool heard; } cases[] = {
        { Events::Collision, &left, true, true },
        { Events::Fireworks, &left, true, true },
        { Events::Collision, nullptr, true, false },
        { Events::Collision, &left, false, false },
        { Events::Fireworks, &left, false, false },
    };
    for (const Case& c : cases) {
        ui.soundOn = c.soundOn;
        std::vector<float> mixed = Trigger(c.type, c.position);
        // The fixture's tones last 0.3 s; these 0.4 s on top of the 0.1 s measured let one run
        // out, so the next case starts in silence.
        Frames(20);
        if (c.heard) {
            EXPECT_GT(Rms(mixed, 0), 0.02);
            EXPECT_GT(Rms(mixed, 0), 1.5 * Rms(mixed, 1)) << "left of the listener sounds left";
        } else {
            // Neither loudness can be negative, so a zero sum means both channels are silent.
            EXPECT_EQ(Rms(mixed, 0) + Rms(mixed, 1), 0.0);
        }
    }
}

TEST_F(AudioEffects, FarEffectIsQuieterAndTwoInOneFrameOverlap)
{
    ASSERT_TRUE(audio->Init());
    // Starts all plays before any mixing, so they overlap from the same moment, then lets them
    // fade out before the next measurement.
    auto loudness = [&](Vector3 at, int plays) {
        for (int i = 0; i < plays; ++i)
            EXPECT_TRUE(audio->PlaySound(Events::Collision.Value(), &at));
        std::vector<float> mixed = Frames(5);
        Frames(20);
        return Rms(mixed, 0) + Rms(mixed, 1);
    };
    const double near = loudness(Vector3(0.0f, 0.0f, 2.0f), 1);
    // With the roll-off clamped between 2 and 50, distance 80 counts as 50 and gives 2 / 50 =
    // 0.04, below the 0.1 allowed.
    EXPECT_LT(loudness(Vector3(0.0f, 0.0f, 80.0f), 1), near * 0.1);
    // Two equal tones in step add up to about twice the loudness.
    EXPECT_GT(loudness(Vector3(0.0f, 0.0f, 2.0f), 2), near * 1.5);
}

TEST_F(AudioEffects, EffectsFollowTheListenerWithAnEmptyPlaylist)
{
    ASSERT_TRUE(audio->Init());
    const Vector3 at(0.0f, 0.0f, 0.0f), camera(10.0f, 0.0f, 0.0f);
    audio->Update(&camera);
    ASSERT_TRUE(audio->PlaySound(Events::Collision.Value(), &at));
    // The camera has to be passed here too, since each frame updates the listener and the default
    // would put it back at the origin, on top of the effect.
    std::vector<float> mixed = Frames(5, camera);
    EXPECT_GT(Rms(mixed, 0), 1.5 * Rms(mixed, 1)) << "the effect lies left of a listener moved right";
}

TEST_F(AudioEffects, LoadingRules)
{
    // The switch must be off before Init, because that is when the effects would be loaded.
    ui.soundOn = false;
    ASSERT_TRUE(audio->Init());
    const Vector3 at(0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(audio->PlaySound(Events::Collision.Value(), &at)) << "sound off at start loads nothing";
    ui.soundOn = true;
    Event e(Events::Collision, new PositionEventData(at), 0);
    EventManager::Instance()->Trigger(&e);
    e.DeleteData();
    EXPECT_EQ(Rms(Frames(5), 0), 0.0) << "switching sound on later loads nothing";

    // A failed load leaves the id free: 7 cannot be played yet, but the next load can still claim
    // it.
    EXPECT_FALSE(audio->LoadSound("missing.wav", 7));
    EXPECT_FALSE(audio->PlaySound(7, &at));
    EXPECT_TRUE(audio->LoadSound("bigboom2.wav", 7));
    // The file name no longer matters once the id is taken, so even a missing file reports success
    // and 7 goes on playing the first effect.
    EXPECT_TRUE(audio->LoadSound("missing.wav", 7)) << "an id already loaded keeps its effect";
    EXPECT_TRUE(audio->PlaySound(7, &at));
}

}
