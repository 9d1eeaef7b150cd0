/*
 * Checks the terrain in two layers: index arithmetic on a Terrain whose cell count and size are
 * set by hand, and meshes that Init builds from small height-map files written for each test.
 * Results are read back from the vertices, the ground planes, the quit message that a refused map
 * posts and, in one test, the pixels of the back buffer. The device tests share one window, but
 * each starts with a newly opened archive and deletes the singletons it used. The archive is
 * opened before those singletons are made and deleted after them.
 */
#include "scene/Terrain.h"

#include <cmath>
#include <limits>
#include <memory>

#include "d3dx9/D3DXMath.h"
#include "scene/RenderState.h"
#include "scene/TerrainWorldScene.h"
#include "scene/TextureManager.h"
#include "tests/scene/SceneTestSupport.h"
#include "win32/WinQuit.h"

namespace {

// A height map of side × side pixels whose grey values are given in file order (the rest 0).
std::string HeightMap(s16 side, const std::vector<u8>& greys = {})
{
    TgaHeader header;
    header.width = side;
    header.height = side;
    std::string packets;
    // Each grey becomes a raw packet of one pixel, a zero byte and then the value, so { 0, 10 }
    // gives 00 00 00 0A. The explicit length of 1 is needed because a plain "\x00" literal would
    // convert to an empty string and drop the packet byte.
    for (u8 grey : greys)
        packets += std::string("\x00", 1) + char(grey);
    // With no greys this is the header alone, which lets a caller append packets of its own.
    // Pixels without a packet are left at 0 by the reader.
    return header.Bytes() + packets;
}

}

// Grid arithmetic of a 128-cell terrain of cell size 1, which needs no mesh.
class TerrainGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenSceneArchive());
        terrain = std::make_unique<Terrain>();
        // These two fields stand in for Init: the index methods have a grid to work on while no
        // vertex exists.
        terrain->nCellsPerSide = 128;
        terrain->fCellSize = 1.0f;
    }
    void TearDown() override
    {
        // The terrain goes before the archive under which it was made, the reverse of SetUp.
        terrain.reset();
        delete ResourceArchive::Instance();
    }

    std::unique_ptr<Terrain> terrain;
};

TEST_F(TerrainGridTest, CellCentresAndTheirEdges)
{
    // Indices -1 and 128 lie one step outside. FlipIndex still computes 127 - i for them, giving
    // 128 and -1, which stay invalid. FlipIndexChecked and the centres fall back to 0 instead, and
    // 0 is a real cell, so that result alone does not tell a caller that the index was bad.
    struct Case { int i; float centre; float flippedCentre; int flip; int flipChecked; bool valid; } cases[] = {
        { -1, 0.0f, 0.0f, 128, 0, false },  { 0, 0.5f, 127.5f, 127, 127, true },
        { 5, 5.5f, 122.5f, 122, 122, true }, { 127, 127.5f, 0.5f, 0, 0, true },
        { 128, 0.0f, 0.0f, -1, 0, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terrain->CellCenter(c.i), c.centre) << c.i;
        EXPECT_EQ(terrain->FlippedCellCenter(c.i), c.flippedCentre) << c.i;
        EXPECT_EQ(terrain->FlipIndex(c.i), c.flip) << c.i;
        EXPECT_EQ(terrain->FlipIndexChecked(c.i), c.flipChecked) << c.i;
        EXPECT_EQ(terrain->IsValidCell(c.i), c.valid) << c.i;
    }
}

TEST_F(TerrainGridTest, WorldToCellTruncatesTowardZero)
{
    // Truncation widens cell 0 to everything above -1, so -0.5 gives 0 and, flipped, 127. Nothing
    // is clamped at the far edge: 128.0 gives 128 and -1, which IsValidCell has to catch.
    struct Case { float world; int cell; int flippedCell; } cases[] = {
        { -0.5f, 0, 127 }, { 0.0f, 0, 127 }, { 0.99f, 0, 127 }, { 1.0f, 1, 126 },
        { 127.9f, 127, 0 }, { 128.0f, 128, -1 }, { -1.0f, -1, 128 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terrain->WorldToCell(c.world), c.cell) << c.world;
        EXPECT_EQ(terrain->WorldToFlippedCell(c.world), c.flippedCell) << c.world;
    }
}

TEST_F(TerrainGridTest, CentresConvertBackToTheirCells)
{
    // For cell 5 the centre is 5.5 and truncates to 5; the flipped centre is 122.5, which
    // truncates to 122 and flips back to 127 - 122 = 5.
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(terrain->WorldToCell(terrain->CellCenter(i)), i);
        EXPECT_EQ(terrain->WorldToFlippedCell(terrain->FlippedCellCenter(i)), i);
    }
}

TEST_F(TerrainGridTest, PositionsFromOutsideGiveNoGridCell)
{
    // None of these values fits an int, and a plain cast of such a float is undefined in C++. Even
    // 3.0e9 is beyond the limit of 2147483647. The index given instead must be outside the grid
    // both directly and after flipping.
    const float outside[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f, 3.0e9f };
    for (float world : outside) {
        EXPECT_FALSE(terrain->IsValidCell(terrain->WorldToCell(world))) << world;
        EXPECT_FALSE(terrain->IsValidCell(terrain->WorldToFlippedCell(world))) << world;
    }
}

TEST_F(TerrainGridTest, ObjectHeightsByType)
{
    // The ranges include both ends and adjoin, so each type from 0 to 50 is tried, and the last
    // row checks the fallback of 0 for negative types. The position stays the same, so the height
    // varies with the type alone.
    struct Case { int first, last; float height; } cases[] = {
        { 0, 28, 0.0f }, { 29, 32, 0.1f }, { 33, 36, 1.0f }, { 37, 40, 0.0f },
        { 41, 44, 0.1f }, { 45, 47, 0.5f }, { 48, 50, 0.0f }, { -3, -1, 0.0f },
    };
    for (const Case& c : cases)
        for (int type = c.first; type <= c.last; ++type)
            EXPECT_EQ(terrain->GetObjectHeight(3.0f, 4.0f, type), c.height) << type;
}

TEST_F(TerrainGridTest, WithoutAMeshNothingIsPaintedOrFound)
{
    // Cell (1, 1) is within the 128 cells set by hand, so a range check alone would let it
    // through; these calls must also notice that there are no vertices.
    Plane plane;
    EXPECT_FALSE(terrain->GetPlane(0.5f, 0.5f, &plane));
    terrain->SetCellColour(1, 1, 0xFFFF0000);
    terrain->ResetCellColours();
    EXPECT_EQ(terrain->VertexCount(), 0u);
}

class TerrainTest : public SceneDeviceFixture
{
protected:
    void TearDown() override
    {
        // The terrain and the other singletons go while the archive is still open; the base class
        // deletes the archive last.
        delete Terrain::Instance();
        delete RenderState::Instance();
        delete TextureManager::Instance();
        SceneDeviceFixture::TearDown();
    }

    // The cell size of 1 makes world coordinates equal to vertex indices, which the expected
    // values below rely on. A failed Init is reported with EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    Terrain* Build(const std::string& bytes)
    {
        Terrain* terrain = Terrain::Instance();
        EXPECT_TRUE(terrain->Init(WriteTestFile("terrain.tga", bytes), 1.0f, device));
        return terrain;
    }

    // Every vertex colour, row by row.
    static std::vector<D3DCOLOR> Colours(Terrain* terrain)
    {
        // A mesh has one more vertex than cells along each side, so 4 cells give 25 colours.
        // Comparing whole snapshots shows that no other vertex changed either.
        std::vector<D3DCOLOR> colours;
        const int side = int(terrain->nCellsPerSide) + 1;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                colours.push_back(terrain->GetVertex(c, r)->diffuse);
        return colours;
    }
};

TEST_F(TerrainTest, GameSizedMapCounts)
{
    // Quit messages left from earlier work are drained first, so the check after Build sees just
    // what Init posted.
    while (PeekQuitMessage(nullptr)) {
    }
    Terrain* terrain = Build(HeightMap(128) + RunPackets(128 * 128, 255));
    EXPECT_FALSE(PeekQuitMessage(nullptr));
    EXPECT_EQ(terrain->nCellsPerSide, 128u);
    // 129 × 129 vertices make 16641, and 128 × 128 cells of two triangles make 32768. A grey of
    // 255 lifts a vertex by 255 × 0.008 = 2.04. Row and column 128 have no pixel of their own and
    // stay at height 0.
    EXPECT_EQ(terrain->VertexCount(), 16641u);
    EXPECT_EQ(terrain->TriangleCount(), 32768u);
    EXPECT_FLOAT_EQ(terrain->GetVertex(127, 127)->y, 2.04f);
    EXPECT_EQ(terrain->GetVertex(128, 128)->y, 0.0f);
    EXPECT_EQ(terrain->GetVertex(128, 0)->y, 0.0f);
}

TEST_F(TerrainTest, PixelsLiftVerticesInFileOrder)
{
    Terrain* terrain = Build(HeightMap(3, { 0, 10, 20, 30, 40, 50, 60, 70, 80 }));
    // Pixel k belongs to column k % 3 and row k / 3. For k = 5 the grey is 50, so vertex (2, 1)
    // has height 0.4, u = 0.5 and v = 0.25.
    for (int k = 0; k < 9; ++k) {
        const sVertex* vertex = terrain->GetVertex(k % 3, k / 3);
        EXPECT_FLOAT_EQ(vertex->y, float(k * 10) * 0.008f) << k;
        EXPECT_EQ(vertex->x, float(k % 3)) << k;
        EXPECT_EQ(vertex->z, float(k / 3)) << k;
        EXPECT_FLOAT_EQ(vertex->u, float(k % 3) / 4.0f) << k;
        EXPECT_FLOAT_EQ(vertex->v, float(k / 3) / 4.0f) << k;
        EXPECT_EQ(vertex->diffuse, kPlainCellColour) << k;
    }
}

TEST_F(TerrainTest, GroundPlaneOfACell)
{
    // Grey 100 is pixel 1 and lifts vertex (1, 0) to 0.8; grey 200 is pixel 5 and lifts vertex (1,
    // 1) to 1.6. A ground plane is level, with d the negated height of the vertex one column to
    // the right of the cell index. Cells in column 3 or row 3 give no plane, although they belong
    // to the mesh.
    Terrain* terrain = Build(HeightMap(4, { 0, 100, 0, 0, 0, 200 }));
    struct Case { float x, z; bool found; float d; } cases[] = {
        { 0.5f, 0.5f, true, -0.8f },   // the plane through vertex (1, 0)
        { -0.5f, 0.5f, true, -0.8f },  // truncation toward zero keeps -0.5 in cell 0
        { 0.2f, 1.7f, true, -1.6f },   // vertex (1, 1)
        { 2.5f, 2.5f, true, 0.0f },
        { -1.0f, 0.5f, false, 0.0f }, { 0.5f, -1.5f, false, 0.0f },
        { 3.5f, 0.5f, false, 0.0f },  { 0.5f, 3.0f, false, 0.0f },
    };
    for (const Case& c : cases) {
        Plane plane;
        // The nines make sure that a plane which is found has all four of its values written.
        plane.Set(9.0f, 9.0f, 9.0f, 9.0f);
        EXPECT_EQ(terrain->GetPlane(c.x, c.z, &plane), c.found) << c.x << ", " << c.z;
        if (c.found) {
            EXPECT_EQ(plane.a, 0.0f);
            EXPECT_EQ(plane.b, 1.0f);
            EXPECT_EQ(plane.c, 0.0f);
            EXPECT_FLOAT_EQ(plane.d, c.d) << c.x << ", " << c.z;
        }
    }
}

TEST_F(TerrainTest, CellColoursPaintFourCornersInsideTheMesh)
{
    Terrain* terrain = Build(HeightMap(4));
    const std::vector<D3DCOLOR> white = Colours(terrain);
    // kNoCellColour leaves even a valid cell as it was. The other cases lie one step outside each
    // edge; cell 4 is refused although vertex 4 exists, because a cell also needs the vertices
    // after its own index.
    struct Refused { int column, row; D3DCOLOR colour; } refused[] = {
        { 1, 1, kNoCellColour }, { -1, 0, 0xFFFF0000 }, { 0, -1, 0xFFFF0000 }, { 4, 0, 0xFFFF0000 }, { 0, 4, 0xFFFF0000 },
    };
    for (const Refused& r : refused) {
        terrain->SetCellColour(r.column, r.row, r.colour);
        EXPECT_EQ(Colours(terrain), white) << r.column << ", " << r.row;
    }

    // Cell (3, 3) covers vertices 3 to 4 and cell (2, 2) covers 2 to 3 both ways, so they share
    // vertex (3, 3) and the order of these two calls decides its colour.
    terrain->SetCellColour(3, 3, 0xFF00FF00);
    terrain->SetCellColour(2, 2, 0xFFFF0000);
    EXPECT_EQ(terrain->GetVertex(2, 2)->diffuse, 0xFFFF0000u);
    EXPECT_EQ(terrain->GetVertex(3, 3)->diffuse, 0xFFFF0000u) << "the last painted cell wins a shared corner";
    EXPECT_EQ(terrain->GetVertex(4, 4)->diffuse, 0xFF00FF00u);
    EXPECT_EQ(terrain->GetVertex(1, 2)->diffuse, kPlainCellColour);

    terrain->ResetCellColours();
    EXPECT_EQ(Colours(terrain), white);
}

TEST_F(TerrainTest, WorldScenePaintsGridRowsOnFlippedMeshRows)
{
    // The scene is made before any terrain is built and must report its size afterwards, so it
    // cannot keep a count taken at construction.
    TerrainWorldScene scene;
    EXPECT_EQ(scene.CellsPerSide(), 0u);
    Terrain* terrain = Build(HeightMap(4));
    EXPECT_EQ(scene.CellsPerSide(), 4u);
    const std::vector<D3DCOLOR> white = Colours(terrain);

    // The largest u32 is the awkward case: read as an int it is -1, which flips to 3 + 1 = 4 and
    // so still has to be refused.
    for (u32 outside : { 4u, 9u, 0xFFFFFFFFu })
        scene.PaintCell(1, outside, 0xFFFF0000);
    EXPECT_EQ(Colours(terrain), white) << "a row outside the grid paints nothing";

    // Grid row 0 is mesh row 3 - 0 = 3, so the painted corners are columns 1 to 2 of rows 3 to 4,
    // and vertex (1, 2) stays plain.
    scene.PaintCell(1, 0, 0xFFFF0000);
    EXPECT_EQ(terrain->GetVertex(1, 3)->diffuse, 0xFFFF0000u);
    EXPECT_EQ(terrain->GetVertex(2, 4)->diffuse, 0xFFFF0000u);
    EXPECT_EQ(terrain->GetVertex(1, 2)->diffuse, kPlainCellColour);
}

TEST_F(TerrainTest, RefusedHeightMapsBuildNothing)
{
    // A side of 256 would need 257 × 257 = 66049 vertices, more than the 65536 that 16-bit indices
    // can reach.
    TgaHeader wide;
    wide.width = 256;
    wide.height = 256;
    for (const std::string& bytes : { wide.Bytes(), std::string("not a tga") }) {
        while (PeekQuitMessage(nullptr)) {
        }
        Terrain* terrain = Terrain::Instance();
        EXPECT_FALSE(terrain->Init(WriteTestFile("bad.tga", bytes), 1.0f, device));
        EXPECT_TRUE(PeekQuitMessage(nullptr)) << "a refused height map ends the program";
        EXPECT_EQ(terrain->nCellsPerSide, 0u);
        EXPECT_EQ(terrain->VertexCount(), 0u);
        // Drawing without a mesh has to return quietly. The terrain is then deleted so that the
        // next round starts from a new instance.
        terrain->Render(device);
        delete terrain;
    }
}

// Seen straight down through an orthographic view that fits the 4 × 4 terrain to the window: 16 pixels a cell,
// world +z towards the top of the screen.
TEST_F(TerrainTest, DrawsPaintedCellColours)
{
    // The two cells share no vertex, so each has one colour at all four corners and interpolation
    // cannot tint its centre.
    Terrain* terrain = Build(HeightMap(4));
    terrain->SetCellColour(1, 2, 0xFFFF0000);
    terrain->SetCellColour(3, 0, 0xFF0000FF);

    D3DXMATRIX view, projection;
    // The view runs along -y, so the up vector must be +z; the usual +y would be parallel to the
    // view and give no valid matrix.
    const D3DXVECTOR3 eye(2.0f, 10.0f, 2.0f), at(2.0f, 0.0f, 2.0f), up(0.0f, 0.0f, 1.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixOrthoLH(&projection, 4.0f, 4.0f, 0.1f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    terrain->Render(device);
    device->EndScene();

    UINT width = 0;
    const std::vector<D3DCOLOR> pixels = ReadPixels(&width);
    ASSERT_EQ(width, kSize);
    // Mesh rows count from the bottom and pixel rows from the top. Cell (1, 2) is read at row 64 -
    // 32 - 8 = 24 and column 16 + 8 = 24.
    auto cellCentre = [&](int column, int row) { return pixels[size_t(64 - row * 16 - 8) * width + column * 16 + 8]; };
    EXPECT_EQ(cellCentre(1, 2), 0xFFFF0000u);
    EXPECT_EQ(cellCentre(3, 0), 0xFF0000FFu);
    EXPECT_EQ(cellCentre(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(cellCentre(0, 3), 0xFFFFFFFFu);

    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW)) << "the scene's opaque preset follows the terrain";
}
