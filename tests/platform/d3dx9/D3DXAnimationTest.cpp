// The animation controller driven the way scene objects drive it: cross-fades keyed on the controller's clock,
// sets played once with a keyed disable at their end, then back to set 0. Loaded without a device.

#include "d3dx9/D3DXFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Body walks 10 units along x in 1 s ("Walk", set 0); "Jump" (set 1, 2 s) holds Body at y = 5 and turns Arm,
// which has rotation keys only, a quarter turn about y (stored w, x, y, z). Arm rests at (1, 2, 3).
const char kTwoFrames[] = R"(xof 0303txt 0032
Frame Body {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
 Frame Arm { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,2,3,1;; } }
}
AnimTicksPerSecond { 100; }
AnimationSet Walk {
 Animation { {Body} AnimationKey { 2; 2; 0;3;0,0,0;;, 100;3;10,0,0;;; } }
}
AnimationSet Jump {
 Animation { {Body} AnimationKey { 2; 2; 0;3;0,5,0;;, 200;3;0,5,0;;; } }
 Animation { {Arm} AnimationKey { 0; 2; 0;4;0.70710678,0,0.70710678,0;;, 200;4;0.70710678,0,0.70710678,0;;; } }
}
)";

// Owns the frames that the loader creates. Names are copied with strdup, so DestroyFrame pairs
// them with free and the frame itself with delete. The X texts here hold no meshes, so the mesh
// methods are only stubs.
class Allocator : public ID3DXAllocateHierarchy
{
public:
    HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* frame) override
    {
        *frame = new D3DXFRAME{};
        (*frame)->Name = name ? strdup(name) : nullptr;
        return S_OK;
    }
    HRESULT CreateMeshContainer(LPCSTR, const D3DXMESHDATA*, const D3DXMATERIAL*, const D3DXEFFECTINSTANCE*, DWORD,
                                const DWORD*, LPD3DXSKININFO, LPD3DXMESHCONTAINER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT DestroyFrame(LPD3DXFRAME frame) override
    {
        free(frame->Name);
        delete frame;
        return S_OK;
    }
    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER) override { return S_OK; }
};

// The scene object's way of playing sets on two tracks, with its own copy of the controller's clock.
struct Player {
    // Not released by Player: each test releases the controller it passed in.
    ID3DXAnimationController* controller;
    // The track that plays the current set. Play puts the next set on the other one, so the first
    // Play uses track 1.
    UINT track = 0;
    // Must equal the controller's clock, because Play keys its events at times computed from it.
    double time = 0.0;
    bool looping = true;
    // Clock time at which the current set completes one period; Animate reads it only when the set
    // is not looping.
    double end = 0.0;

    // Starts a set on the idle track and makes that track current. A looping set fades in while
    // the old one fades out; a set played once replaces the old one at once and is keyed to stop
    // after one period. A failed ASSERT_EQ leaves only this method, before track, looping and end
    // change.
    void Play(UINT set, float transition, bool loop)
    {
        // Keeps the fade's length above zero, so an immediate switch can use the same keyed events
        // as a fade.
        if (transition <= 0.0f)
            transition = 0.000001f;
        UINT next = 1 - track;
        ID3DXAnimationSet* animationSet = nullptr;
        ASSERT_EQ(controller->GetAnimationSet(set, &animationSet), S_OK);
        controller->SetTrackAnimationSet(next, animationSet);
        // Events left from an earlier Play would otherwise still fire, for instance a keyed
        // disable stopping the set that starts now.
        controller->UnkeyAllTrackEvents(track);
        controller->UnkeyAllTrackEvents(next);
        if (loop) {
            // The old track has to stay enabled until the fade ends, or it would drop out of the
            // blend at once.
            controller->KeyTrackEnable(track, FALSE, time + transition);
            controller->KeyTrackWeight(track, 0.0f, time, transition, D3DXTRANSITION_LINEAR);
            controller->SetTrackEnable(next, TRUE);
            controller->KeyTrackWeight(next, 1.0f, time, transition, D3DXTRANSITION_LINEAR);
        } else {
            controller->SetTrackEnable(track, FALSE);
            controller->SetTrackWeight(track, 0.0f);
            controller->SetTrackEnable(next, TRUE);
            controller->SetTrackWeight(next, 1.0f);
            // The track may have played before, so a set played once is rewound; otherwise it
            // would not run its whole period before the disable keyed below.
            controller->SetTrackPosition(next, 0.0);
            // The event is on the global clock, so it meets the end of the set only while the
            // track's speed is 1, as Clone sets it.
            controller->KeyTrackEnable(next, FALSE, time + animationSet->GetPeriod());
        }
        looping = loop;
        track = next;
        end = time + animationSet->GetPeriod();
        // Gives back the reference from GetAnimationSet, after the last use of the period.
        animationSet->Release();
    }

    // Advances the controller and the copied clock by the same step, then returns to set 0 with a
    // half-second fade once a set played once is over. Jump started at 0 has its end at 2.0, so
    // four steps of 0.5 trigger the return in the fourth.
    void Animate(double dt)
    {
        controller->AdvanceTime(dt, nullptr);
        time += dt;
        if (!looping && time >= end)
            Play(0, 0.5f, true);
    }

    D3DXTRACK_DESC Track(UINT t) const
    {
        D3DXTRACK_DESC desc;
        controller->GetTrackDesc(t, &desc);
        return desc;
    }
};

class D3DXAnimation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The size leaves out the literal's terminating zero.
        ASSERT_EQ(D3DXLoadMeshHierarchyFromXInMemory(kTwoFrames, DWORD(sizeof kTwoFrames - 1), D3DXMESH_MANAGED,
                                                     nullptr, &allocator, nullptr, &root, &model),
                  S_OK);
        ASSERT_NE(model, nullptr);
        // Tracks on the model start disabled, so none plays unless it is enabled later.
        for (UINT t = 0; t < model->GetMaxNumTracks(); ++t)
            model->SetTrackEnable(t, FALSE);
        body = root;
        arm = root->pFrameFirstChild;
    }

    void TearDown() override
    {
        // The controller goes first, since its outputs point into the matrices of the frames
        // destroyed next.
        model->Release();
        D3DXFrameDestroy(root, &allocator);
    }

    // A clone bound to its own copy of the two frames, as each scene object has.
    ID3DXAnimationController* Clone(D3DXFRAME* copies)
    {
        ID3DXAnimationController* clone = nullptr;
        EXPECT_EQ(model->CloneAnimationController(model->GetMaxNumAnimationOutputs(), model->GetMaxNumAnimationSets(),
                                                  model->GetMaxNumTracks(), model->GetMaxNumEvents(), &clone),
                  S_OK);
        // A shallow copy: the names still belong to the fixture's frames, so the copies must not
        // be destroyed through the allocator or used after TearDown.
        copies[0] = *body;
        copies[1] = *arm;
        // Without this link the registration below would walk on to the model's own Arm and bind
        // the clone's output to it.
        copies[0].pFrameFirstChild = &copies[1];
        EXPECT_EQ(D3DXFrameRegisterNamedMatrices(&copies[0], clone), S_OK);
        // At speed 1 a track's position moves in step with the clock from which Player computes
        // its event times.
        clone->SetTrackSpeed(0, 1.0f);
        clone->SetTrackSpeed(1, 1.0f);
        return clone;
    }

    Allocator allocator;
    LPD3DXFRAME root = nullptr;
    LPD3DXFRAME body = nullptr;
    LPD3DXFRAME arm = nullptr;
    ID3DXAnimationController* model = nullptr;
};

// Row-vector matrices keep the translation in their fourth row.
D3DXVECTOR3 Translation(const D3DXFRAME& frame)
{
    return D3DXVECTOR3(frame.TransformationMatrix._41, frame.TransformationMatrix._42, frame.TransformationMatrix._43);
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Periods are the last key's tick divided by the tick rate: 100 / 100 is 1 s for Walk and 200 /
// 100 is 2 s for Jump.
TEST_F(D3DXAnimation, SetsInFileOrderWithTheirPeriods)
{
    struct Case { UINT index; const char* name; double period; } cases[] = { { 0, "Walk", 1.0 }, { 1, "Jump", 2.0 } };
    ASSERT_EQ(model->GetNumAnimationSets(), 2u);
    for (const Case& c : cases) {
        ID3DXAnimationSet* set = nullptr;
        ASSERT_EQ(model->GetAnimationSet(c.index, &set), S_OK);
        EXPECT_STREQ(set->GetName(), c.name);
        EXPECT_DOUBLE_EQ(set->GetPeriod(), c.period) << c.name;
        ID3DXAnimationSet* byName = nullptr;
        ASSERT_EQ(model->GetAnimationSetByName(c.name, &byName), S_OK);
        // Both lookups must give the same object, yet each adds a reference, hence the two
        // releases.
        EXPECT_EQ(byName, set);
        byName->Release();
        set->Release();
    }
    EXPECT_GE(model->GetMaxNumTracks(), 2u);
    EXPECT_GE(model->GetMaxNumEvents(), 8u);
    // Body and Arm: Body counts once although both sets animate it.
    EXPECT_EQ(model->GetMaxNumAnimationOutputs(), 2u);
}

// The text has no AnimTicksPerSecond, so its last key at tick 9600 lies at 9600 / 4800 = 2 s.
TEST_F(D3DXAnimation, TickRateDefaultsTo4800)
{
    const char text[] = "xof 0303txt 0032\nFrame A { }\n"
                        "AnimationSet S { Animation { {A} AnimationKey { 2; 2; 0;3;0,0,0;;, 9600;3;1,0,0;;; } } }";
    LPD3DXFRAME frames = nullptr;
    ID3DXAnimationController* controller = nullptr;
    ASSERT_EQ(D3DXLoadMeshHierarchyFromXInMemory(text, DWORD(sizeof text - 1), 0, nullptr, &allocator, nullptr,
                                                 &frames, &controller),
              S_OK);
    ID3DXAnimationSet* set = nullptr;
    controller->GetAnimationSet(0, &set);
    EXPECT_DOUBLE_EQ(set->GetPeriod(), 2.0);
    set->Release();
    controller->Release();
    D3DXFrameDestroy(frames, &allocator);
}

TEST_F(D3DXAnimation, AFileWithoutSetsHasNoController)
{
    const char text[] = "xof 0303txt 0032\nFrame A { }";
    LPD3DXFRAME frames = nullptr;
    // Starts non-null, so the null expected below proves that the loader wrote it.
    ID3DXAnimationController* controller = model;
    ASSERT_EQ(D3DXLoadMeshHierarchyFromXInMemory(text, DWORD(sizeof text - 1), 0, nullptr, &allocator, nullptr,
                                                 &frames, &controller),
              S_OK);
    EXPECT_EQ(controller, nullptr);
    D3DXFrameDestroy(frames, &allocator);
}

TEST_F(D3DXAnimation, CrossFadeBlendsHalfWayAndLeavesUnanimatedFramesAlone)
{
    D3DXFRAME frames[2];
    Player player{ Clone(frames) };
    // The fade lasts a microsecond and is long over at 0.25 s, where Walk has moved Body by 10 *
    // 0.25 = 2.5.
    player.Play(0, 0.0f, true);
    player.Animate(0.25);
    ExpectNear(Translation(frames[0]), D3DXVECTOR3(2.5f, 0, 0), "walking");
    ExpectNear(Translation(frames[1]), D3DXVECTOR3(1, 2, 3), "arm keeps its loaded matrix");

    player.Play(1, 1.0f, true);
    player.Animate(0.5);
    // Walk at 0.75 s (x 7.5) and Jump at 0.5 s (y 5), half each.
    ExpectNear(Translation(frames[0]), D3DXVECTOR3(3.75f, 2.5f, 0), "cross-fade midpoint");
    player.Animate(0.5);
    // The clock is at 0.25 + 1.0 = 1.25 s, exactly where the old track's disable was keyed. Walk
    // no longer adds any x.
    EXPECT_FALSE(player.Track(1 - player.track).Enable);
    ExpectNear(Translation(frames[0]), D3DXVECTOR3(0, 5, 0), "fade done");
    player.controller->Release();
}

TEST_F(D3DXAnimation, RotationKeysTurnLikeRotationYAndKeepTheRestTranslation)
{
    D3DXFRAME frames[2];
    Player player{ Clone(frames) };
    player.Play(1, 0.0f, true);
    player.Animate(0.1);
    D3DXMATRIX turn, move, expected;
    D3DXMatrixRotationY(&turn, D3DX_PI / 2);
    D3DXMatrixTranslation(&move, 1, 2, 3);
    // Rotation comes first, then translation, so Arm's rest offset stays (1, 2, 3). In the other
    // order the offset would be turned as well, to (3, 2, -1).
    expected = turn * move;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&frames[1].TransformationMatrix._11)[i], (&expected._11)[i], 1e-5f) << i;
    player.controller->Release();
}

TEST_F(D3DXAnimation, PlayedOnceTheTrackStopsAtItsEndAndSetZeroFadesInAtFullSize)
{
    D3DXFRAME frames[2];
    Player player{ Clone(frames) };
    player.Play(0, 0.0f, true);
    player.Play(1, 0.0f, false);
    // Play has switched twice, from track 0 to 1 and back, so this is track 0.
    const UINT onceTrack = player.track;
    // 120 frames of 1/60 s reach the 2 s period (their sum falls a hair short of 2): the track is disabled in the
    // frame that reaches it, not one later.
    const double frame = 1.0 / 60.0;
    for (int step = 1; step <= 120; ++step) {
        // Stepped by hand instead of through Animate, which could start set 0 by itself and
        // disturb the track being watched.
        player.controller->AdvanceTime(frame, nullptr);
        player.time += frame;
        EXPECT_EQ(player.Track(onceTrack).Enable, step < 120 ? TRUE : FALSE) << "step " << step;
    }
    player.Play(0, 0.5f, true);
    // Fading in alone from weight 0: the pose is set 0's, never scaled down by the weight.
    for (int step = 1; step <= 6; ++step) {
        player.Animate(0.1);
        D3DXTRACK_DESC walking = player.Track(player.track);
        // Walk repeats every second, so the expected x follows from the track's position wrapped
        // to one period, wherever the track started.
        double phase = std::fmod(walking.Position, 1.0);
        // After the first 0.1 s the weight is only about 0.2; a pose multiplied by it would show
        // 0.2 on the diagonal instead of 1.
        EXPECT_NEAR(frames[0].TransformationMatrix._11, 1.0f, 1e-5f) << "step " << step;
        EXPECT_NEAR(frames[0].TransformationMatrix._22, 1.0f, 1e-5f) << "step " << step;
        ExpectNear(Translation(frames[0]), D3DXVECTOR3(float(10.0 * phase), 0, 0), "fade-in step " + std::to_string(step));
    }
    player.controller->Release();
}

// The weight is keyed to fall from 1 to 0 over the first second and the disable is keyed at 1.0.
// At clock 0.6 the weight is 0.4 and the track still runs, though at speed 2 its position is
// already 1.2. With the events removed, both keep their starting values.
TEST_F(D3DXAnimation, EventsRunOnTheGlobalClockAndCanBeCancelled)
{
    ID3DXAnimationSet* walk = nullptr;
    model->GetAnimationSet(0, &walk);
    struct Case { const char* what; float speed; bool unkey; double advance; BOOL enabled; float weight; } cases[] = {
        // At speed 2 the track's own position passes 1.0 long before the clock does.
        { "fast track, clock short of the event", 2.0f, false, 0.6, TRUE, 0.4f },
        { "fast track, clock at the event", 2.0f, false, 1.0, FALSE, 0.0f },
        { "cancelled fade", 1.0f, true, 2.0, TRUE, 1.0f },
    };
    for (const Case& c : cases) {
        ID3DXAnimationController* clone = nullptr;
        ASSERT_EQ(model->CloneAnimationController(2, 2, 2, 8, &clone), S_OK);
        clone->SetTrackAnimationSet(0, walk);
        clone->SetTrackEnable(0, TRUE);
        clone->SetTrackWeight(0, 1.0f);
        clone->SetTrackSpeed(0, c.speed);
        // A zero handle would mean that the event was not keyed.
        ASSERT_NE(clone->KeyTrackWeight(0, 0.0f, 0.0, 1.0, D3DXTRANSITION_LINEAR), 0u);
        ASSERT_NE(clone->KeyTrackEnable(0, FALSE, 1.0), 0u);
        if (c.unkey)
            clone->UnkeyAllTrackEvents(0);
        // The small tolerance prevents an extra sliver of a step when the sum of 0.2s lands just
        // below the target, and the minimum keeps the last step from passing it.
        for (double t = 0.0; t + 1e-9 < c.advance; t += 0.2)
            clone->AdvanceTime(std::min(0.2, c.advance - t), nullptr);
        D3DXTRACK_DESC desc;
        clone->GetTrackDesc(0, &desc);
        EXPECT_EQ(desc.Enable, c.enabled) << c.what;
        EXPECT_NEAR(desc.Weight, c.weight, 1e-5f) << c.what;
        EXPECT_NEAR(clone->GetTime(), c.advance, 1e-9) << c.what;
        clone->Release();
    }
    walk->Release();
}

TEST_F(D3DXAnimation, ClonesKeepTheirOwnClockTracksAndOutputs)
{
    D3DXFRAME first[2], second[2];
    Player a{ Clone(first) }, b{ Clone(second) };
    a.Play(0, 0.0f, true);
    b.Play(0, 0.0f, true);
    a.Animate(0.3);
    b.Animate(0.6);
    // Changes b's tracks without advancing, so its frames still hold the pose from 0.6 s when they
    // are checked below.
    b.Play(1, 0.0f, false);
    ExpectNear(Translation(first[0]), D3DXVECTOR3(3, 0, 0), "first clone");
    ExpectNear(Translation(second[0]), D3DXVECTOR3(6, 0, 0), "second clone");
    EXPECT_NEAR(a.controller->GetTime(), 0.3, 1e-12);
    // All of a's fade events lay within the first microsecond, while b's set played once has its
    // disable still ahead.
    EXPECT_EQ(a.controller->GetNumPendingEvents(), 0u);
    EXPECT_EQ(b.controller->GetNumPendingEvents(), 1u);
    // The model's own frames are not outputs of any clone.
    ExpectNear(Translation(*body), D3DXVECTOR3(0, 0, 0), "model body");

    // A fresh clone has no outputs: advancing it writes nowhere.
    ID3DXAnimationController* bare = nullptr;
    ASSERT_EQ(model->CloneAnimationController(2, 2, 2, 8, &bare), S_OK);
    bare->SetTrackEnable(0, TRUE);
    bare->AdvanceTime(0.5, nullptr);
    ExpectNear(Translation(*body), D3DXVECTOR3(0, 0, 0), "model body after a bare clone ran");
    ExpectNear(Translation(first[0]), D3DXVECTOR3(3, 0, 0), "first clone after a bare clone ran");
    bare->Release();
    a.controller->Release();
    b.controller->Release();
}

}
