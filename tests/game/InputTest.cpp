/*
 * Drives Input with made-up window messages and checks the events, camera moves and interface
 * calls that result. Pointer events wait in the EventManager's queue until a Tick, while troop and
 * bully commands come out only after TurnManager has run turns as well, which Dispatch takes care
 * of. The recorders append what is dispatched to one list in the fixture, and Of picks one event
 * type out of it. Camera and interface effects happen during the message itself and can be checked
 * without a Tick. The singletons are shared state, so the fixture sets them up before a test and
 * deletes them after it.
 */
#include "game/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Callback.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/BullyCommandData.h"
#include "game/PositionEventData.h"
#include "game/SendTroopData.h"
#include "net/TurnManager.h"
#include "scene/Graphics.h"
#include "scene/Terrain.h"
#include "tests/net/NetTestSupport.h"
#include "tests/scene/SceneTestSupport.h"
#include "win32/WinInput.h"
#include "win32/WinMessages.h"

namespace {

// A heads-up button at (0..100, 0..50) and a minimap at (800..928, 600..728) whose pixel offsets are the cell.
class FakeUi : public InputLink
{
public:
    FakeUi() { InputLink::Set(this); }
    ~FakeUi() override { InputLink::Set(nullptr); }

    // There is no lower bound, so points left of or above the window can count as the button too.
    // The edge scroll cases therefore keep x at 100 or more, or y at 50 or more.
    bool ShowHelpAt(float x, float y) override { return x < 100.0f && y < 50.0f; }
    bool MinimapHitTest(float x, float y, int* column, int* row, bool centre) override
    {
        // The upper bounds are exclusive, so unshifted hits give columns and rows 0 to 127, the
        // same range as the fixture's 128-cell terrain. A miss leaves the outputs and lastCentre
        // as they were.
        if (x < 800.0f || y < 600.0f || x >= 928.0f || y >= 728.0f)
            return false;
        *column = int(x) - 800 + minimapShift;
        *row = int(y) - 600;
        lastCentre = centre;
        return true;
    }
    bool MusicOn() override { return musicOn; }
    void SetEdgeScroll(bool on) override { edgeScroll = on; }
    SIZE BackBufferSize() override { return { 1024, 768 }; }
    bool SelectedTrack(std::wstring* name) override
    {
        // The combo box and the jukebox list are kept apart so that a test can have tracks but no
        // selectable item, or the reverse.
        if (comboItems.empty())
            return false;
        *name = selected;
        return true;
    }
    void SelectTrack(const std::wstring& name) override { selected = name; }
    std::vector<std::wstring> TrackNames() override { return tracks; }

    bool musicOn = true;
    bool edgeScroll = false;
    bool lastCentre = false;
    int minimapShift = 0;   // moves the minimap's cells so that a click can map outside the grid
    std::vector<std::wstring> comboItems, tracks;
    std::wstring selected;
};

// What one dispatched event carried.
struct Seen {
    // Fields that an event's data does not carry stay zero. Pointer events fill position, while x
    // and y hold the cell of a bully command.
    u32 type = 0, value = 0;
    Vector3 position;
    u32 playerId = 0;
    s32 kind = 0, x = 0, y = 0;
};

class Recorder : public IEventHandler
{
public:
    // Each cast yields null when the data is of another type or absent, so one recorder class
    // serves all the event types.
    bool HandleEvent(Event* e) override
    {
        Seen seen;
        seen.type = e->GetType();
        seen.value = e->GetValue();
        if (const PositionEventData* p = dynamic_cast<const PositionEventData*>(e->GetData()))
            seen.position = p->m_position;
        if (const SendTroopData* troop = dynamic_cast<const SendTroopData*>(e->GetData())) {
            seen.playerId = troop->playerId;
            seen.kind = troop->troopKind;
        }
        if (const BullyCommandData* bully = dynamic_cast<const BullyCommandData*>(e->GetData())) {
            seen.playerId = bully->playerId;
            seen.kind = bully->bullyKind;
            seen.x = bully->x;
            seen.y = bully->y;
        }
        events->push_back(seen);
        return false;
    }

    // Points at the fixture's list and must be set before the first event arrives, because
    // HandleEvent uses it unchecked.
    std::vector<Seen>* events = nullptr;
};

// Packs a mouse position as Windows does, x in the low word and y in the high word. The u16 step
// stops the sign bits of a negative x from spilling into y: Point(-3, 400) gives 0x0190FFFD.
LPARAM Point(int x, int y)
{
    return LPARAM(u32(u16(s16(x))) | (u32(u16(s16(y))) << 16));
}

// The rotation goes in the high word and the key flags in the low word stay zero: -240 becomes
// 0xFF100000.
WPARAM Wheel(int rotation)
{
    return WPARAM(u32(u16(s16(rotation))) << 16);
}

// The third column of the view matrix's rotation part is the look direction in world space, so its
// y is the sine of the camera's pitch.
D3DXVECTOR3 LookOf(const Camera& camera)
{
    const D3DXMATRIX& v = camera.GetViewMatrix();
    return D3DXVECTOR3(v._13, v._23, v._33);
}

}

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildProjection();
        // A fatal failure here skips the test body but not TearDown, which therefore can't assume
        // that the singletons exist.
        ASSERT_TRUE(OpenSceneArchive());
        Terrain::Instance()->nCellsPerSide = 128;
        Terrain::Instance()->fCellSize = 1.0f;
        Camera& camera = Graphics::Instance()->GetCamera();
        camera.SetStartView();
        camera.Update();
        TurnManager::Instance();
        // All recorders share one list, so it keeps the order of dispatch across the event types.
        for (EventType type : { Events::Picker, Events::Move, Events::OverCell, Events::SendTroop, Events::MoveBully,
                                Events::TurnDone, Events::NextTrack, Events::PrevTrack }) {
            Recorder* recorder = new Recorder;
            recorder->events = &seen;
            EventManager::Instance()->RegisterHandler(type, recorder);
        }
        input = Input::Instance();
    }

    void TearDown() override
    {
        // Key states are not part of the singletons deleted below. A key left held, such as the
        // arrow key in the camera test, would otherwise move the camera in the next test.
        ReleaseAllVirtualKeys();
        DeleteIfThere<App>();
        DeleteIfThere<Input>();
        DeleteIfThere<TurnManager>();
        DeleteIfThere<EventManager>();
        DeleteIfThere<Graphics>();
        DeleteIfThere<Terrain>();
        DeleteIfThere<ResourceArchive>();
    }

    // Asks Exists first, since Instance makes the object when there is none.
    template <class T>
    static void DeleteIfThere()
    {
        if (T::Exists())
            delete T::Instance();
    }

    // The application carries the pause flag; made here it finds no archive in the test folder, says so on
    // the error stream and opens nothing.
    void SetPaused(bool paused) { App::Instance()->m_paused = paused; }

    void Send(UINT message, WPARAM wParam, LPARAM lParam) { input->HandleMessage(nullptr, message, wParam, lParam); }
    void Key(int virtualKey) { Send(WM_KEYDOWN, WPARAM(virtualKey), 1); }

    // Dispatches what is queued; with turns, also runs that many turns and their commands.
    void Dispatch(int turns = 0)
    {
        EventManager::Instance()->Tick(1e9f);
        // Makes more passes than the turns asked for, to leave room for commands that wait for a
        // later turn: Dispatch(3) makes 8, and Dispatch() still makes 2. The Tick in each pass
        // delivers what that update released.
        for (int i = 0; i < 2 * turns + 2; ++i) {
            TurnManager::Instance()->Update(TurnManager::kTurnLength);
            EventManager::Instance()->Tick(1e9f);
        }
    }

    // Returns a copy, so a test must call it again after a further Tick to see new events.
    std::vector<Seen> Of(EventType type) const
    {
        std::vector<Seen> found;
        for (const Seen& s : seen)
            if (s.type == type.Value())
                found.push_back(s);
        return found;
    }

    Camera& GetCamera() { return Graphics::Instance()->GetCamera(); }

    // As a member it is built before SetUp makes the Input and destroyed after TearDown deletes
    // it, so the link is in place for the Input's whole life.
    FakeUi ui;
    Input* input = nullptr;
    // Grows over the whole test unless cleared, so later counts include earlier events.
    std::vector<Seen> seen;
};

TEST_F(InputTest, TroopKeysSendTheirGraderThroughTheTurns)
{
    Key('J');
    Key('K');
    Key('L');
    // Space is no troop key: four keys go in and three troops must come out.
    Key(VK_SPACE);
    EXPECT_TRUE(Of(Events::SendTroop).empty()) << "commands wait for their turn";
    Dispatch(3);
    const std::vector<Seen> troops = Of(Events::SendTroop);
    ASSERT_EQ(troops.size(), 3u);
    const s32 kinds[] = { 33, 37, 41 };
    for (size_t i = 0; i < troops.size(); ++i) {
        EXPECT_EQ(troops[i].kind, kinds[i]);
        EXPECT_EQ(troops[i].playerId, 5000u);
    }
}

TEST_F(InputTest, EveryRepeatedKeyDownSendsATroop)
{
    Send(WM_KEYDOWN, 'J', 1);
    // KF_REPEAT shifted by 16 is bit 30, which says the key was already down; the low word is a
    // repeat count of 1. The key-up and character messages below must add no troop.
    Send(WM_KEYDOWN, 'J', LPARAM(KF_REPEAT) << 16 | 1);
    Send(WM_KEYDOWN, 'J', LPARAM(KF_REPEAT) << 16 | 1);
    Send(WM_KEYUP, 'J', 1);
    Send(WM_CHAR, 'j', 1);
    Dispatch(3);
    EXPECT_EQ(Of(Events::SendTroop).size(), 3u);
}

TEST_F(InputTest, PausedOrOffTheKeysSendNothing)
{
    SetPaused(true);
    Key('J');
    Key(VK_NUMPAD0);
    Send(WM_LBUTTONDOWN, 0, Point(500, 400));
    Send(WM_RBUTTONDOWN, 0, Point(500, 400));
    // The pause is lifted before the input is switched off, so that the second half tests the
    // switch alone.
    SetPaused(false);
    input->ToggleEnabled();
    Key('K');
    // x = 5 lies in the edge zone and would set the scroll flag if the move were handled.
    Send(WM_MOUSEMOVE, 0, Point(5, 400));
    // Switched on again before dispatching, which shows that the ignored input was dropped and not
    // merely held back.
    input->ToggleEnabled();
    Dispatch(3);
    EXPECT_TRUE(Of(Events::SendTroop).empty());
    EXPECT_TRUE(Of(Events::Picker).empty());
    EXPECT_TRUE(Of(Events::Move).empty());
    EXPECT_TRUE(Of(Events::OverCell).empty());
    EXPECT_FALSE(ui.edgeScroll);
}

TEST_F(InputTest, EndTurnKeyEndsEachTurnOnceAndLeavesTheNetworkAlone)
{
    const u32 turn = TurnManager::Instance()->GetCurrentTurn();
    // Two presses within one turn must give a single TurnDone that carries that turn's number.
    Key(VK_NUMPAD0);
    Key(VK_NUMPAD0);
    EXPECT_EQ(EventManager::Instance()->GetNetworkQueue().Size(), 0u) << "a single-player game has no network";
    EventManager::Instance()->Tick(1e9f);
    std::vector<Seen> ends = Of(Events::TurnDone);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].value, turn);

    TurnManager::Instance()->Update(0.0f);   // runs the ended turn
    ASSERT_EQ(TurnManager::Instance()->GetCurrentTurn(), turn + 1);
    Key(VK_NUMPAD0);
    EventManager::Instance()->Tick(1e9f);
    ends = Of(Events::TurnDone);
    ASSERT_EQ(ends.size(), 2u) << "a new turn may be ended again";
    EXPECT_EQ(ends[1].value, turn + 1);
}

// In a network game only the host's turn clock ends turns: a key press on any machine would run a turn that
// the others never see.
TEST_F(InputTest, EndTurnKeyDoesNothingInANetworkGame)
{
    for (bool host : { true, false }) {
        SCOPED_TRACE(host ? "host" : "client");
        seen.clear();
        // Both roles run in one test, so the list is cleared first and the state without a network
        // is restored at the end of each pass.
        NetworkTestAccess::Become(host, true);
        Key(VK_NUMPAD0);
        EXPECT_EQ(EventManager::Instance()->GetNetworkQueue().Size(), 0u);
        EventManager::Instance()->Tick(1e9f);
        EXPECT_TRUE(Of(Events::TurnDone).empty());
        NetworkTestAccess::Become(false, false);
    }
}

TEST_F(InputTest, ClicksAndMovesQueueTheirPointerEvents)
{
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(500, 400));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, Point(510, 410));
    Send(WM_MOUSEMOVE, 0, Point(520, 420));
    // The middle button must queue nothing and leave the stored mouse position at the last move,
    // 520, 420.
    Send(WM_MBUTTONDOWN, 0, Point(530, 430));
    EventManager::Instance()->Tick(1e9f);
    ASSERT_EQ(seen.size(), 3u);
    const struct { EventType type; float x, y; } expected[] = {
        { Events::Picker, 500, 400 }, { Events::Move, 510, 410 }, { Events::OverCell, 520, 420 },
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].type, expected[i].type.Value()) << i;
        EXPECT_EQ(seen[i].position.x, expected[i].x) << i;
        EXPECT_EQ(seen[i].position.y, expected[i].y) << i;
        EXPECT_EQ(seen[i].position.z, 1.0f) << i;
    }
    EXPECT_EQ(input->GetMouseX(), 520.0f);
    EXPECT_EQ(input->GetMouseY(), 420.0f);
}

TEST_F(InputTest, ClicksOnAHeadsUpButtonStayInTheInterface)
{
    const D3DXVECTOR3 eye = GetCamera().GetPosition();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 20));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, Point(20, 20));
    // This point is within ten pixels of the left edge as well as over the button, and the button
    // must win.
    Send(WM_MOUSEMOVE, 0, Point(5, 20));
    EventManager::Instance()->Tick(1e9f);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(GetCamera().GetPosition(), eye);
    EXPECT_FALSE(ui.edgeScroll) << "the move over a button is not a world move";
}

TEST_F(InputTest, MinimapClickAndDragMoveTheCamera)
{
    const Terrain* terrain = Terrain::Instance();
    // x = 840 is minimap column 40, so the camera jumps to the centre of cell 40 at once, without
    // a Tick.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(800 + 40, 600 + 30));
    EXPECT_TRUE(ui.lastCentre);
    EXPECT_TRUE(input->IsDragging());
    EXPECT_EQ(GetCamera().GetPosition().x, terrain->CellCenter(40));
    Send(WM_MOUSEMOVE, MK_LBUTTON, Point(800 + 60, 600 + 30));
    EXPECT_EQ(GetCamera().GetPosition().x, terrain->CellCenter(60));
    Send(WM_LBUTTONUP, 0, Point(0, 0));   // a release anywhere ends the drag
    EXPECT_FALSE(input->IsDragging());
    Send(WM_MOUSEMOVE, 0, Point(800 + 80, 600 + 30));
    EXPECT_EQ(GetCamera().GetPosition().x, terrain->CellCenter(60));
    EventManager::Instance()->Tick(1e9f);
    // Of the two moves only the one after the release may arrive, so the count of 1 also shows
    // that the dragged move queued no event.
    EXPECT_EQ(Of(Events::OverCell).size(), 1u) << "an undragged move over the minimap is a world move";
    EXPECT_TRUE(Of(Events::Picker).empty());
}

TEST_F(InputTest, MinimapRightClickMovesTheBullyToTheFlippedRow)
{
    Send(WM_RBUTTONDOWN, MK_RBUTTON, Point(800 + 12, 600 + 20));
    EXPECT_FALSE(ui.lastCentre);
    ui.minimapShift = 120;   // column 12 + 120 lies beyond the 128 columns
    Send(WM_RBUTTONDOWN, MK_RBUTTON, Point(800 + 12, 600 + 20));
    Dispatch(3);
    const std::vector<Seen> moves = Of(Events::MoveBully);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 12);
    // Minimap rows run opposite to the grid's: pixel row 20 becomes cell row 127 - 20 = 107. The
    // shifted click gives column 132 and must be dropped, hence the single command.
    EXPECT_EQ(moves[0].y, 127 - 20);
    EXPECT_EQ(moves[0].kind, 29);
    EXPECT_EQ(moves[0].playerId, 5000u);
    EXPECT_TRUE(Of(Events::Move).empty());
}

TEST_F(InputTest, EdgeScrollFlagFollowsTheMouse)
{
    // The zone is ten pixels wide on each side of the 1024 by 768 back buffer: x below 10 or above
    // 1014, y below 10 or above 758. The cases alternate so that the flag is seen both set and
    // cleared.
    const struct { int x, y; bool edge; } cases[] = {
        { 5, 400, true }, { 10, 400, false }, { 1014, 400, false }, { 1015, 400, true },
        { 500, 9, true }, { 500, 759, true }, { 500, 758, false }, { -3, 400, true },
    };
    for (const auto& c : cases) {
        Send(WM_MOUSEMOVE, 0, Point(c.x, c.y));
        EXPECT_EQ(ui.edgeScroll, c.edge) << c.x << ", " << c.y;
    }
    EXPECT_EQ(input->MousePosition().x, -3) << "a captured mouse left of the window is negative";
}

TEST_F(InputTest, WheelTiltsByFiveDegreesPerNotch)
{
    // A notch is 120 units, so -240 is two notches or -10 degrees, and half a notch must not tilt
    // at all.
    const struct { int rotation; float degrees; } cases[] = { { -240, -10.0f }, { 120, 5.0f }, { 60, 0.0f } };
    for (const auto& c : cases) {
        // Each case starts from the same view, or the tilts would add up.
        GetCamera().Reset();
        GetCamera().SetStartView();
        const D3DXVECTOR3 before = LookOf(GetCamera());
        Send(WM_MOUSEWHEEL, Wheel(c.rotation), Point(500, 400));
        // The arcsine of the look's y gives the pitch in radians. The clamp keeps a value rounded
        // slightly past 1 from turning into NaN.
        const D3DXVECTOR3 after = LookOf(GetCamera());
        // A positive angle about the right axis lowers the look: the wheel turned up raises it.
        const float raised = std::asin(std::max(-1.0f, std::min(1.0f, after.y))) -
                             std::asin(std::max(-1.0f, std::min(1.0f, before.y)));
        EXPECT_NEAR(raised * 180.0f / 3.14159265f, c.degrees, 0.05f) << c.rotation;
        EXPECT_EQ(GetCamera().m_rotateStep, 0.5f) << "speeds reset after the tilt";
    }
}

TEST_F(InputTest, HeldArrowKeysMoveTheCameraEveryFrame)
{
    const D3DXVECTOR3 start = GetCamera().GetPosition();
    input->Update();
    EXPECT_EQ(GetCamera().GetPosition(), start) << "no key held";
    // Sets the key's state without a message, since Update polls held keys. The key stays down for
    // the rest of the test, so the last check shows that switching the input off stops the
    // movement.
    SetVirtualKeyDown(VK_UP, true);
    input->Update();
    const D3DXVECTOR3 once = GetCamera().GetPosition();
    EXPECT_NE(once, start);
    input->Update();
    EXPECT_NE(GetCamera().GetPosition(), once);
    const D3DXVECTOR3 twice = GetCamera().GetPosition();
    input->ToggleEnabled();
    input->Update();
    EXPECT_EQ(GetCamera().GetPosition(), twice) << "off";
}

TEST_F(InputTest, TrackKeysStepThroughTheJukeboxAndWrap)
{
    ui.tracks = { L"a.mp3", L"b.mp3", L"c.mp3" };
    ui.comboItems = ui.tracks;
    // VK_PRIOR steps forward and VK_NEXT back, both wrapping at the ends. A selection that is not
    // in the list starts at the first track going forward and at the last going back.
    const struct { std::wstring selected; int key; std::wstring chosen; } cases[] = {
        { L"a.mp3", VK_PRIOR, L"b.mp3" }, { L"c.mp3", VK_PRIOR, L"a.mp3" }, { L"a.mp3", VK_NEXT, L"c.mp3" },
        { L"b.mp3", VK_NEXT, L"a.mp3" }, { L"gone", VK_NEXT, L"c.mp3" }, { L"gone", VK_PRIOR, L"a.mp3" },
    };
    SetPaused(true);   // the music keys act while paused
    for (const auto& c : cases) {
        ui.selected = c.selected;
        Key(c.key);
        EXPECT_EQ(ui.selected, c.chosen);
    }
    EventManager::Instance()->Tick(1e9f);
    EXPECT_EQ(Of(Events::NextTrack).size(), 3u);
    EXPECT_EQ(Of(Events::PrevTrack).size(), 3u);
}

TEST_F(InputTest, TrackKeysDoNothingWithoutTracksOrMusic)
{
    // Each key press below fails just one condition: no combo box item, then music off, then no
    // tracks. The others are restored in between, so that each is tested alone.
    ui.tracks = { L"a.mp3" };
    ui.selected = L"a.mp3";
    Key(VK_PRIOR);   // the combo box holds no item
    ui.comboItems = ui.tracks;
    ui.musicOn = false;
    Key(VK_NEXT);
    ui.musicOn = true;
    ui.tracks.clear();   // the jukebox lost its tracks
    Key(VK_PRIOR);
    EventManager::Instance()->Tick(1e9f);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ui.selected, L"a.mp3");
}

TEST_F(InputTest, ViewportComesFromTheDevice)
{
    Input fresh;
    EXPECT_EQ(fresh.GetViewport().Width, 0u);
    // A null device must be accepted and leave the viewport empty.
    fresh.ResetViewport(nullptr);
    EXPECT_EQ(fresh.GetViewport().Width, 0u);
}

TEST_F(InputTest, InputIsTheCameraLinkWhileItLives)
{
    EXPECT_EQ(CameraLink::Get(), input);
    Send(WM_MOUSEMOVE, 0, Point(300, 200));
    EXPECT_EQ(CameraLink::Get()->MousePosition().x, 300);
    EXPECT_EQ(CameraLink::Get()->MousePosition().y, 200);
    delete Input::Instance();
    // Checked before the next Input is made, because a new one becomes the camera link again.
    EXPECT_NE(CameraLink::Get(), static_cast<CameraLink*>(input));
    input = Input::Instance();
}
