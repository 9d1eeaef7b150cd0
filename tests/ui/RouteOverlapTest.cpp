// Where two colours' routes cross, the ground shows one steady colour: drawn again after the camera has moved
// a step away and back, and at every small step in between, the crossing's pixels keep the colour they had.
// Two coplanar surfaces of two colours would fight in the depth buffer there and show the one or the other
// from step to step.

#include "game/Cell.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/ObjectType.h"
#include "scene/Terrain.h"
#include "tests/ui/ScreenshotFixture.h"

namespace {

constexpr u32 kRedAndBlue = kMarkRed | kMarkBlue;

class RouteOverlap : public Screenshot
{
protected:
    static constexpr int kSmallSteps = 6;
    static constexpr float kSmallStep = 0.05f;
    static constexpr int kJumpReach = 16;

    // A pixel box inside the projection of one cell, at height y above its centre: pixels that show nothing
    // but that cell (or what stands on it) from every camera step the test takes.
    struct Box { int x, y, width, height; };

    // The box within a fifth of a cell of the cell's centre at height y, or nothing off the middle of the
    // screen (where the heads-up display and the minimap lie).
    bool CellBox(u32 column, u32 row, float y, Box* box) const
    {
        const Terrain* terrain = Terrain::Instance();
        const float cx = terrain->CellCenter(int(column)), cz = terrain->FlippedCellCenter(int(row));
        const float reach = terrain->fCellSize * 0.2f;
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (float dx : { -reach, reach })
            for (float dz : { -reach, reach }) {
                float px = 0.0f, py = 0.0f;
                if (!ScreenPoint(cx + dx, y, cz + dz, &px, &py))
                    return false;
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
        // The inner half of the corners' bounding box lies inside the projected diamond.
        const float w = right - left, h = bottom - top;
        *box = { int(left + w / 4), int(top + h / 4), int(w / 2), int(h / 2) };
        const int W = int(ui->m_backBufferWidth), H = int(ui->m_backBufferHeight);
        const bool central = box->x > W / 4 && box->x + box->width < W * 3 / 4 && box->y > H / 5
                             && box->y + box->height < H * 3 / 5;
        return central && box->width >= 3 && box->height >= 3;
    }

    // A cell that Red's and Blue's routes both cross, whose marked neighbours carry the same marks (a cell
    // paints the corners it shares with them), with the camera moved to show it in the middle of the screen.
    bool ShowCrossing(u32* column, u32* row)
    {
        World* world = World::Instance();
        const auto& cells = world->GetCells();
        const int n = int(world->GetWidth());
        Camera& camera = Graphics::Instance()->GetCamera();
        for (int y = 1; y + 1 < n; ++y)
            for (int x = 1; x + 1 < n; ++x) {
                const u32 marks = cells[y][x].marks & kMarkRoutes;
                if ((marks & kRedAndBlue) != kRedAndBlue || !NeighboursAgree(x, y, marks))
                    continue;
                // The camera jumps in world terms: its row counts from the other edge.
                const int flippedY = n - 1 - y;
                for (int dy = -kJumpReach; dy <= kJumpReach; ++dy)
                    for (int dx = -kJumpReach; dx <= kJumpReach; ++dx) {
                        if (x + dx < 0 || flippedY + dy < 0 || x + dx >= n || flippedY + dy >= n)
                            continue;
                        camera.JumpToCell(u32(x + dx), u32(flippedY + dy));
                        camera.Clamp();
                        camera.Update();
                        Box box {};
                        if (!CellBox(u32(x), u32(y), 0.0f, &box))
                            continue;
                        *column = u32(x);
                        *row = u32(y);
                        return true;
                    }
            }
        return false;
    }

    bool NeighboursAgree(int x, int y, u32 marks) const
    {
        const auto& cells = World::Instance()->GetCells();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const u32 other = cells[y + dy][x + dx].marks & kMarkRoutes;
                if (other && other != marks)
                    return false;
            }
        return true;
    }

    // The box's pixels of the frame the game draws now.
    std::vector<D3DCOLOR> Grab(const Box& box)
    {
        Draw();
        ReadPixels();
        std::vector<D3DCOLOR> pixels;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }

    // The camera a step to the right and back: the same view, the same pixels.
    void ExpectSamePixelsAfterAStepAwayAndBack(u32 column, u32 row, float y, const char* what)
    {
        Camera& camera = Graphics::Instance()->GetCamera();
        Box box {};
        ASSERT_TRUE(CellBox(column, row, y, &box)) << what;
        const std::vector<D3DCOLOR> before = Grab(box);
        camera.MoveRight();
        Draw();
        camera.MoveLeft();
        Box again {};
        ASSERT_TRUE(CellBox(column, row, y, &again)) << what;
        ASSERT_EQ(again.x, box.x) << what;
        ASSERT_EQ(again.y, box.y) << what;
        const std::vector<D3DCOLOR> after = Grab(box);
        int changed = 0;
        for (size_t i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        EXPECT_EQ(changed, 0) << what << ": of " << before.size() << " pixels at " << box.x << "," << box.y;
    }

    // Camera steps far smaller than a cell: every pixel of the box shows what the test says it must, at every
    // step. Returns the pixels that did not, over all steps.
    template <class Shows>
    int PixelsAmissOverSmallSteps(u32 column, u32 row, float y, Shows shows)
    {
        Camera& camera = Graphics::Instance()->GetCamera();
        int amiss = 0;
        for (int i = 0; i < kSmallSteps; ++i) {
            // The frame's edge scrolling sets the map's own step again.
            camera.m_moveStep = kSmallStep;
            (i % 2 ? camera.MoveUp() : camera.MoveRight());
            Box box {};
            if (!CellBox(column, row, y, &box)) {
                ADD_FAILURE() << "the cell left the middle of the screen at step " << i;
                break;
            }
            for (D3DCOLOR pixel : Grab(box))
                amiss += !shows(pixel);
        }
        return amiss;
    }

    static int Channel(D3DCOLOR pixel, int shift) { return int(pixel >> shift & 0xFF); }
};

}

TEST_F(RouteOverlap, TheGroundWhereRedAndBlueCrossKeepsOneColour)
{
    StartSinglePlayerGame();
    ASSERT_TRUE(g_gameLoaded);
    u32 column = 0, row = 0;
    ASSERT_TRUE(ShowCrossing(&column, &row)) << "the map has a crossing of Red's and Blue's routes";
    Settle();
    Shoot("route-crossing");
    ExpectSamePixelsAfterAStepAwayAndBack(column, row, 0.0f, "the crossing");
    // The crossing's mark colour tints the ground: the channels it lacks stay dark, as neither a red nor a
    // blue surface alone would leave them.
    const u32 tint = CellMarkColour(World::Instance()->GetCells()[row][column].marks);
    const auto showsTheTint = [tint](D3DCOLOR pixel) {
        for (int shift : { 16, 8, 0 }) {
            const bool lit = Channel(pixel, shift) > 24;
            if (lit != ((tint >> shift & 0xFF) != 0))
                return false;
        }
        return true;
    };
    EXPECT_EQ(PixelsAmissOverSmallSteps(column, row, 0.0f, showsTheTint), 0) << std::hex << "tint 0x" << tint;
}

// The route-square models of two colours on one cell: the later colour's square stands higher and hides the
// other's at every camera step. The game marks its routes on the ground and makes no squares; these are filed
// as the loading files the map's objects, which never move, so that the frame draws them.
TEST_F(RouteOverlap, RouteSquaresOfTwoColoursOnOneCellShowTheUpperOne)
{
    StartSinglePlayerGame();
    ASSERT_TRUE(g_gameLoaded);
    u32 column = 0, row = 0;
    ASSERT_TRUE(ShowCrossing(&column, &row));
    Graphics* graphics = Graphics::Instance();
    Object3D* squares[2] = {};
    for (int colour = 0; colour < 2; ++colour) {
        graphics->CreateObjectOnCell(column, row, kObjectRouteSquare + colour, false, &squares[colour], 0);
        ASSERT_NE(squares[colour], nullptr);
    }
    graphics->FillQuadTrees();
    Settle();
    Shoot("route-squares");
    const float top = 0.12f;   // about the squares' tops
    ExpectSamePixelsAfterAStepAwayAndBack(column, row, top, "the squares");
    const auto showsBlue = [](D3DCOLOR pixel) { return Channel(pixel, 0) > Channel(pixel, 16) + 40; };
    EXPECT_EQ(PixelsAmissOverSmallSteps(column, row, top, showsBlue), 0);
}
