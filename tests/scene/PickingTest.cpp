/*
 * Follows a mouse click or move from a window message to the command it ends up as, and checks the
 * cell lines used for walls on their own. The DevicePicking fixture loads a map and hangs one
 * CommandLog on each command type; Deliver pushes a message through the input module, the event
 * queue and enough turns, and the logs append what arrives to one shared list. The tool modes live
 * in the PickerLink singleton, so a test sets them before a click and reads them back after it.
 * Expected cells and points come from the fixture's own projection and ray helpers.
 */
#include "scene/Picker.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/BidiPathfinder.h"
#include "core/BuildTowerData.h"
#include "core/BuildWallData.h"
#include "core/BullyCommandData.h"
#include "game/Input.h"
#include "game/Path.h"
#include "core/PickData.h"
#include "core/PositionEventData.h"
#include "game/WaypointManager.h"
#include "net/TurnManager.h"
#include "scene/Physics.h"
#include "tests/scene/GraphicsFixture.h"
#include "win32/WinMessages.h"

// A line has max(|dx|, |dy|) + 1 cells in order from the first point to the second, so walking
// backwards gives descending cells. From (0,0) to (4,2) the column steps by one and the row gains
// a half each time: at column 1 the row is 0.5 and the cell is (1,1), at column 3 it is 1.5 and
// the cell is (3,2). Equal ends give one cell, and a line with no change in x must still work.
TEST(Picking, CellLineRunsAlongTheMajorAxisWithBothEnds)
{
    const struct { int x0, y0, x, y; CellLine cells; } cases[] = {
        { 0, 0, 4, 2, { { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 2 }, { 4, 2 } } },
        { 0, 0, 2, 4, { { 0, 0 }, { 1, 1 }, { 1, 2 }, { 2, 3 }, { 2, 4 } } },
        { 3, 3, 0, 0, { { 3, 3 }, { 2, 2 }, { 1, 1 }, { 0, 0 } } },
        { 5, 7, 5, 7, { { 5, 7 } } },
        { 2, 1, 2, 4, { { 2, 1 }, { 2, 2 }, { 2, 3 }, { 2, 4 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCellLine(c.x0, c.y0, c.x, c.y), c.cells) << c.x0 << "," << c.y0 << " to " << c.x << "," << c.y;
}

// The two-argument form takes its start from the wall start kept in the shared tool modes, so its
// result depends on state that the first wall click leaves behind. With the start at (0,0) it must
// agree with the four-argument form.
TEST(Picking, CellLineStartsAtTheWallsFirstCell)
{
    ToolModes& modes = PickerLink::Get()->Modes();
    modes.m_wallStartX = 0;
    modes.m_wallStartY = 0;
    EXPECT_EQ(GetCellLine(4, 2), GetCellLine(0, 0, 4, 2));
}

// Two refusals are told apart: an event with no payload at all, then one with a good point but no
// viewport set. Physics is a local object here, so no fixture is needed, and the Input singleton
// is deleted at the end so that none is carried into later tests.
TEST(Picking, ClicksWithoutAPointerOrViewportAreRefused)
{
    Physics physics;
    Event bare(Events::Picker, nullptr, 0);
    EXPECT_FALSE(physics.OnPicker(&bare));
    PositionEventData* mouse = new PositionEventData(Vector3(100, 100, 1));
    Event click(Events::Picker, mouse, 0);
    Ray ray;
    EXPECT_FALSE(physics.MouseRay(&click, &ray)) << "no viewport to measure the point against";
    EXPECT_FALSE(physics.OnPicker(&click));
    // The payload is on the heap and both calls above read it, so it is released only after the
    // last of them.
    click.DeleteData();
    delete Input::Instance();
}

namespace {

// What one dispatched command carried, whatever its payload.
struct Command {
    u32 type = 0;
    u32 playerId = 0;
    s32 kind = 0;
    s32 x = 0, y = 0, x1 = 0, y1 = 0;   // the cell, and a wall's last cell
    float pickX = 0.0f, pickZ = 0.0f;   // a pick's world point
};

// One log is registered for each command type, and all of them write to the same vector, so its
// size counts commands of every registered type together. The pointer has to be set before an
// event is dispatched.
class CommandLog : public IEventHandler
{
public:
    bool HandleEvent(Event* e) override
    {
        Command c;
        c.type = e->GetType();
        const EventData* data = e->GetData();
        // The payload's dynamic type picks the branch. A null payload fails every cast, so such an
        // event is still logged, with its type alone.
        if (const BuildTowerData* tower = dynamic_cast<const BuildTowerData*>(data)) {
            // Assigning a whole Command puts the fields not listed back to zero, so a tower's x1
            // and y1 stay 0.
            c = { c.type, tower->playerId, tower->towerKind, tower->x, tower->y };
        } else if (const BuildWallData* wall = dynamic_cast<const BuildWallData*>(data)) {
            c = { c.type, wall->playerId, wall->wallKind, wall->x0, wall->y0, wall->x1, wall->y1 };
        } else if (const BullyCommandData* bully = dynamic_cast<const BullyCommandData*>(data)) {
            c = { c.type, bully->playerId, bully->bullyKind, bully->x, bully->y };
        } else if (const PickData* pick = dynamic_cast<const PickData*>(data)) {
            // A pick has no cell, so x and y keep their zeros. The payload's second coordinate,
            // named y, is stored as the world z.
            c.playerId = pick->playerId;
            c.pickX = pick->x;
            c.pickZ = pick->y;
        }
        commands->push_back(c);
        return false;
    }

    std::vector<Command>* commands = nullptr;
};

struct Point {
    int x = 0, y = 0;
};

const int kOutlineRadius = 12;   // pixels round a cell centre that hold its outline in the start view

}

// The real map and routes under the camera's start view on a real device. Clicks and moves go the game's way:
// window messages to the input module, its pointer events through the event manager to the pick handler,
// and the commands through the turn manager's turns.
class DevicePicking : public GraphicsFixture
{
protected:
    // The order matters: the base class makes the device that ResetViewport reads, the map is
    // loaded before the routes are built, and the viewport must be set or MouseRay refuses every
    // click. A fatal failure here makes the test framework skip the test body but still run
    // TearDown.
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        ASSERT_TRUE(World::Instance()->LoadMap(2)) << World::Instance()->GetLoadError();
        WaypointManager::Instance()->Build();
        Input::Instance()->ResetViewport(device);
        TurnManager::Instance();
        Physics::Instance()->Init();
        for (EventType type : { Events::BuildTower, Events::BuildWall, Events::MoveBully, Events::SelectWYP,
                                Events::PlaceWYP, Events::SelectTree, Events::PlaceTree }) {
            CommandLog* log = new CommandLog;
            log->commands = &commands;
            EventManager::Instance()->RegisterHandler(type, log);
        }
    }

    // The modes outlive a test because the link is a singleton, so they go back to their defaults
    // here. The event manager is deleted while the fixture still exists, since the logs registered
    // with it point at this fixture's list.
    void TearDown() override
    {
        PickerLink::Get()->Modes() = ToolModes();
        delete WaypointManager::Instance();
        delete BidiPathfinder::Instance();
        delete Input::Instance();
        delete TurnManager::Instance();
        delete EventManager::Instance();
        GraphicsFixture::TearDown();
    }

    // A window message at a back-buffer pixel, handled, then the frame moves and turns that carry its command.
    void Deliver(UINT message, int x, int y)
    {
        // MAKELPARAM puts x in the low word and y in the high word, as Windows does for mouse
        // messages. The button flag accompanies a left press only.
        Input::Instance()->HandleMessage(nullptr, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
        EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
        // The first tick above lets the pointer event reach the pick handler before any turn
        // passes. The loop then runs delay + 2 turns: with a delay of 2, turn takes the values 0
        // to 3. Each turn is followed by a tick, so that commands released by that turn are
        // dispatched before the next one.
        for (u32 turn = 0; turn <= TurnManager::Instance()->GetTurnDelay() + 1; ++turn) {
            TurnManager::Instance()->Update(TurnManager::kTurnLength);
            EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
        }
    }

    // Press and release are both carried through their turns, so a command sent twice for one
    // click would show up in the list.
    void LeftClick(Point at)
    {
        Deliver(WM_LBUTTONDOWN, at.x, at.y);
        Deliver(WM_LBUTTONUP, at.x, at.y);
    }

    // The pixel of grid cell (column, row)'s centre on the ground plane, where the pick ray meets it.
    Point CellPixel(int column, int row)
    {
        const Terrain* terrain = graphics->GetTerrain();
        Point pixel;
        // Rows are numbered against the world's z axis, so the row goes through the flipped centre
        // while the column does not. The check is an EXPECT because an ASSERT cannot be used in a
        // function that returns a value; the caller carries on with the pixel even if it fails.
        EXPECT_TRUE(ProjectToScreen(terrain->CellCenter(column), 0.0f, terrain->FlippedCellCenter(row), &pixel.x,
                                    &pixel.y))
            << "cell " << column << "," << row << " is in view";
        return pixel;
    }

    // Where the pick ray through a pixel meets the ground plane y = 0; false when it does not.
    bool GroundPoint(int x, int y, Vector3* hit)
    {
        Ray ray;
        // The probe has the same kind of payload as a real click and goes through the same
        // MouseRay, so the expected point comes from the ray the handler would use.
        Event probe(Events::Picker, new PositionEventData(Vector3(float(x), float(y), 1.0f)), 0);
        const bool made = Physics::Instance()->MouseRay(&probe, &ray);
        probe.DeleteData();
        // A ray that is level or climbs never comes down to the plane, and this test also keeps
        // the division below away from zero. The distance along the ray is -origin.y /
        // direction.y: from height 10 with a direction y of -0.5 it is 20.
        if (!made || ray.direction.y >= 0.0f)
            return false;
        *hit = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
        return true;
    }

    // A pixel whose ground point lies in the column just past the terrain's last, beside one of its rows.
    bool PixelPastTheLastColumn(Point* pixel, Vector3* ground = nullptr)
    {
        const Terrain* terrain = graphics->GetTerrain();
        // The frame is scanned from the top left at every fourth pixel, and the first match wins.
        // Cells are counted from 0, so a column equal to nCellsPerSide is the first one outside:
        // with 128 cells a side, that is column 128. The row must still be valid, which leaves out
        // the ground beyond a corner.
        for (int y = 0; y < int(kRenderHeight); y += 4)
            for (int x = 0; x < int(kRenderWidth); x += 4) {
                Vector3 hit;
                if (GroundPoint(x, y, &hit) && terrain->WorldToCell(hit.x) == int(terrain->nCellsPerSide)
                    && terrain->IsValidCell(terrain->WorldToCell(hit.z))) {
                    *pixel = { x, y };
                    if (ground)
                        *ground = hit;
                    return true;
                }
            }
        // Nothing was written to the outputs on this path, so callers assert on the result before
        // using the pixel.
        return false;
    }

    // The object the camera shows nearest the middle of the frame among those given.
    Object3D* NearestMiddle(const std::vector<Object3D*>& objects)
    {
        Object3D* best = nullptr;
        // The start value is larger than any distance on the screen, so the first visible object
        // is taken. Distance is the sum of both offsets: 10 pixels left and 5 down count as 15.
        int bestDistance = 1 << 30;
        for (Object3D* object : objects) {
            const Vector3& p = object->GetBody().position;
            int x = 0, y = 0;
            if (!ProjectToScreen(p.x, p.y, p.z, &x, &y))
                continue;
            const int distance = std::abs(x - int(kRenderWidth) / 2) + std::abs(y - int(kRenderHeight) / 2);
            // The strict comparison keeps the earlier object on a tie. With an empty list, or when
            // nothing projects to the screen, the result stays null, which the caller has to
            // check.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = object;
            }
        }
        return best;
    }

    // Red's route flags, which the local player may pick.
    std::vector<Object3D*> OwnFlags()
    {
        std::vector<Object3D*> flags;
        // Segments without a path are passed over. The vector holds plain pointers to objects that
        // stay in their paths.
        for (const Waypoint& segment : WaypointManager::Instance()->GetPaths()[0])
            if (segment.path)
                for (Object3D* object : segment.path->GetObjects())
                    flags.push_back(object);
        return flags;
    }

    std::vector<Object3D*> Trees()
    {
        // The set is searched by type and returns a first and last iterator, and the range is
        // copied so that callers get the same vector type as for flags.
        Graphics::ObjectSet::iterator first, last;
        graphics->FindObjectsOfType(kObjectTree, &first, &last);
        return std::vector<Object3D*>(first, last);
    }

    // Filled by the logs during ticks. It is never emptied by Deliver, so a test clears it before
    // each step whose commands it wants to count.
    std::vector<Command> commands;
};

// Each row of the table sets the modes, sends a single button press and checks both the command
// and the modes left afterwards. No release is sent, so these commands come from the press alone.
TEST_F(DevicePicking, EachModeTurnsAClickIntoItsCommandAndMovesOn)
{
    const Terrain* terrain = graphics->GetTerrain();
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    const Object3D* flag = NearestMiddle(OwnFlags());
    const Object3D* tree = NearestMiddle(Trees());
    ASSERT_TRUE(flag && tree) << "the start view shows one of Red's flags and a tree";
    // These are copies taken before any click, so a selection is compared with the place the
    // object had at the start.
    const Vector3 flagAt = flag->GetBody().position, treeAt = tree->GetBody().position;
    enum Target { kGround, kFlag, kTree, kPastTheEdge };
    Point targets[4];
    targets[kGround] = CellPixel(int(column), int(row));
    ASSERT_TRUE(ProjectToScreen(flagAt.x, flagAt.y, flagAt.z, &targets[kFlag].x, &targets[kFlag].y));
    ASSERT_TRUE(ProjectToScreen(treeAt.x, treeAt.y, treeAt.z, &targets[kTree].x, &targets[kTree].y));
    ASSERT_TRUE(PixelPastTheLastColumn(&targets[kPastTheEdge])) << "the start view shows ground past the terrain";

    const ToolModes none;
    // Mode fields not named in a row keep their defaults. The command is held as a pointer so that
    // null can mean none, and the branch further down compares addresses, so rows must point at
    // the Events constants themselves.
    const struct Case {
        const char* what;
        ToolModes before;
        UINT button;
        Target target;
        const EventType* command;   // null: no command
        ToolModes after;
    } cases[] = {
        { "no mode", none, WM_LBUTTONDOWN, kGround, nullptr, none },
        { "attack tower tool", { .m_buildToolOn = true, .m_toolObjectType = 13 }, WM_LBUTTONDOWN, kGround,
          &Events::BuildTower, none },
        { "splash tower tool", { .m_buildToolOn = true, .m_toolObjectType = 21 }, WM_LBUTTONDOWN, kGround,
          &Events::BuildTower, none },
        { "the tool wins over a flag", { .m_buildToolOn = true, .m_toolObjectType = 17, .m_selectingFlag = true },
          WM_LBUTTONDOWN, kFlag, &Events::BuildTower, { .m_selectingFlag = true } },
        { "selecting a flag, on it", { .m_selectingFlag = true }, WM_LBUTTONDOWN, kFlag, &Events::SelectWYP,
          { .m_placingFlag = true } },
        { "selecting a flag, beside it", { .m_selectingFlag = true }, WM_LBUTTONDOWN, kGround, nullptr,
          { .m_selectingFlag = true } },
        { "placing a flag", { .m_placingFlag = true }, WM_LBUTTONDOWN, kGround, &Events::PlaceWYP, none },
        { "selecting a tree, on it", { .m_selectingTree = true }, WM_LBUTTONDOWN, kTree, &Events::SelectTree,
          { .m_placingTree = true } },
        { "a flag missed falls through to the tree", { .m_selectingFlag = true, .m_selectingTree = true },
          WM_LBUTTONDOWN, kTree, &Events::SelectTree, { .m_selectingFlag = true, .m_placingTree = true } },
        { "placing a tree", { .m_placingTree = true }, WM_LBUTTONDOWN, kGround, &Events::PlaceTree, none },
        { "a move click", none, WM_RBUTTONDOWN, kGround, &Events::MoveBully, none },
        { "a move click past the terrain", none, WM_RBUTTONDOWN, kPastTheEdge, nullptr, none },
        { "a tool click past the terrain: the builder tests the cell", { .m_buildToolOn = true, .m_toolObjectType = 13 },
          WM_LBUTTONDOWN, kPastTheEdge, &Events::BuildTower, none },
    };
    for (const Case& c : cases) {
        // This is a reference to the live modes: the assignment prepares the click, and the checks
        // at the end of the loop read what the handler made of them.
        ToolModes& modes = PickerLink::Get()->Modes();
        modes = c.before;
        commands.clear();
        const Point at = targets[c.target];
        Deliver(c.button, at.x, at.y);
        Vector3 hit;
        ASSERT_TRUE(GroundPoint(at.x, at.y, &hit)) << c.what;
        // The expected cell is worked out from the ray's ground point and not from the intended
        // cell, so the same check also serves clicks on flags and past the edge, where the column
        // equals nCellsPerSide.
        const int hitColumn = terrain->WorldToCell(hit.x), hitRow = terrain->WorldToFlippedCell(hit.z);
        if (c.target == kGround) {
            EXPECT_EQ(std::make_pair(hitColumn, hitRow), std::make_pair(int(column), int(row))) << c.what;
        }

        if (!c.command) {
            EXPECT_TRUE(commands.empty()) << c.what;
        } else {
            // The assertion also protects the access to the first element below.
            ASSERT_EQ(commands.size(), 1u) << c.what;
            const Command& sent = commands[0];
            EXPECT_EQ(sent.type, c.command->Value()) << c.what;
            EXPECT_EQ(sent.playerId, 5000u) << c.what;
            if (c.command == &Events::BuildTower || c.command == &Events::MoveBully) {
                // A tower command carries the tool's object type, 13 in the first tower row, while
                // a move click has no tool on and carries the bully type.
                EXPECT_EQ(sent.kind, c.before.m_buildToolOn ? c.before.m_toolObjectType : kObjectBully) << c.what;
                EXPECT_EQ(std::make_pair(sent.x, sent.y), std::make_pair(hitColumn, hitRow)) << c.what;
            } else {
                // A selection carries the picked object's place, a placement the ground point.
                const Vector3 picked = c.target == kFlag ? flagAt : c.target == kTree ? treeAt : hit;
                EXPECT_NEAR(sent.pickX, picked.x, 1e-3f) << c.what;
                EXPECT_NEAR(sent.pickZ, picked.z, 1e-3f) << c.what;
            }
        }
        EXPECT_EQ(modes.m_buildToolOn, c.after.m_buildToolOn) << c.what;
        EXPECT_EQ(modes.m_selectingFlag, c.after.m_selectingFlag) << c.what;
        EXPECT_EQ(modes.m_placingFlag, c.after.m_placingFlag) << c.what;
        EXPECT_EQ(modes.m_selectingTree, c.after.m_selectingTree) << c.what;
        EXPECT_EQ(modes.m_placingTree, c.after.m_placingTree) << c.what;
    }
}

TEST_F(DevicePicking, TheTowerToolBuildsOnceAndTheWallToolTakesTwoClicks)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    // Three columns and one row apart, the two ends give a line of max(3, 1) + 1 = 4 cells, the
    // length the first wall case expects.
    const int startColumn = int(column), startRow = int(row), endColumn = startColumn + 3, endRow = startRow + 1;
    const Point start = CellPixel(startColumn, startRow), end = CellPixel(endColumn, endRow);
    ToolModes& modes = PickerLink::Get()->Modes();

    modes.m_buildToolOn = true;
    modes.m_toolObjectType = kObjectAttackTower;
    LeftClick(start);
    // This second click must add nothing, because placing the first tower has already switched the
    // tool off.
    LeftClick(end);
    ASSERT_EQ(commands.size(), 1u) << "the tool went off with its tower";
    EXPECT_EQ(commands[0].type, Events::BuildTower.Value());
    EXPECT_EQ(commands[0].x, startColumn);
    EXPECT_EQ(commands[0].y, startRow);

    const struct { const char* what; int column, row; size_t cells; } walls[] = {
        { "a line of walls", endColumn, endRow, 4 },
        { "a wall on its first cell", startColumn, startRow, 1 },
    };
    for (const auto& wall : walls) {
        commands.clear();
        // A finished wall switches the tool off just as a tower does, so each case has to arm it
        // again.
        modes.m_buildToolOn = true;
        modes.m_toolObjectType = kObjectWall;
        LeftClick(start);
        EXPECT_TRUE(commands.empty()) << wall.what << ": the first click marks the start";
        EXPECT_EQ(modes.m_wallClicks, 1) << wall.what;
        EXPECT_TRUE(modes.m_buildToolOn) << wall.what;
        // The preview is taken between the two clicks, while the modes hold the start stored by
        // the first one. The size assertion after it makes front and back valid to read; for the
        // one-cell wall they are the same cell.
        const CellLine preview = GetCellLine(wall.column, wall.row);
        ASSERT_EQ(preview.size(), wall.cells) << wall.what;
        LeftClick(CellPixel(wall.column, wall.row));
        ASSERT_EQ(commands.size(), 1u) << wall.what;
        const Command& sent = commands[0];
        EXPECT_EQ(sent.type, Events::BuildWall.Value()) << wall.what;
        EXPECT_EQ(sent.playerId, 5000u) << wall.what;
        EXPECT_EQ(sent.kind, kObjectWall) << wall.what;
        EXPECT_EQ(std::make_pair(sent.x, sent.y), preview.front()) << wall.what << ": the previewed line's ends";
        EXPECT_EQ(std::make_pair(sent.x1, sent.y1), preview.back()) << wall.what;
        // The count must return to zero, or the next wall's first click would be taken for a
        // second one.
        EXPECT_EQ(modes.m_wallClicks, 0) << wall.what;
        EXPECT_FALSE(modes.m_buildToolOn) << wall.what;
    }
}

TEST_F(DevicePicking, TheHoverOutlineFollowsTheMouseAndStopsAtTheTerrainsEdge)
{
    const Terrain* terrain = graphics->GetTerrain();
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    Point past;
    Vector3 pastGround;
    ASSERT_TRUE(PixelPastTheLastColumn(&past, &pastGround)) << "the start view shows ground past the terrain";
    // The ground point gives a cell along z, while CellPixel expects a row, so the index is
    // flipped.
    const int edgeRow = terrain->FlipIndex(terrain->WorldToCell(pastGround.z));

    const Point a = CellPixel(int(column), int(row)), sameColumn = CellPixel(int(column), int(row) + 3);
    const Point b = CellPixel(int(column) + 4, int(row) + 3);
    const Point edge = CellPixel(int(terrain->nCellsPerSide) - 1, edgeRow);
    // Each step names the pixel where the outline should be and one where it should not. From the
    // third step on, the latter is the place outlined by the step before, so an outline left
    // behind is caught. Past the edge, the outline is expected on the last column of the same row.
    const struct { const char* what; Point mouse, outline, elsewhere; } moves[] = {
        { "onto a cell", a, a, b },
        { "within that cell", { a.x + 2, a.y + 1 }, a, b },
        { "onto another row of its column", sameColumn, sameColumn, a },
        { "onto another column of its row", b, b, sameColumn },
        { "past the terrain's edge", past, edge, b },
    };
    // A cell may be free or blocked for building, and its outline counts in either colour.
    auto outlined = [](D3DCOLOR c) { return c == Graphics::kFreeCellColour || c == Graphics::kBlockedCellColour; };
    graphics->SetPlacementMode(true);
    Deliver(WM_MOUSEMOVE, b.x, b.y);   // the run's first hover only records its cell
    for (const auto& move : moves) {
        Deliver(WM_MOUSEMOVE, move.mouse.x, move.mouse.y);
        const std::vector<D3DCOLOR> frame = RenderFrame(0.0f);
        EXPECT_GT(Count(frame, Around(move.outline.x, move.outline.y, kOutlineRadius), outlined), 0) << move.what;
        EXPECT_EQ(Count(frame, Around(move.elsewhere.x, move.elsewhere.y, kOutlineRadius), outlined), 0) << move.what;
    }
}
