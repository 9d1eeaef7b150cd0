/*
 * Builds a square grid mesh from a grey-scale height map, draws it, and answers questions about
 * cells, planes and standing heights. Init loads the image, then BuildBuffers computes a master
 * copy of the vertices in memory and creates the vertex and index buffers from it. Cell painting
 * changes only the master copy, and Render copies that into the vertex buffer before each draw.
 * Mesh rows grow with world z while grid rows run the other way, so the flipped functions convert
 * between them.
 */
#include "scene/Terrain.h"

#include <cmath>
#include <cstring>

#include "d3dx9/D3DXMath.h"
#include "framework/DXUT.h"
#include "framework/DXUTMisc.h"
#include "scene/RenderState.h"
#include "scene/TextureManager.h"

namespace {

// Messages of the "terrain" table.
const int kMsgNotBuilt = 0;
const int kMsgNoVertexBuffer = 1;
const int kMsgNoIndexBuffer = 2;
const int kMsgInitializing = 3;
const int kMsgBuilt = 4;
const int kMsgNoImageData = 5;

const char* const kTerrainTexture = "terrain.png";

// Object types whose models do not stand on their lowest point.
const int kFirst1stGrader = 33, kLast1stGrader = 36;
const int kFirstBully = 29, kLastBully = 32;
const int kFirst3rdGrader = 41, kLast3rdGrader = 44;
const int kFirstProp = 45, kLastProp = 47;   // ball, cone, helmet

// Truncates toward zero. A coordinate that is not a number, or lies far beyond any grid (positions arrive in
// packets), gives a cell that no grid holds instead of an undefined conversion.
int TruncateToCell(float value)
{
    const float kFarAway = 1.0e8f;
    // Written as a negated comparison because every comparison with a NaN is false, so a NaN
    // enters this branch too and comes out as -100000000.
    if (!(std::fabs(value) < kFarAway))
        return value > 0.0f ? int(kFarAway) : -int(kFarAway);
    // Truncation sends -0.5 to 0 as well as 0.5, so a point less than one cell below zero counts
    // as cell 0.
    return int(value);
}

bool InRange(int type, int first, int last)
{
    return type >= first && type <= last;
}

}

Terrain::~Terrain()
{
    Release();
}

bool Terrain::Init(const std::string& fileName, float cellSize)
{
    return Init(fileName, cellSize, DXUTGetD3DDevice());
}

bool Terrain::Init(const std::string& fileName, float cellSize, IDirect3DDevice9* device)
{
    log.SetFunction("Init");
    log.Log(kMsgInitializing, false);
    // Must be set before BuildBuffers, because BuildVertices multiplies by it.
    fCellSize = cellSize;
    if (!image.Load(fileName)) {
        log.FatalDetail(kMsgNotBuilt, fileName);
        return false;
    }
    if (!BuildBuffers(device)) {
        log.Log(kMsgNotBuilt, false);
        return false;
    }
    log.Log(kMsgBuilt, false);
    return true;
}

bool Terrain::BuildBuffers(IDirect3DDevice9* device)
{
    Release();
    if (!image.HasData()) {
        log.Log(kMsgNoImageData, false);
        return false;
    }
    BuildVertices();

    // A null device is turned into an error code so that it takes the same failure path as a
    // refused buffer.
    HRESULT hr = device ? device->CreateVertexBuffer(nVertsTotal * sizeof(sVertex), D3DUSAGE_WRITEONLY, kTerrainFVF,
                                                     D3DPOOL_MANAGED, &vb_Terrain, nullptr)
                        : D3DERR_INVALIDCALL;
    if (FAILED(hr)) {
        vb_Terrain = nullptr;
        log.Fatal(kMsgNoVertexBuffer);
        return false;
    }
    // A failed lock leaves the buffer empty for now; every frame copies the master copy into it again.
    FillVertexBuffer();

    // Sixteen-bit indices reach vertex 65535, which is the last vertex when n is 255.
    hr = device->CreateIndexBuffer(nPrimitives * 3 * sizeof(u16), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                   D3DPOOL_MANAGED, &ib_Terrain, nullptr);
    if (FAILED(hr)) {
        ib_Terrain = nullptr;
        // Drops the vertex buffer too, so that the terrain has either both buffers or neither.
        Release();
        log.Fatal(kMsgNoIndexBuffer);
        return false;
    }
    // Drawing with indices that were never written would read anything: no mesh rather than a wrong one.
    if (!FillIndexBuffer()) {
        Release();
        return false;
    }
    return true;
}

// Grey k of the image lifts vertex (k mod n, k div n); the last row and column of vertices stay at 0.
void Terrain::BuildVertices()
{
    // Only the width is read, so the image must hold n * n greys. The extra row and column of
    // vertices close the last cells.
    const u32 n = u32(image.Width());
    nCellsPerSide = n;
    nVertsPerSide = n + 1;
    nVertsTotal = nVertsPerSide * nVertsPerSide;
    nPrimitives = 2 * n * n;
    pVertices.assign(nVertsTotal, sVertex());

    const std::vector<u8>& grey = image.Pixels();
    for (u32 r = 0; r <= n; ++r)
        for (u32 c = 0; c <= n; ++c) {
            sVertex& vertex = pVertices[size_t(r) * nVertsPerSide + c];
            vertex.x = float(c) * fCellSize;
            vertex.z = float(r) * fCellSize;
            // With n = 4, vertex (2, 1) is element 1 * 5 + 2 = 7 and takes grey 1 * 4 + 2 = 6; a
            // grey of 100 lifts it by 0.8.
            vertex.y = (c < n && r < n) ? float(grey[size_t(r) * n + c]) * kHeightPerGrey : 0.0f;
            vertex.diffuse = kPlainCellColour;
            // Dividing by n + 1 keeps the coordinates below 1: with n = 4 the last column gets 4 /
            // 5 = 0.8.
            vertex.u = float(c) / float(nVertsPerSide);
            vertex.v = float(r) / float(nVertsPerSide);
        }
}

bool Terrain::FillVertexBuffer()
{
    void* pVertData = nullptr;
    HRESULT hr = vb_Terrain->Lock(0, 0, &pVertData, 0);
    if (FAILED(hr)) {
        DXUT_ERR_MSGBOX(L"vb_Terrain->Lock(0,0,(void**)&pVertData,0)", hr);
        return false;
    }
    memcpy(pVertData, pVertices.data(), nVertsTotal * sizeof(sVertex));
    hr = vb_Terrain->Unlock();
    // A failed unlock is reported, yet the function still returns true; only a failed lock counts
    // as failure.
    if (FAILED(hr))
        DXUT_ERR_MSGBOX(L"vb_Terrain->Unlock()", hr);
    return true;
}

// Two triangles per cell: a, a + 1, b + 1 and a, b + 1, b, with b the vertex above a.
bool Terrain::FillIndexBuffer()
{
    void* data = nullptr;
    HRESULT hr = ib_Terrain->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        DXUT_ERR_MSGBOX(L"ib_Terrain->Lock(0,0,(void**)&pIndexData,0)", hr);
        return false;
    }
    u16* index = static_cast<u16*>(data);
    for (u32 r = 0; r < nCellsPerSide; ++r)
        for (u32 c = 0; c < nCellsPerSide; ++c) {
            // With n = 4, the cell at column 2, row 1 has a = 7 and b = 12, giving triangles 7, 8,
            // 13 and 7, 13, 12.
            const u16 a = u16(r * nVertsPerSide + c);
            const u16 b = u16(a + nVertsPerSide);
            const u16 cell[6] = { a, u16(a + 1), u16(b + 1), a, u16(b + 1), b };
            memcpy(index, cell, sizeof(cell));
            index += 6;
        }
    hr = ib_Terrain->Unlock();
    if (FAILED(hr))
        DXUT_ERR_MSGBOX(L"ib_Terrain->Unlock()", hr);
    return true;
}

// Leaves the master copy alone, so plane queries and cell painting keep working without buffers.
// Nulling the pointers makes a second call harmless.
void Terrain::Release()
{
    if (vb_Terrain)
        vb_Terrain->Release();
    if (ib_Terrain)
        ib_Terrain->Release();
    vb_Terrain = nullptr;
    ib_Terrain = nullptr;
}

void Terrain::Render(IDirect3DDevice9* device)
{
    if (!vb_Terrain || !ib_Terrain)
        return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetFVF(kTerrainFVF);
    // Set here because the terrain preset leaves culling untouched; it has to match the winding
    // that FillIndexBuffer writes.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // Brings in the cell colours painted since the last frame. If the lock fails, the buffer is
    // drawn with its earlier contents.
    FillVertexBuffer();
    device->SetStreamSource(0, vb_Terrain, 0, sizeof(sVertex));
    device->SetIndices(ib_Terrain);

    RenderState* states = RenderState::Instance();
    states->SetPreset(RenderState::kTerrain, device);
    // Without a loaded terrain texture the ground shows its plain vertex colours.
    const TextureRecord* texture = TextureManager::Instance()->Get(kTerrainTexture);
    device->SetTexture(0, texture ? texture->tex : nullptr);

    HRESULT hr = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, nVertsTotal, 0, nPrimitives);
    if (FAILED(hr))
        DXUT_ERR_MSGBOX(L"dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST,0,0,nVertsTotal,0,nPrimitives)", hr);

    states->SetAlphaTexture(device);
    // Has to come last: it turns blending off again and leaves stage 0 wrapping, with
    // counter-clockwise culling for whatever is drawn next.
    states->SetPreset(RenderState::kOpaque, device);
}

bool Terrain::GetPlane(float x, float z, Plane* plane) const
{
    const int c = TruncateToCell(x / fCellSize);
    const int r = TruncateToCell(z / fCellSize);
    // With n = 4 the last accepted column and row is 2. With no cells the limit is -2, which
    // rejects everything.
    const int lastWithPlane = int(nCellsPerSide) - 2;
    if (!HasMesh() || c < 0 || r < 0 || c > lastWithPlane || r > lastWithPlane)
        return false;
    const sVertex& corner = pVertices[size_t(r) * nVertsPerSide + c + 1];
    plane->FromNormalPoint(Vector3(0.0f, 1.0f, 0.0f), Vector3(corner.x, corner.y, corner.z));
    return true;
}

int Terrain::WorldToCell(float x) const
{
    return TruncateToCell(x / fCellSize);
}

int Terrain::WorldToFlippedCell(float z) const
{
    // With n = 4 and a cell size of 2, z = 7 lies in mesh row 3 and gives grid row 0. Positions
    // off the mesh give results outside 0 to n - 1.
    return int(nCellsPerSide) - TruncateToCell(z / fCellSize) - 1;
}

float Terrain::CellCenter(int column) const
{
    return IsValidCell(column) ? float(column) * fCellSize + fCellSize / 2.0f : 0.0f;
}

float Terrain::FlippedCellCenter(int row) const
{
    // The inverse for cell centres: with n = 4 and a cell size of 2, grid row 0 becomes mesh row 3
    // and z = 7.
    return IsValidCell(row) ? float(FlipIndex(row)) * fCellSize + fCellSize / 2.0f : 0.0f;
}

float Terrain::GetHeight(float, float) const
{
    return 0.0f;
}

float Terrain::GetObjectHeight(float, float, int objectType) const
{
    if (InRange(objectType, kFirst1stGrader, kLast1stGrader))
        return 1.0f;
    if (InRange(objectType, kFirstBully, kLastBully) || InRange(objectType, kFirst3rdGrader, kLast3rdGrader))
        return 0.1f;
    if (InRange(objectType, kFirstProp, kLastProp))
        return 0.5f;
    // Types outside the ranges above stand directly on the ground.
    return 0.0f;
}

void Terrain::SetCellColour(int column, int row, D3DCOLOR colour)
{
    if (!HasMesh() || colour == kNoCellColour || !IsValidCell(column) || !IsValidCell(row))
        return;
    // Neighbouring cells share these vertices, so the last cell painted decides a shared corner
    // and colours blend into adjacent cells. Column or row + 1 is at most n, which the extra
    // vertices cover.
    for (int dr = 0; dr <= 1; ++dr)
        for (int dc = 0; dc <= 1; ++dc)
            GetVertex(column + dc, row + dr)->diffuse = colour;
}

void Terrain::ResetCellColours()
{
    for (sVertex& vertex : pVertices)
        vertex.diffuse = kPlainCellColour;
}
