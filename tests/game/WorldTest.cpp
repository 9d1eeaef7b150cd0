#include "game/Cell.h"
#include "game/MapFile.h"
#include "scene/ObjectType.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text is passed with its length, so it needs no closing zero.
MapFile Parse(const std::string& text, u32 side)
{
    MapFile map;
    map.Parse(reinterpret_cast<const u8*>(text.data()), text.size(), side);
    return map;
}

TEST(MapFile, GridCodes)
{
    // Rows come back as long as their text, not padded to the side: "0190" gives four codes, "1"
    // gives one. Both directions are cut at the side, so side 2 keeps two of four lines, and a
    // character that is no digit counts as code 0 but still takes up a cell.
    struct Case { std::string text; u32 side; MapFile::CodeTable codes; } cases[] = {
        { "0190\n", 4, { { 0, 1, 9, 0 } } },
        { "3\r\n", 4, { { 3, 0 } } },                        // the carriage return is a code 0 cell
        { "12345\n678\n", 3, { { 1, 2, 3 }, { 6, 7, 8 } } }, // codes past the side are ignored
        { "1\n2\n3\n4\n", 2, { { 1 }, { 2 } } },
        { "12\n34", 4, { { 1, 2 } } },                       // a line without its line feed does not count
        { "12\n34W\n56\n", 4, { { 1, 2 } } },                // nor one whose line feed follows the W
        { "a-9\n", 4, { { 0, 0, 9 } } },
        { "", 4, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text, c.side).GetCodes(), c.codes) << c.text;
}

TEST(MapFile, RoutePoints)
{
    // The text gives row, then column, while MapPoint holds x, then y: "5,12" becomes { 12, 5 }. A
    // section counts once the letter that ends it is found, and Yellow's ends with the text.
    // Blanks and signs are accepted, numbers past the int range are clamped to its limits, and
    // words read as 0.
    typedef std::vector<MapPoint> Points;
    struct Case { std::string text; u32 sections; MapFile::PointLists points; } cases[] = {
        { "00\nW\r\nR\r\n5,12\r\nB\r\n1,2\r\n3,4\r\nG\r\n7,8\r\nY\r\n9,10\r\n", 4,
          { Points{ { 12, 5 } }, Points{ { 2, 1 }, { 4, 3 } }, Points{ { 8, 7 } }, Points{ { 10, 9 } } } },
        { "W\nR\n5,12\nB\n6,7\nG\nY\n1,1", 4,                   // LF only, no final line feed
          { Points{ { 12, 5 } }, Points{ { 7, 6 } }, Points{}, Points{ { 1, 1 } } } },
        { "W\nR\n -3 , +4\r\nB\nG\nY\n", 4, { Points{ { 4, -3 } }, Points{}, Points{}, Points{} } },
        { "W\nR\n1,2\nB\n3,4\nG\n5,6\n", 2,                     // no Y: Green, with no end, is not read
          { Points{ { 2, 1 } }, Points{ { 4, 3 } }, Points{}, Points{} } },
        { "W\nR\n1,2\n", 0, {} },                              // no B: nothing
        { "W\n", 0, {} },
        { "W\nR\n999999999999999999999999999999,-999999999999999999999999999999\nB\nG\nY\n", 4,
          { Points{ { -2147483647 - 1, 2147483647 } }, Points{}, Points{}, Points{} } },
        { "W\nR\nx,y\nB\nG\nY\n7", 4, { Points{ { 0, 0 } }, Points{}, Points{}, Points{} } },  // no comma at the end
    };
    for (const Case& c : cases) {
        const MapFile map = Parse(c.text, 64);
        // The count is checked apart from the lists, because an empty list may mean a section that
        // was not read or one without points.
        EXPECT_EQ(map.GetSectionCount(), c.sections) << c.text;
        EXPECT_EQ(map.GetPoints(), c.points) << c.text;
    }
}

TEST(Cell, MapCodesAndObjectTypes)
{
    // The index is the map code: 1 gives type 46 and 9 gives type 4. Codes 0 and 10 give 0, which
    // stands for no object, as does any code past the table, such as 1000.
    const int types[11] = { 0, 46, 45, 9, 10, 11, 12, 47, 2, 4, 0 };
    for (u32 code = 0; code < 11; ++code)
        EXPECT_EQ(MapCodeToObjectType(code), types[code]) << code;
    EXPECT_EQ(MapCodeToObjectType(1000), 0);
    // The way back is not a full inverse. Type 4 and types 9 to 12 return their codes, but 46,
    // which came from code 1, returns 0, as do unknown and negative types.
    struct Case { int type; u32 code; } cases[] = {
        { 4, 9 }, { 9, 3 }, { 10, 4 }, { 11, 5 }, { 12, 6 }, { 2, 0 }, { 46, 0 }, { 13, 0 }, { -1, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectTypeToMapCode(c.type), c.code) << c.type;
}

TEST(Cell, MarkColours)
{
    // The colour cannot be turned back into marks: all four routes give white just like no marks,
    // and Red with Green gives the same yellow as Yellow alone. The highlight shows only when no
    // route bit is set, so R | H stays red, and bits outside the five known ones are ignored.
    const u32 R = kMarkRed, B = kMarkBlue, G = kMarkGreen, Y = kMarkYellow, H = kMarkHighlight;
    struct Case { u32 marks; u32 colour; } cases[] = {
        { R | B | G | Y, 0xFFFFFF }, { R | B | G, 0x808080 }, { R | B | Y, 0x808080 }, { R | G | Y, 0xFFFF80 },
        { B | G | Y, 0x80FFFF }, { R | B, 0xFF00FF }, { R | G, 0xFFFF00 }, { R | Y, 0xFF8000 },
        { B | G, 0x00FFFF }, { B | Y, 0x8080FF }, { G | Y, 0x80FF00 }, { R, 0xFF0000 }, { B, 0x0000FF },
        { G, 0x00FF00 }, { Y, 0xFFFF00 }, { H, 0x00FF00 }, { 0, 0xFFFFFF }, { R | H, 0xFF0000 },
        { 0x20 | B, 0x0000FF }, { 0x40, 0xFFFFFF },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellMarkColour(c.marks), c.colour) << std::hex << c.marks;
}

class WorldTest : public ::testing::Test
{
protected:
    // The next test gets a new World. The test's local FakeScene is already destroyed when this
    // runs.
    void TearDown() override { delete World::Instance(); }

    World* world = World::Instance();
};

TEST_F(WorldTest, LoadsTheMapWithObjectsBasesAndGates)
{
    // The terrain size picks the map entry: 128 cells a side needs map128.vnh.
    FakeScene scene(128);
    std::map<u32, std::string> rows;
    rows[10] = "0190" + std::string(124, '0');
    rows[20] = "2783";
    ASSERT_TRUE(OpenTestArchive({ { "map128.vnh", MapText(128, rows, "R\r\n5,12\r\nB\r\nG\r\nY\r\n") } }));
    ASSERT_TRUE(world->LoadMap(1)) << world->GetLoadError();
    ASSERT_EQ(world->GetWidth(), 128u);
    ASSERT_EQ(world->GetHeight(), 128u);
    World::Rows& cells = world->GetCells();
    ASSERT_EQ(cells.size(), 128u);
    EXPECT_EQ(cells[127].size(), 128u);
    EXPECT_EQ(cells[10][1].mapCode, 1u);
    EXPECT_EQ(cells[57][99].row, 57u);
    EXPECT_EQ(cells[57][99].column, 99u);

    // Objects are made row by row and left to right, so the two from row 10 come before the three
    // from row 20. Codes 1 and 9 become types 46 and 4, then 2, 7 and 8 become 45, 47 and 2.
    struct Made { u32 x, y; int type; } made[] = { { 1, 10, 46 }, { 2, 10, 4 }, { 0, 20, 45 }, { 1, 20, 47 }, { 2, 20, 2 } };
    ASSERT_EQ(scene.mapObjects.size(), std::size(made));
    for (size_t i = 0; i < std::size(made); ++i) {
        EXPECT_EQ(scene.mapObjects[i].x, made[i].x);
        EXPECT_EQ(scene.mapObjects[i].y, made[i].y);
        EXPECT_EQ(scene.mapObjects[i].type, made[i].type);
        const Cell& cell = cells[made[i].y][made[i].x];
        EXPECT_EQ(cell.blocked, 1);
        ASSERT_EQ(cell.objects.size(), 1u);
        // The cell holds the same pointer the scene handed out.
        EXPECT_EQ(cell.objects[0], scene.mapObjects[i].object);
    }
    EXPECT_EQ(cells[20][3].blocked, 0);   // a flag code makes nothing and blocks nothing
    EXPECT_EQ(cells[20][3].mapCode, 3u);

    // Both bases are blocked 5 x 5 squares, their centres too; the gates are open but not buildable.
    struct Base { int x0, y0; std::vector<std::pair<int, int>> gates; } bases[] = {
        { 0, 0, { { 3, 2 }, { 4, 2 }, { 2, 3 }, { 2, 4 } } },
        { 123, 123, { { 124, 125 }, { 123, 125 }, { 125, 124 }, { 125, 123 } } },
    };
    // The scan goes one cell beyond the square on each side, to catch blocking that spills over.
    for (const Base& base : bases)
        for (int y = base.y0 - 1; y <= base.y0 + 5; ++y)
            for (int x = base.x0 - 1; x <= base.x0 + 5; ++x) {
                // For the first base the outer ring starts at -1 and for the second it ends at
                // 128, both off the grid.
                if (x < 0 || y < 0 || x > 127 || y > 127)
                    continue;
                const bool inside = x >= base.x0 && x < base.x0 + 5 && y >= base.y0 && y < base.y0 + 5;
                const bool gate = std::find(base.gates.begin(), base.gates.end(), std::make_pair(x, y)) != base.gates.end();
                EXPECT_EQ(cells[y][x].blocked, inside && !gate ? 1 : 0) << x << "," << y;
                EXPECT_EQ(cells[y][x].noBuild, gate ? 1 : 0) << x << "," << y;
            }
    EXPECT_EQ(world->GetMapPoints()[0], (std::vector<MapPoint>{ { 12, 5 } }));
}

// A broken map is reported and not used: the grid stays empty with width and height 0.
TEST_F(WorldTest, RefusesBrokenMaps)
{
    const std::string good = "R\r\n5,12\r\nB\r\n60,60\r\nG\r\n1,1\r\nY\r\n2,2\r\n";
    // The colours number goes to LoadMap: that many colours, counted from Red, must have points.
    // Points of the other colours may be absent but must still lie on the grid, so Green's column
    // 99 fails a two-player game. On a side of 64 the last valid coordinate is 63, so "5,64" fails
    // by one.
    struct Case { const char* name; u32 side; std::string entry; std::string sections; u32 colours; bool loads; } cases[] = {
        { "valid", 64, "map64.vnh", good, 4, true },
        { "terrain of 100 cells", 100, "map64.vnh", good, 4, false },
        { "file missing", 64, "map128.vnh", good, 4, false },
        { "point past the grid", 64, "map64.vnh", "R\r\n5,64\r\nB\r\nG\r\nY\r\n", 0, false },
        { "negative point", 64, "map64.vnh", "R\r\n-1,5\r\nB\r\nG\r\nY\r\n", 0, false },
        { "huge point", 64, "map64.vnh", "R\r\n1,99999999999999999999999999999\r\nB\r\nG\r\nY\r\n", 0, false },
        { "point of a colour not playing", 64, "map64.vnh", "R\r\n1,1\r\nB\r\n1,1\r\nG\r\n1,99\r\nY\r\n", 2, false },
        { "Blue has no points", 64, "map64.vnh", "R\r\n5,12\r\nB\r\nG\r\nY\r\n", 2, false },
        { "two players, two routes", 64, "map64.vnh", "R\r\n5,12\r\nB\r\n6,6\r\nG\r\nY\r\n", 2, true },
        { "no sections", 64, "map64.vnh", "", 1, false },
        { "no sections, no players", 64, "map64.vnh", "", 0, true },
    };
    for (const Case& c : cases) {
        // The scene is new for each case but the World is not. A failed load must therefore drop
        // the grid of the case before, and a good load must clear the earlier error text.
        FakeScene scene(c.side);
        ASSERT_TRUE(OpenTestArchive({ { c.entry, MapText(64, {}, c.sections) } }));
        EXPECT_EQ(world->LoadMap(c.colours), c.loads) << c.name;
        EXPECT_EQ(world->GetLoadError().empty(), c.loads) << c.name;
        EXPECT_EQ(world->GetCells().empty(), !c.loads) << c.name;
        EXPECT_EQ(world->GetWidth(), c.loads ? 64u : 0u) << c.name;
    }
}

TEST_F(WorldTest, MapWithoutFinalLineFeedOrCastles)
{
    FakeScene scene(64);
    // Yellow's last point has no line feed after it and still counts.
    ASSERT_TRUE(OpenTestArchive({ { "map64.vnh", MapText(64, {}, "R\r\n5,12\r\nB\r\nG\r\nY\r\n1,2") } }));
    ASSERT_TRUE(world->LoadMap(1)) << world->GetLoadError();
    EXPECT_TRUE(scene.mapObjects.empty());
    EXPECT_EQ(world->GetMapPoints()[3], (std::vector<MapPoint>{ { 2, 1 } }));
}

TEST_F(WorldTest, SetBlockedSquareStaysInsideTheGrid)
{
    FakeScene scene(64);
    ASSERT_TRUE(LoadTestMap(64, {}));
    // Loading blocks the two base squares, so the cells are reset before the squares under test
    // are drawn.
    for (auto& row : world->GetCells())
        for (Cell& cell : row)
            cell.blocked = 0;
    // The arguments are centre, reach and value. Reach 2 around (0, 0) is clipped to columns and
    // rows 0 to 2, and reach 1 around (63, 30) to columns 62 and 63, rows 29 to 31. A negative
    // reach covers nothing.
    world->SetBlockedSquare(0, 0, 2, 7);
    world->SetBlockedSquare(63, 30, 1, 5);
    world->SetBlockedSquare(40, 40, -1, 9);
    // The right edge is -2000000000 + 2000000000 = 0, so column 0 is hit. The last row would be
    // 4000000000, which does not fit a 32-bit int, so the edges need wider arithmetic. This later
    // write also wins over the 7 at (0, 0).
    world->SetBlockedSquare(-2000000000, 2000000000, 2000000000, 3);
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x) {
            u8 expected = x <= 2 && y <= 2 ? 7 : x >= 62 && y >= 29 && y <= 31 ? 5 : 0;
            if (x == 0)   // the last square reaches column 0 from far off the grid
                expected = 3;
            EXPECT_EQ(world->GetCells()[y][x].blocked, expected) << x << "," << y;
        }
}

TEST_F(WorldTest, MarkCellOperations)
{
    FakeScene scene(64);
    ASSERT_TRUE(LoadTestMap(64, {}));
    const u32 R = kMarkRed, B = kMarkBlue, G = kMarkGreen, H = kMarkHighlight;
    // Operations 0, 2 and 3 add Red, Green and Yellow; 4 adds the highlight and 5 removes it.
    // Operation 6 takes off the lowest route bit but keeps the highlight, so R | B | H becomes B |
    // H. Operation 7 clears the known bits and leaves 0x20 standing. From 8 on the marks stay as
    // they are.
    struct Case { u32 before; u32 op; u32 after; } cases[] = {
        { 0, 0, R }, { R, 2, R | G }, { 0, 3, kMarkYellow }, { R, 4, R | H }, { R | H, 5, R },
        { B | G, 6, G }, { R | B | H, 6, B | H }, { H, 6, H }, { R | B | G | H | 0x20, 7, 0x20 },
        { R | 0x40, 8, R | 0x40 }, { B, 1000, B },
    };
    Cell& cell = world->GetCells()[9][5];
    for (const Case& c : cases) {
        cell.marks = c.before;
        // Emptied so that a colour painted by the case before cannot pass for a new one.
        scene.painted.clear();
        world->MarkCell(5, 9, c.op);
        EXPECT_EQ(cell.marks, c.after) << c.before << " op " << c.op;
        EXPECT_EQ(scene.ColourAt(5, 9), CellMarkColour(c.after)) << c.before << " op " << c.op;
    }
    scene.paintCount = 0;
    // The side itself is already off the grid, in x as in y, and nothing is painted there.
    world->MarkCell(64, 0, 0);
    world->MarkCell(0, 64, 0);
    EXPECT_EQ(scene.paintCount, 0);

    world->GetCells()[1][1].marks = R | H;
    world->ClearMarks();
    EXPECT_EQ(world->GetCells()[1][1].marks, 0u);
    // Clearing paints each cell once, marked or not: 64 * 64 = 4096. The counter is not reset, so
    // the repaint below brings it to 8192.
    EXPECT_EQ(scene.paintCount, 64 * 64);
    world->RepaintCells();
    EXPECT_EQ(scene.paintCount, 2 * 64 * 64);
}

TEST_F(WorldTest, RemoveObjectFromCell)
{
    FakeScene scene(64);
    ASSERT_TRUE(LoadTestMap(64, {}));
    // These addresses only stand for objects. They can be stored and compared but must not be
    // dereferenced.
    Object3D* a = reinterpret_cast<Object3D*>(&scene);
    Object3D* b = reinterpret_cast<Object3D*>(&scene.painted);
    world->AddObjectToCell(7, 8, a);
    world->AddObjectToCell(7, 8, b);
    world->AddObjectToCell(7, 8, a);
    world->AddObjectToCell(64, 8, a);
    world->RemoveObjectFromCell(7, 8, a);
    world->RemoveObjectFromCell(99, 8, a);
    // One removal takes the first match only: a, b, a becomes b, a. The calls with columns 64 and
    // 99 are off the grid and change nothing.
    EXPECT_EQ(world->GetCells()[8][7].objects, (std::vector<Object3D*>{ b, a }));
}

}
