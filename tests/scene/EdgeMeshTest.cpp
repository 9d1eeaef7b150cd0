// Edge meshes: four vertices per triangle edge carrying the two faces' normals, two triangles per quad, and the
// sources that cannot be turned into one.

#include "scene/EdgeMesh.h"

#include <cmath>

#include "d3dx9/D3DXShapes.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

// Mirrors the D3DFVF_XYZ | D3DFVF_NORMAL layout, position then normal, 24 bytes in all.
// MakeTriangle writes through a locked pointer of this type, so the order and size of the fields
// must match that format.
struct SourceVertex {
    D3DXVECTOR3 position;
    D3DXVECTOR3 normal;
};

// The tolerance is absolute and applies to each component, which suits the unit-sized coordinates
// and normals used here.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

class EdgeMeshTest : public SceneDeviceFixture
{
protected:
    void TearDown() override
    {
        // The source mesh was made on the fixture's device, so it goes before the base class does
        // its own teardown.
        ReleaseSource();
        SceneDeviceFixture::TearDown();
    }

    // The edge mesh only reads its source: the test owns the mesh and the adjacency, refused or not.
    void ReleaseSource()
    {
        if (mesh)
            mesh->Release();
        if (adjacency)
            adjacency->Release();
        // Clearing both pointers lets this run again without a second Release: MakeTriangle calls
        // it first, and TearDown calls it after every test.
        mesh = nullptr;
        adjacency = nullptr;
    }

    // A mesh of one triangle (0,0,0), (1,0,0), (0,1,0), whose vertex normals are distinct so each can be traced;
    // it replaces the source made before.
    void MakeTriangle(DWORD faces = 1)
    {
        ReleaseSource();
        // Three vertices do for any face count, because each face repeats the same triangle.
        // Without D3DXMESH_32BIT among the options the indices are 16-bit, hence the WORD pointer
        // below.
        ASSERT_EQ(D3DXCreateMeshFVF(faces, 3, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL, device, &mesh), D3D_OK);
        SourceVertex* vertices = nullptr;
        ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices)), D3D_OK);
        vertices[0] = { D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0) };
        vertices[1] = { D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0) };
        vertices[2] = { D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1) };
        mesh->UnlockVertexBuffer();
        WORD* indices = nullptr;
        ASSERT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices)), D3D_OK);
        for (DWORD f = 0; f < faces; ++f) {
            indices[f * 3] = 0;
            indices[f * 3 + 1] = 1;
            indices[f * 3 + 2] = 2;
        }
        mesh->UnlockIndexBuffer();
        // One DWORD per triangle edge: entry f * 3 + e names the face across edge e of face f.
        ASSERT_EQ(D3DXCreateBuffer(faces * 3 * sizeof(DWORD), &adjacency), D3D_OK);
        DWORD* entries = static_cast<DWORD*>(adjacency->GetBufferPointer());
        // 0xFFFFFFFF is the D3DX mark for an edge with no neighbour, so the triangle starts out
        // with three open edges.
        for (DWORD i = 0; i < faces * 3; ++i)
            entries[i] = 0xFFFFFFFFu;
    }

    // Copies the vertices out so that tests can compare them after the buffer is unlocked. Call it
    // only on an edge mesh that was built, as a refused one has a null vertex buffer.
    std::vector<EdgeVertex> Vertices(const EdgeMesh& edges)
    {
        std::vector<EdgeVertex> copy(edges.GetVertexCount());
        void* data = nullptr;
        EXPECT_EQ(edges.GetVertexBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        memcpy(copy.data(), data, copy.size() * sizeof(EdgeVertex));
        edges.GetVertexBuffer()->Unlock();
        return copy;
    }

    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
};

}

TEST_F(EdgeMeshTest, EachEdgeBecomesAQuadWithItsEndsAndBothFacesNormals)
{
    MakeTriangle();
    EdgeMesh edges(device, mesh, adjacency);
    ASSERT_EQ(edges.GetVertexCount(), 12u);
    EXPECT_EQ(edges.GetPrimitiveCount(), 6u);

    const D3DXVECTOR3 p[3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
    const D3DXVECTOR3 q[3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    // The face normal n is (1,0,0) x (0,1,0) = (0,0,1). An open edge carries its reverse, none, as
    // the neighbour's normal.
    const D3DXVECTOR3 zero(0, 0, 0), n(0, 0, 1), none(0, 0, -1);
    // The last edge runs from corner 0 to corner 2, not back from 2 to 0, so vertex 8 lies at
    // (0,0,0) and vertex 9 at (0,1,0).
    const int ends[3][2] = { { 0, 1 }, { 1, 2 }, { 0, 2 } };
    std::vector<EdgeVertex> vertices = Vertices(edges);
    for (int edge = 0; edge < 3; ++edge) {
        const int a = ends[edge][0], b = ends[edge][1];
        // The first pair has a zero normal and the second pair repeats the same two positions with
        // the source normals, so a shift along the normal moves only the second pair and opens the
        // quad.
        const EdgeVertex expected[4] = {
            { p[a], zero, n, none }, { p[b], zero, n, none }, { p[a], q[a], n, none }, { p[b], q[b], n, none },
        };
        for (int k = 0; k < 4; ++k) {
            const EdgeVertex& v = vertices[edge * 4 + k];
            EXPECT_TRUE(Near(v.position, expected[k].position)) << edge << "," << k;
            EXPECT_TRUE(Near(v.normal, expected[k].normal)) << edge << "," << k;
            EXPECT_TRUE(Near(v.faceNormal, expected[k].faceNormal)) << edge << "," << k;
            EXPECT_TRUE(Near(v.neighbourNormal, expected[k].neighbourNormal)) << "no neighbour: the face turned round";
        }
    }

    WORD* indices = nullptr;
    ASSERT_EQ(edges.GetIndexBuffer()->Lock(0, 0, reinterpret_cast<void**>(&indices), D3DLOCK_READONLY), D3D_OK);
    // The triangles 0,1,2 and 1,3,2 share the diagonal 1-2 and wind the same way. For the last
    // quad the base is 8, which gives 8,9,10 and 9,11,10.
    const WORD pattern[6] = { 0, 1, 2, 1, 3, 2 };
    for (int quad = 0; quad < 3; ++quad)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(indices[quad * 6 + i], WORD(quad * 4 + pattern[i])) << quad << "," << i;
    edges.GetIndexBuffer()->Unlock();
}

TEST_F(EdgeMeshTest, TheDeclarationNamesPositionAndThreeNormals)
{
    MakeTriangle();
    EdgeMesh edges(device, mesh, adjacency);
    ASSERT_NE(edges.GetDeclaration(), nullptr);
    D3DVERTEXELEMENT9 elements[8];
    UINT count = 0;
    ASSERT_EQ(edges.GetDeclaration()->GetDeclaration(elements, &count), D3D_OK);
    // Four elements and the closing D3DDECL_END entry, which GetDeclaration counts too.
    ASSERT_EQ(count, 5u);
    // Each FLOAT3 takes 12 bytes, so the offsets step by 12 and a vertex is 48 bytes long. The
    // usage index is what tells the three normals apart.
    struct Case { WORD offset; BYTE usage; BYTE index; } cases[] = {
        { 0, D3DDECLUSAGE_POSITION, 0 }, { 12, D3DDECLUSAGE_NORMAL, 0 }, { 24, D3DDECLUSAGE_NORMAL, 1 },
        { 36, D3DDECLUSAGE_NORMAL, 2 },
    };
    for (UINT i = 0; i < 4; ++i) {
        EXPECT_EQ(elements[i].Stream, 0);
        EXPECT_EQ(elements[i].Offset, cases[i].offset);
        EXPECT_EQ(elements[i].Type, D3DDECLTYPE_FLOAT3);
        EXPECT_EQ(elements[i].Usage, cases[i].usage);
        EXPECT_EQ(elements[i].UsageIndex, cases[i].index);
    }
    EXPECT_EQ(elements[4].Stream, 0xFF);
}

TEST_F(EdgeMeshTest, EveryEdgeOfAClosedBoxFindsItsNeighbour)
{
    ASSERT_EQ(D3DXCreateBox(device, 2.0f, 2.0f, 2.0f, &mesh, &adjacency), D3D_OK);
    EdgeMesh edges(device, mesh, adjacency);
    // A box has 12 triangles, each with 3 edges of 4 vertices and 2 triangles: 144 vertices and 72
    // primitives.
    ASSERT_EQ(edges.GetVertexCount(), 12u * 12u);
    EXPECT_EQ(edges.GetPrimitiveCount(), 12u * 6u);
    for (const EdgeVertex& v : Vertices(edges)) {
        // An edge whose neighbour was missed would carry its own face normal reversed and give -1,
        // which neither accepted value covers.
        const float dot = D3DXVec3Dot(&v.faceNormal, &v.neighbourNormal);
        // Across a box edge the neighbour is the other half of the same side or a side at a right angle.
        EXPECT_TRUE(std::fabs(dot - 1.0f) < 1e-5f || std::fabs(dot) < 1e-5f) << dot;
        EXPECT_NEAR(std::fabs(v.position.x), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(v.position.y), 1.0f, 1e-5f);
    }

    ID3DXMesh* teapot = nullptr;
    ID3DXBuffer* teapotAdjacency = nullptr;
    ASSERT_EQ(D3DXCreateTeapot(device, &teapot, &teapotAdjacency), D3D_OK);
    EdgeMesh teapotEdges(device, teapot, teapotAdjacency);
    EXPECT_EQ(teapotEdges.GetVertexCount(), teapot->GetNumFaces() * 12);
    teapot->Release();
    teapotAdjacency->Release();
}

TEST_F(EdgeMeshTest, ANeighbourNumberOutsideTheMeshCountsAsNone)
{
    MakeTriangle();
    static_cast<DWORD*>(adjacency->GetBufferPointer())[1] = 7;   // edge 1 names a face that does not exist
    EdgeMesh edges(device, mesh, adjacency);
    std::vector<EdgeVertex> vertices = Vertices(edges);
    ASSERT_EQ(vertices.size(), 12u);
    // Vertex 4 is the first of edge 1's quad, the edge whose entry was changed.
    EXPECT_TRUE(Near(vertices[4].neighbourNormal, D3DXVECTOR3(0, 0, -1)));

    // A null adjacency is accepted, and the edges then count as open.
    EdgeMesh withoutAdjacency(device, mesh, nullptr);
    ASSERT_EQ(withoutAdjacency.GetVertexCount(), 12u);
    EXPECT_TRUE(Near(Vertices(withoutAdjacency)[0].neighbourNormal, D3DXVECTOR3(0, 0, -1)));
}

TEST_F(EdgeMeshTest, SourcesItCannotIndexOrReadAreRefused)
{
    // One face past the limit. Each face needs 12 vertices, so 5461 faces (65532 vertices) are the
    // most that 16-bit indices could address.
    MakeTriangle(EdgeMesh::kMaxSourceFaces + 1);
    EdgeMesh tooLarge(device, mesh, adjacency);
    EXPECT_EQ(tooLarge.GetVertexCount(), 0u) << "16-bit indices cannot reach the quads of so many faces";
    EXPECT_EQ(tooLarge.GetVertexBuffer(), nullptr);
    EXPECT_EQ(tooLarge.GetIndexBuffer(), nullptr);

    ID3DXMesh* textured = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, device, &textured),
              D3D_OK);
    // A null adjacency alone does not cause a refusal, as the test above shows, so it is the added
    // texture coordinate that does.
    EdgeMesh otherLayout(device, textured, nullptr);
    EXPECT_EQ(otherLayout.GetVertexCount(), 0u);
    EXPECT_EQ(otherLayout.GetDeclaration(), nullptr);
    textured->Release();

    MakeTriangle();
    WORD* indices = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices)), D3D_OK);
    // The triangle has vertices 0 to 2, so 3 is the first index out of range.
    indices[2] = 3;
    mesh->UnlockIndexBuffer();
    EdgeMesh badIndex(device, mesh, adjacency);
    EXPECT_EQ(badIndex.GetVertexCount(), 0u) << "an index past the vertices";

    EdgeMesh noDevice(nullptr, mesh, adjacency);
    EXPECT_EQ(noDevice.GetVertexBuffer(), nullptr);
}
