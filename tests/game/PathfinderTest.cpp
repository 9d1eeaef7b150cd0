#include "game/BidiPathfinder.h"
#include "game/Path.h"
#include "game/Pathfinder.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/ReferenceSearch.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const u32 kSide = 64;

CellList Cells(const PathNode* goal)
{
    CellList cells;
    for (const PathNode* p = goal; p; p = p->parent)
        cells.insert(cells.begin(), { p->x, p->y });
    return cells;
}

// The bidirectional result is owned by the caller: read it and give it back.
CellList BidiCells(s32 sx, s32 sy, s32 gx, s32 gy)
{
    PathNode* goal = BidiPathfinder::Instance()->FindPath(sx, sy, gx, gy);
    CellList cells = Cells(goal);
    FreeNodeChain(ChainStart(goal));
    return cells;
}

CellList AStarCells(s32 sx, s32 sy, s32 gx, s32 gy)
{
    return Cells(Pathfinder::Instance()->FindPath(sx, sy, gx, gy));
}

// Every step of a path moves to one of the eight neighbours and never onto a blocked cell but at its ends.
void ExpectWalkable(const CellList& cells)
{
    const World::Rows& rows = World::Instance()->GetCells();
    for (size_t i = 1; i < cells.size(); ++i) {
        EXPECT_LE(std::abs(cells[i].first - cells[i - 1].first), 1);
        EXPECT_LE(std::abs(cells[i].second - cells[i - 1].second), 1);
        if (i + 1 < cells.size()) {
            EXPECT_FALSE(rows[cells[i].second][cells[i].first].blocked) << cells[i].first << "," << cells[i].second;
        }
    }
}

class PathfinderTest : public ::testing::Test
{
protected:
    FakeScene scene{ kSide };

    void TearDown() override
    {
        delete Pathfinder::Instance();
        delete BidiPathfinder::Instance();
        delete World::Instance();
    }
};

TEST_F(PathfinderTest, SearchToItselfGivesOneNode)
{
    ASSERT_TRUE(LoadTestMap(kSide, {}));
    EXPECT_EQ(AStarCells(10, 10, 10, 10), (CellList{ { 10, 10 } }));
    EXPECT_EQ(BidiCells(10, 10, 10, 10), (CellList{ { 10, 10 } }));
}

TEST_F(PathfinderTest, NeighboursMeetAtOnce)
{
    ASSERT_TRUE(LoadTestMap(kSide, {}));
    EXPECT_EQ(BidiCells(10, 10, 11, 11), (CellList{ { 10, 10 }, { 11, 11 } }));
    EXPECT_EQ(AStarCells(10, 10, 11, 10), (CellList{ { 10, 10 }, { 11, 10 } }));
}

// A diagonal step may pass one blocked corner but not squeeze between two.
TEST_F(PathfinderTest, DiagonalBetweenBlockedCorners)
{
    struct Case { const char* row10; const char* row11; size_t length; } cases[] = {
        { "0000000000010", "0000000000100", 4 },   // (11, 10) and (10, 11) blocked: around them
        { "0000000000010", "0000000000000", 2 },   // one corner free: straight across
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(10, "");
        rows.push_back(c.row10);
        rows.push_back(c.row11);
        ASSERT_TRUE(LoadTestMap(kSide, rows));
        const CellList astar = AStarCells(10, 10, 11, 11);
        EXPECT_EQ(astar.size(), c.length) << c.row10 << " / " << c.row11;
        EXPECT_EQ(astar, ReferenceAStar(10, 10, 11, 11));
        ExpectWalkable(astar);
    }
}

TEST_F(PathfinderTest, UnreachableGoals)
{
    // (30, 30) is a cone; (40, 40) is walled in by cones.
    std::vector<std::string> rows(42, "");
    rows[30] = std::string(30, '0') + "1";
    rows[39] = std::string(39, '0') + "111";
    rows[40] = std::string(39, '0') + "101";
    rows[41] = std::string(39, '0') + "111";
    ASSERT_TRUE(LoadTestMap(kSide, rows));
    struct Case { s32 gx, gy; bool bidiReaches; } cases[] = {
        { 30, 30, true },    // the bidirectional search accepts a blocked goal
        { 40, 40, false },   // the goal's side runs dry after its first step
        { -1, 5, false }, { 5, 64, false }, { 64, 64, false }, { 3, -2000000000, false },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(AStarCells(10, 10, c.gx, c.gy).empty()) << c.gx << "," << c.gy;
        EXPECT_EQ(BidiCells(10, 10, c.gx, c.gy).empty(), !c.bidiReaches) << c.gx << "," << c.gy;
        EXPECT_TRUE(BidiCells(c.gx, c.gy, 10, 10).empty() || c.bidiReaches) << c.gx << "," << c.gy;
    }
}

TEST_F(PathfinderTest, BidiAcceptsBlockedEnds)
{
    std::vector<std::string> rows(21, "");
    rows[20] = std::string(20, '0') + "1" + std::string(9, '0') + "1";
    ASSERT_TRUE(LoadTestMap(kSide, rows));
    const CellList cells = BidiCells(20, 20, 30, 20);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), (std::pair<s32, s32>(20, 20)));
    EXPECT_EQ(cells.back(), (std::pair<s32, s32>(30, 20)));
    ExpectWalkable(cells);
}

// The A* chain lives until the next search; a Path copied from it lives on.
TEST_F(PathfinderTest, ResultChainEndsWithNextSearchButPathStays)
{
    ASSERT_TRUE(LoadTestMap(kSide, {}));
    PathNode* goal = Pathfinder::Instance()->FindPath(10, 10, 20, 14);
    ASSERT_NE(goal, nullptr);
    const CellList cells = Cells(goal);
    Path* path = new Path(goal, false, 0, false, 0);
    Pathfinder::Instance()->FindPath(50, 50, 40, 60);
    CellList copied;
    for (const PathNode* n = path->GetFirstNode(); n; n = n->next)
        copied.push_back({ n->x, n->y });
    EXPECT_EQ(copied, cells);
    EXPECT_EQ(path->GetLastNode()->x, 20);
    delete path;
}

// Searches leave nothing behind: thousands of them fit in the pool's chunks of the first.
TEST_F(PathfinderTest, SearchesGiveEveryNodeBack)
{
    ASSERT_TRUE(LoadTestMap(kSide, {}));
    BidiCells(5, 60, 60, 5);
    AStarCells(5, 60, 60, 5);
    const int chunks = PathNodePool.ChunkCount();
    for (int i = 0; i < 300; ++i) {
        BidiCells(5, 60, 60, 5);
        AStarCells(5, 60, 60, 5);
        BidiCells(10, 10, 40, 40);
    }
    EXPECT_EQ(PathNodePool.ChunkCount(), chunks);
}

// A random grid of cones of the given density, the bases kept; the same seed gives the same grid.
std::vector<std::string> RandomRows(u32 seed, int percent)
{
    std::mt19937 random(seed);
    std::vector<std::string> rows(kSide, std::string(kSide, '0'));
    for (std::string& row : rows)
        for (char& c : row)
            if (int(random() % 100) < percent)
                c = '1';
    return rows;
}

// Walls across the grid, each with one gap, alternating sides: a long winding corridor.
std::vector<std::string> MazeRows()
{
    std::vector<std::string> rows(kSide, std::string(kSide, '0'));
    for (u32 y = 8; y < kSide - 8; y += 4) {
        rows[y] = std::string(kSide, '1');
        rows[y][(y / 4) % 2 ? 2 : kSide - 3] = '0';
    }
    return rows;
}

// The real searches open the same cells in the same order as the lists of the design, so they return the very
// same path on every kind of grid, reachable or not.
TEST_F(PathfinderTest, MatchesReferenceOnCorpus)
{
    struct Grid { const char* name; std::vector<std::string> rows; };
    std::vector<Grid> grids = { { "empty", {} }, { "maze", MazeRows() } };
    for (int percent : { 10, 25, 40 })
        for (u32 seed = 1; seed <= 2; ++seed)
            grids.push_back({ "random", RandomRows(seed * 100 + u32(percent), percent) });
    struct Request { s32 sx, sy, gx, gy; } requests[] = {
        { 6, 6, 57, 57 }, { 57, 6, 6, 57 }, { 32, 0, 32, 63 }, { 3, 2, 60, 61 }, { 20, 20, 20, 20 },
        { 10, 10, 11, 12 }, { 0, 63, 63, 0 }, { 5, 5, 70, 5 }, { 2, 2, 40, 40 },
    };
    std::mt19937 random(7);
    for (const Grid& grid : grids) {
        ASSERT_TRUE(LoadTestMap(kSide, grid.rows)) << grid.name;
        std::vector<Request> all(std::begin(requests), std::end(requests));
        for (int i = 0; i < 3; ++i)
            all.push_back({ s32(random() % kSide), s32(random() % kSide), s32(random() % kSide), s32(random() % kSide) });
        for (const Request& r : all) {
            const CellList astar = AStarCells(r.sx, r.sy, r.gx, r.gy);
            EXPECT_EQ(astar, ReferenceAStar(r.sx, r.sy, r.gx, r.gy))
                << grid.name << " A* " << r.sx << "," << r.sy << " -> " << r.gx << "," << r.gy;
            const CellList bidi = BidiCells(r.sx, r.sy, r.gx, r.gy);
            // An end outside the grid is refused, where the design's search would walk in from it.
            const bool outside = r.gx >= s32(kSide) || r.gy >= s32(kSide);
            EXPECT_EQ(bidi, outside ? CellList() : ReferenceBidi(r.sx, r.sy, r.gx, r.gy))
                << grid.name << " bidi " << r.sx << "," << r.sy << " -> " << r.gx << "," << r.gy;
            ExpectWalkable(astar);
            ExpectWalkable(bidi);
        }
    }
}

}
