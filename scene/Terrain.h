#pragma once
// The ground of the schoolyard: a square grid mesh, one quad per world-grid cell, its heights from the height
// map. It is also the authority on world coordinates and grid cells, the ground plane under a point, the height
// at which objects stand, and the per-cell colours the world grid paints.

#include <string>
#include <vector>

#include "core/ErrorLog.h"
#include "core/Math.h"
#include "core/Singleton.h"
#include "core/Types.h"
#include "d3d9/d3d9.h"
#include "game/Cell.h"   // up: the terrain colours the world grid's cells
#include "scene/TgaImage.h"

// The terrain vertex, also drawn by the renderer's cell outlines.
struct sVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    D3DCOLOR diffuse = 0;
    float u = 0.0f, v = 0.0f;      // texture set 0: column and row over vertices per side
    float unusedSets[8] = {};      // texture sets 1 to 4, which nothing reads
};
static_assert(sizeof(sVertex) == 56, "the terrain vertex format 0x542 is 56 bytes");

const DWORD kTerrainFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX5;
const D3DCOLOR kPlainCellColour = 0xFFFFFFFF;

class Terrain : public Singleton<Terrain>
{
public:
    Terrain() : log("terrain") {}

    // Releases both buffers.
    ~Terrain() override;

    // Loads the height map and builds the buffers on the framework's device; an unreadable or refused height map
    // is fatal (message 0 with the file name, then quit). False when the terrain has no buffers.
    bool Init(const std::string& fileName, float cellSize);

    // Init on the given device.
    bool Init(const std::string& fileName, float cellSize, IDirect3DDevice9* device);

    // Draws the terrain with the current cell colours and leaves preset 1 set; nothing without buffers.
    void Render(IDirect3DDevice9* device);

    // The horizontal plane through vertex (column + 1, row) of the cell under (x, z); false outside the cells
    // that have one (the last row and column have none).
    bool GetPlane(float x, float z, Plane* plane) const;

    // True for 0 <= i < cells per side (columns and rows alike).
    bool IsValidCell(int i) const { return i >= 0 && i < int(nCellsPerSide); }

    // The column of world x, truncated toward zero; no range test.
    int WorldToCell(float x) const;

    // The grid row of world z: n - 1 - (z truncated toward zero); no range test.
    int WorldToFlippedCell(float z) const;

    // World x of a column's centre; 0 outside the grid.
    float CellCenter(int column) const;

    // World z of a grid row's centre; 0 outside the grid.
    float FlippedCellCenter(int row) const;

    // n - i - 1, without a range test: grid rows to mesh rows and back.
    int FlipIndex(int i) const { return int(nCellsPerSide) - i - 1; }

    // n - i - 1 for 0 <= i < n, else 0.
    int FlipIndexChecked(int i) const { return IsValidCell(i) ? FlipIndex(i) : 0; }

    // The ground height: the game's ground is flat.
    float GetHeight(float x, float z) const;

    // How high above the ground an object of the type stands; the position is not consulted.
    float GetObjectHeight(float x, float z, int objectType) const;

    // Colours the four corners of mesh cell (column, row) from the next frame on; nothing outside the mesh or
    // for kNoCellColour (game/Cell.h).
    void SetCellColour(int column, int row, D3DCOLOR colour);

    // Makes every vertex opaque white again.
    void ResetCellColours();

    // The master-copy vertex (column, row); no range test.
    sVertex* GetVertex(int column, int row) { return &pVertices[size_t(row) * nVertsPerSide + column]; }

    // Builds the master copy and both buffers from the loaded height map; false, with no buffers, on failure.
    bool BuildBuffers(IDirect3DDevice9* device);

    // Releases both buffers.
    void Release();

    // (n + 1)^2 and 2n^2 of the built mesh; 0 before.
    u32 VertexCount() const { return nVertsTotal; }
    u32 TriangleCount() const { return nPrimitives; }

    u32 nCellsPerSide = 0;
    float fCellSize = 0.0f;

private:
    static constexpr float kHeightPerGrey = 0.008f;

    void BuildVertices();
    bool FillVertexBuffer();
    bool FillIndexBuffer();
    bool HasMesh() const { return !pVertices.empty(); }

    std::vector<sVertex> pVertices;   // master copy, copied into the vertex buffer every frame
    IDirect3DVertexBuffer9* vb_Terrain = nullptr;
    IDirect3DIndexBuffer9* ib_Terrain = nullptr;
    u32 nVertsPerSide = 0;
    u32 nVertsTotal = 0;
    u32 nPrimitives = 0;
    TgaImage image;
    ErrorLog log;

};
