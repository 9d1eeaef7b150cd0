/*
 * Checks meshes built in memory and meshes loaded from .x text, first through their raw data and
 * then by drawing them. The shape and creation tests pass a null device and read geometry,
 * adjacency and result codes directly. The drawing test loads a hierarchy through an allocator
 * that takes its own reference to the mesh, clones that mesh, draws one subset at a time and
 * samples a pixel in each half of the target. The loaded mesh belongs to its container, so it
 * stays usable until D3DXFrameDestroy hands the tree back to the same allocator.
 */
#include "d3dx9/D3DXFrame.h"
#include "d3dx9/D3DXShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../d3d9/DeviceFixture.h"

namespace {

// Two vectors of three floats, 2 * 12 = 24 bytes; used only for its size, which the vertex stride
// must equal.
struct PositionNormal {
    D3DXVECTOR3 position, normal;
};

// Goes through the index buffer, so corner 0 to 2 of a face gives the position of whichever vertex
// that face shares there.
D3DXVECTOR3 Corner(ID3DXMesh* mesh, DWORD face, UINT corner)
{
    return mesh->Position(mesh->Index(face, corner));
}

// The renderer's test meshes: the edge mesh reads 24-byte vertices and 16-bit indices, and needs a closed
// surface (every edge shared) with faces wound so that (p1 − p0) × (p2 − p0) points out.
TEST(D3DXShapes, TestMeshesAreClosedOutwardFacingPositionNormalMeshes)
{
    struct Case { const char* name; ID3DXMesh* mesh; ID3DXBuffer* adjacency; float extent; } cases[2] = {};
    cases[0].name = "box";
    cases[0].extent = 2.5f;
    ASSERT_EQ(D3DXCreateBox(nullptr, 5, 5, 5, &cases[0].mesh, &cases[0].adjacency), S_OK);
    cases[1].name = "teapot";
    cases[1].extent = 1.0f;
    ASSERT_EQ(D3DXCreateTeapot(nullptr, &cases[1].mesh, &cases[1].adjacency), S_OK);
    for (Case& c : cases) {
        ID3DXMesh* mesh = c.mesh;
        EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL) << c.name;
        EXPECT_EQ(mesh->GetNumBytesPerVertex(), sizeof(PositionNormal)) << c.name;
        EXPECT_EQ(mesh->GetOptions() & D3DXMESH_32BIT, 0u) << c.name;
        EXPECT_LE(mesh->GetNumFaces(), 5461u) << c.name;
        DWORD faces = mesh->GetNumFaces();
        // Adjacency holds three DWORDs per face, one for each edge, so a box of 12 triangles needs
        // 12 * 3 * 4 = 144 bytes.
        ASSERT_EQ(c.adjacency->GetBufferSize(), faces * 3 * sizeof(DWORD)) << c.name;
        const DWORD* adjacency = static_cast<const DWORD*>(c.adjacency->GetBufferPointer());
        float reach = 0.0f;
        for (DWORD f = 0; f < faces; ++f) {
            D3DXVECTOR3 p0 = Corner(mesh, f, 0), p1 = Corner(mesh, f, 1), p2 = Corner(mesh, f, 2);
            D3DXVECTOR3 e1 = p1 - p0, e2 = p2 - p0, facing;
            D3DXVec3Cross(&facing, &e1, &e2);
            // The shapes are centred on the origin, so the vector to the middle of a face serves
            // as the outward direction. On the box side at x = 2.5, a facing vector along +x gives
            // a positive dot product; reversed winding makes it negative.
            D3DXVECTOR3 centre = (p0 + p1 + p2) / 3.0f;
            EXPECT_GT(D3DXVec3Dot(&facing, &centre), 0.0f) << c.name << " face " << f;
            // Samples corner 0 of each face, so the extreme coordinate must occur at such a
            // corner; on the box every corner has all coordinates at plus or minus 2.5.
            reach = std::max({ reach, std::fabs(p0.x), std::fabs(p0.y), std::fabs(p0.z) });
            for (UINT k = 0; k < 3; ++k) {
                DWORD neighbour = adjacency[f * 3 + k];
                // An open edge is marked 0xFFFFFFFF, which fails this bound. The check must stop
                // the test, because the value is used as an index just below.
                ASSERT_LT(neighbour, faces) << c.name << " face " << f << " edge " << k;
                const DWORD* back = adjacency + neighbour * 3;
                // Adjacency has to be mutual: if face 2 names face 7, one of entries 21 to 23 must
                // name face 2.
                EXPECT_TRUE(back[0] == f || back[1] == f || back[2] == f) << c.name << " face " << f;
            }
        }
        EXPECT_NEAR(reach, c.extent, 1e-5f) << c.name;
        c.adjacency->Release();
        mesh->Release();
    }
}

TEST(D3DXMesh, CreationRefusesLayoutsAndSizesItCannotHold)
{
    // Each row breaks one rule and is otherwise acceptable, so a refusal can be traced to that
    // rule. 70000 vertices exceed what a 16-bit index can address.
    struct Case { const char* what; DWORD faces, vertices, options, fvf; } cases[] = {
        { "no faces", 0, 3, 0, D3DFVF_XYZ },
        { "no vertices", 1, 0, 0, D3DFVF_XYZ },
        { "no position", 1, 3, 0, D3DFVF_NORMAL },
        { "pre-transformed position", 1, 3, 0, D3DFVF_XYZRHW },
        { "too many vertices for 16 bits", 1, 70000, 0, D3DFVF_XYZ },
    };
    for (const Case& c : cases) {
        // Starts as a non-null dummy that is never dereferenced, so the null check below proves
        // that the failed call cleared the output.
        ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(&cases);
        EXPECT_EQ(D3DXCreateMeshFVF(c.faces, c.vertices, c.options, c.fvf, nullptr, &mesh), D3DERR_INVALIDCALL) << c.what;
        EXPECT_EQ(mesh, nullptr) << c.what;
    }
    // The same vertex count passes once 32-bit indices are requested, so the index width was the
    // reason for the refusal above.
    ID3DXMesh* wide = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_32BIT, D3DFVF_XYZ, nullptr, &wide), S_OK);
    EXPECT_EQ(wide->GetNumVertices(), 70000u);
    wide->Release();
}

// Keeps the mesh of every container; frames and containers are plain records.
class KeepingAllocator : public ID3DXAllocateHierarchy
{
public:
    // The braces zero the record, so its child, sibling and container links start out null.
    HRESULT CreateFrame(LPCSTR, LPD3DXFRAME* frame) override
    {
        *frame = new D3DXFRAME{};
        return S_OK;
    }
    HRESULT CreateMeshContainer(LPCSTR, const D3DXMESHDATA* data, const D3DXMATERIAL*, const D3DXEFFECTINSTANCE*,
                                DWORD numMaterials, const DWORD*, LPD3DXSKININFO, LPD3DXMESHCONTAINER* container) override
    {
        *container = new D3DXMESHCONTAINER{};
        (*container)->MeshData = *data;
        (*container)->NumMaterials = numMaterials;
        // The copied MeshData holds only a pointer, so the container needs its own reference;
        // DestroyMeshContainer gives it back.
        data->pMesh->AddRef();
        return S_OK;
    }
    HRESULT DestroyFrame(LPD3DXFRAME frame) override
    {
        delete frame;
        return S_OK;
    }
    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER container) override
    {
        container->MeshData.pMesh->Release();
        delete container;
        return S_OK;
    }
};

// Two quads (four-cornered faces) side by side in clip space, red on the left with material 0, green on the right
// with material 1.
const char kTwoQuads[] = R"(xof 0303txt 0032
Frame Quads {
 Mesh {
  8; -1;-1;0.5;, 0;-1;0.5;, 0;1;0.5;, -1;1;0.5;, 0;-1;0.5;, 1;-1;0.5;, 1;1;0.5;, 0;1;0.5;;
  2; 4;0,1,2,3;, 4;4,5,6,7;;
  MeshVertexColors { 8; 0;1;0;0;1;;, 1;1;0;0;1;;, 2;1;0;0;1;;, 3;1;0;0;1;;,
                        4;0;1;0;1;;, 5;0;1;0;1;;, 6;0;1;0;1;;, 7;0;1;0;1;;; }
  MeshMaterialList { 2; 2; 0, 1;;
   Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
   Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
  }
 }
}
)";

class D3DXMeshDraw : public DeviceFixture
{
protected:
    // Lighting is off so that the vertex colours reach the target unchanged, and culling is off so
    // that the winding of the quads does not matter.
    void Draw(ID3DXMesh* mesh, DWORD subset)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(mesh->DrawSubset(subset), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
    }
};

TEST_F(D3DXMeshDraw, DrawSubsetDrawsOnlyTheFacesOfThatMaterial)
{
    KeepingAllocator allocator;
    LPD3DXFRAME root = nullptr;
    // The size leaves out the literal's terminating null.
    ASSERT_EQ(D3DXLoadMeshHierarchyFromXInMemory(kTwoQuads, DWORD(sizeof kTwoQuads - 1), D3DXMESH_MANAGED, device,
                                                 &allocator, nullptr, &root, nullptr),
              S_OK);
    ID3DXMesh* loaded = root->pMeshContainer->MeshData.pMesh;
    // Each four-cornered face is split into two triangles.
    EXPECT_EQ(loaded->GetNumFaces(), 4u);

    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    // Cloning with the mesh's own declaration keeps the vertex layout, so the clone should draw
    // just like its source.
    ASSERT_EQ(loaded->GetDeclaration(declaration), D3D_OK);
    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(loaded->CloneMesh(D3DXMESH_MANAGED, declaration, device, &clone), D3D_OK);
    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(clone->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device);
    // GetDevice added a reference to the device, which is returned here.
    owner->Release();

    // Both points lie well inside a quad, at clip x = -0.5 and 0.5, away from the shared edge at
    // 0.
    const UINT left = kSize / 4, right = kSize * 3 / 4, middle = kSize / 2;
    // The clone's row shows that the split into subsets survives cloning. Subset 2 has no faces:
    // drawing it succeeds and leaves the background.
    struct Case { ID3DXMesh* mesh; DWORD subset; D3DCOLOR atLeft, atRight; } cases[] = {
        { loaded, 0, 0xFFFF0000u, kBackground },
        { loaded, 1, kBackground, 0xFF00FF00u },
        { clone, 1, kBackground, 0xFF00FF00u },
        { loaded, 2, kBackground, kBackground },
    };
    for (const Case& c : cases) {
        Draw(c.mesh, c.subset);
        Image image = Read();
        EXPECT_EQ(image.At(left, middle), c.atLeft) << "subset " << c.subset;
        EXPECT_EQ(image.At(right, middle), c.atRight) << "subset " << c.subset;
    }
    clone->Release();
    // Releases the loaded mesh along with its container, so the pointers to it in the cases must
    // not be used after this.
    D3DXFrameDestroy(root, &allocator);
}

TEST(D3DXMesh, AMeshWithoutADeviceKeepsItsDataButDoesNotDraw)
{
    ID3DXMesh* mesh = nullptr;
    // The adjacency output is optional and may be null.
    ASSERT_EQ(D3DXCreateBox(nullptr, 1, 1, 1, &mesh, nullptr), S_OK);
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(mesh->DrawSubset(0), D3DERR_INVALIDCALL);
    EXPECT_EQ(mesh->GetDevice(&device), D3DERR_INVALIDCALL);
    EXPECT_EQ(mesh->GetVertexBuffer(&buffer), D3DERR_INVALIDCALL);
    // The position data stays readable without a device; a box of width 1 reaches 0.5 from the
    // origin.
    EXPECT_EQ(mesh->Position(0).x, 0.5f);
    mesh->Release();
}

}
