// The .x loader drives a recording allocator that names unnamed records the way the game's does. The loads run
// without a device: meshes then keep their memory copy, which is all these checks read.

#include "d3dx9/D3DXFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Feeds .x text to the frame loader and checks what comes back: the frame tree, the mesh data, the
// error codes and who owns what. Load passes the text on, and the loader calls back into
// RecordingAllocator, which logs each successful creation and keeps the object in its live set
// until it is destroyed. RecordedContainer adds copies of the materials, texture names and
// adjacency to the D3DX container, so tests can read them after the load has returned. A test that
// loads successfully must pass the tree to D3DXFrameDestroy with the same allocator, and the live
// set must then be empty.
struct RecordedContainer : D3DXMESHCONTAINER {
    std::vector<D3DXMATERIAL> materials;
    std::vector<std::string> textures;   // "" where the material names none
    std::vector<DWORD> adjacency;
};

// Names missing records "unknown_frame_%d" / "unknown_mesh_%d" from counters that run across loads, and records
// every call.
class RecordingAllocator : public ID3DXAllocateHierarchy
{
public:
    std::vector<std::string> calls;
    // Holds frames and containers alike as plain addresses. Containers go in as RecordedContainer
    // pointers and are erased through the base pointer, so D3DXMESHCONTAINER has to stay at the
    // start of the derived object for the two to match.
    std::set<void*> live;
    // Counts destroy calls for an address that is not in the live set: a second destroy, or an
    // object this allocator never handed out.
    int destroyedTwice = 0;
    // Makes CreateMeshContainer fail before it allocates, logs or numbers anything, so a refused
    // mesh leaves no trace in this allocator.
    bool failMeshes = false;

    HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) override
    {
        // The empty braces zero the child, sibling and mesh links, so a frame without children
        // ends its lists in null.
        D3DXFRAME* frame = new D3DXFRAME{};
        // The counter moves only when the name is null: "Root" uses up no number, and an empty but
        // non-null name would be kept as it is.
        frame->Name = Copy(name ? name : "unknown_frame_" + std::to_string(m_frames++));
        D3DXMatrixIdentity(&frame->TransformationMatrix);
        calls.push_back(std::string("frame ") + frame->Name);
        live.insert(frame);
        *newFrame = frame;
        return S_OK;
    }

    HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* data, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE*, DWORD numMaterials, const DWORD* adjacency,
                                LPD3DXSKININFO skinInfo, LPD3DXMESHCONTAINER* newContainer) override
    {
        EXPECT_EQ(skinInfo, nullptr);
        if (failMeshes)
            return E_FAIL;
        RecordedContainer* container = new RecordedContainer{};
        container->Name = Copy(name ? name : "unknown_mesh_" + std::to_string(m_meshes++));
        container->MeshData = *data;
        // The structure copy above duplicates the mesh pointer without counting it. This reference
        // belongs to the container and is given back in DestroyMeshContainer.
        data->pMesh->AddRef();
        for (DWORD i = 0; i < numMaterials; ++i) {
            container->materials.push_back(materials[i]);
            // The material copied above still points at the loader's file name, so the text is
            // copied here. A null name has to become "" first, because a std::string cannot be
            // built from null.
            container->textures.push_back(materials[i].pTextureFilename ? materials[i].pTextureFilename : "");
        }
        container->NumMaterials = numMaterials;
        // Adjacency has one entry per edge, three to a face, so the two-triangle wedge yields six.
        container->adjacency.assign(adjacency, adjacency + data->pMesh->GetNumFaces() * 3);
        calls.push_back(std::string("mesh ") + container->Name);
        live.insert(container);
        *newContainer = container;
        return S_OK;
    }

    HRESULT DestroyFrame(LPD3DXFRAME frame) override
    {
        // The erase returns 0 for an unknown address, which adds one to the count. It comes before
        // the delete so the set never holds a freed frame.
        destroyedTwice += live.erase(frame) == 0;
        delete[] frame->Name;
        delete frame;
        return S_OK;
    }

    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER base) override
    {
        destroyedTwice += live.erase(base) == 0;
        // The cast is valid because CreateMeshContainer makes every container as a
        // RecordedContainer. Deleting it under that type runs the destructors of the three
        // vectors.
        RecordedContainer* container = static_cast<RecordedContainer*>(base);
        container->MeshData.pMesh->Release();
        delete[] container->Name;
        delete container;
        return S_OK;
    }

private:
    // Returns a new[] buffer that the frame or container owns and frees with delete[]. The extra
    // byte carries the terminator, so "Root" takes five bytes.
    static LPSTR Copy(const std::string& text)
    {
        LPSTR copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    }

    int m_frames = 0;
    int m_meshes = 0;
};

// Two triangles meeting at a right angle along the edge 0-2: one in the z = 0 plane, one in the x = 0 plane,
// so positions 0 and 2 carry two normals each. The mesh sits in an unnamed frame between two named ones.
const char kWedge[] = R"(xof 0303txt 0032
template Frame {
 <3D82AB46-62DA-11cf-AB39-0020AF71E433>
 [...]
}
// a comment
Frame Root {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 4,5,6,1;; }
 Frame {
  Mesh Wedge {
   4; 0;0;0;, 1;0;0;, 0;1;0;, 0;0;1;;
   2; 3;0,1,2;, 3;0,2,3;;
   MeshNormals { 2; 0;0;-1;, -1;0;0;; 2; 3;0,0,0;, 3;1,1,1;; }
   MeshTextureCoords { 4; 0;0;, 1;0;, 0;1;, 1;1;; }
   MeshMaterialList {
    2; 2; 0, 1;;
    Material { 1;0;0;1;; 10; 0.5;0.5;0.5;; 0;0;0;; TextureFilename { "Red.PNG"; } }
    Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; }
   }
  }
 }
 Frame Child2 { }
}
)";

// A mesh at the top level without a frame and without a name, and an unnamed frame.
const char kLoose[] = R"(xof 0303txt 0032
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
Frame { }
)";

// Passes the length without the terminator, no device and no user data loader. Tests that don't
// look at animation leave the controller null.
HRESULT Load(const std::string& text, RecordingAllocator& allocator, LPD3DXFRAME* root,
             LPD3DXANIMATIONCONTROLLER* controller = nullptr)
{
    return D3DXLoadMeshHierarchyFromXInMemory(text.data(), DWORD(text.size()), D3DXMESH_MANAGED, nullptr, &allocator,
                                              nullptr, root, controller);
}

TEST(D3DXFrameLoad, CallsTheAllocatorDepthFirstAndNumbersUnnamedRecordsAcrossLoads)
{
    RecordingAllocator allocator;
    LPD3DXFRAME first = nullptr, second = nullptr;
    ASSERT_EQ(Load(kWedge, allocator, &first), S_OK);
    // The same allocator serves both loads, so its counters carry on: the wedge took frame number
    // 0, and this file starts at frame 1. The mesh counter is still 0 because "Wedge" has a name.
    ASSERT_EQ(Load(kLoose, allocator, &second), S_OK);

    // A frame is created before its mesh, and its children come before its next sibling. The loose
    // top-level mesh gets a frame of its own, which is why unknown_frame_1 precedes
    // unknown_mesh_0.
    const std::vector<std::string> expected = {
        "frame Root", "frame unknown_frame_0", "mesh Wedge", "frame Child2",
        "frame unknown_frame_1", "mesh unknown_mesh_0", "frame unknown_frame_2",
    };
    EXPECT_EQ(allocator.calls, expected);

    EXPECT_STREQ(first->pFrameFirstChild->Name, "unknown_frame_0");
    EXPECT_STREQ(first->pFrameFirstChild->pFrameSibling->Name, "Child2");
    // A single top-level frame is itself the root. Two top-level entries, as in the second file,
    // are joined as siblings instead.
    EXPECT_EQ(first->pFrameSibling, nullptr);
    EXPECT_EQ(first->TransformationMatrix._41, 4.0f);
    EXPECT_STREQ(second->pFrameSibling->Name, "unknown_frame_2");
    EXPECT_NE(second->pMeshContainer, nullptr);

    EXPECT_EQ(D3DXFrameDestroy(first, &allocator), S_OK);
    EXPECT_EQ(D3DXFrameDestroy(second, &allocator), S_OK);
    EXPECT_TRUE(allocator.live.empty());
    EXPECT_EQ(allocator.destroyedTwice, 0);
}

TEST(D3DXFrameLoad, SplitsVerticesPerNormalAndPassesMaterialsAndAdjacency)
{
    RecordingAllocator allocator;
    LPD3DXFRAME root = nullptr;
    ASSERT_EQ(Load(kWedge, allocator, &root), S_OK);
    const RecordedContainer* container = static_cast<RecordedContainer*>(root->pFrameFirstChild->pMeshContainer);
    ASSERT_NE(container, nullptr);
    ID3DXMesh* mesh = container->MeshData.pMesh;
    EXPECT_EQ(container->MeshData.Type, D3DXMESHTYPE_MESH);
    EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    EXPECT_EQ(mesh->GetNumFaces(), 2u);
    // Four positions, two of which need a second vertex for their second normal.
    EXPECT_EQ(mesh->GetNumVertices(), 6u);

    // Must match the vertex format checked above field by field: position, normal, then one
    // texture coordinate pair, 32 bytes in all. The locked buffer is read through this layout.
    struct Vertex { D3DXVECTOR3 position, normal; D3DXVECTOR2 uv; };
    void* bytes = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &bytes), S_OK);
    const Vertex* vertices = static_cast<const Vertex*>(bytes);
    // The second face's corners 0 and 2 are the appended copies 4 and 5, with that face's normal.
    const DWORD secondFace[3] = { mesh->Index(1, 0), mesh->Index(1, 1), mesh->Index(1, 2) };
    // The first face has already claimed vertices 0 and 2 with normal 0, so the second face gets
    // copies 4 and 5 for them. Position 3 is used by the second face alone and keeps its own slot.
    EXPECT_EQ(secondFace[0], 4u);
    EXPECT_EQ(secondFace[1], 5u);
    EXPECT_EQ(secondFace[2], 3u);
    EXPECT_EQ(vertices[4].position, vertices[0].position);
    EXPECT_EQ(vertices[0].normal, D3DXVECTOR3(0, 0, -1));
    EXPECT_EQ(vertices[4].normal, D3DXVECTOR3(-1, 0, 0));
    EXPECT_EQ(vertices[5].uv, vertices[2].uv);
    mesh->UnlockVertexBuffer();

    DWORD* attributes = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(0, &attributes), S_OK);
    EXPECT_EQ(attributes[0], 0u);
    EXPECT_EQ(attributes[1], 1u);
    mesh->UnlockAttributeBuffer();

    ASSERT_EQ(container->NumMaterials, 2u);
    EXPECT_EQ(container->textures, (std::vector<std::string>{ "Red.PNG", "" }));
    EXPECT_EQ(container->materials[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(container->materials[0].MatD3D.Power, 10.0f);
    EXPECT_EQ(container->materials[0].MatD3D.Specular.g, 0.5f);
    EXPECT_EQ(container->materials[1].MatD3D.Diffuse.g, 1.0f);

    // The faces share the edge 0-2 across the split: a split vertex is still the same point.
    const std::vector<DWORD> adjacency = { D3DX_NO_NEIGHBOUR, D3DX_NO_NEIGHBOUR, 1, 0, D3DX_NO_NEIGHBOUR,
                                           D3DX_NO_NEIGHBOUR };
    // Entry 3 * face + edge names the neighbour. Face 0 has corners 0, 1, 2, so its third edge,
    // 2-0, borders face 1. Face 1 has corners 0, 2, 3, so its first edge borders face 0.
    EXPECT_EQ(container->adjacency, adjacency);

    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(mesh->GetDeclaration(declaration), S_OK);
    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(mesh->CloneMesh(D3DXMESH_MANAGED, declaration, nullptr, &clone), S_OK);
    EXPECT_EQ(clone->GetNumVertices(), 6u);
    clone->LockVertexBuffer(0, &bytes);
    // Writes into the clone to show that it has its own vertices: the source mesh must still read
    // 0 at the same place.
    static_cast<Vertex*>(bytes)[0].position.x = 99.0f;
    clone->UnlockVertexBuffer();
    EXPECT_EQ(mesh->Position(0).x, 0.0f);
    clone->Release();

    EXPECT_EQ(D3DXFrameDestroy(root, &allocator), S_OK);
    EXPECT_TRUE(allocator.live.empty());
}

TEST(D3DXFrameLoad, FindsFramesAndAllocatorFailureLeavesNothingBehind)
{
    RecordingAllocator allocator;
    LPD3DXFRAME root = nullptr;
    ASSERT_EQ(Load(kWedge, allocator, &root), S_OK);
    // Child2 hangs beside the root's first child, so the search has to go down a level and then
    // sideways to reach it.
    EXPECT_EQ(D3DXFrameFind(root, "Child2"), root->pFrameFirstChild->pFrameSibling);
    EXPECT_EQ(D3DXFrameFind(root, "Missing"), nullptr);
    D3DXFrameDestroy(root, &allocator);

    allocator.failMeshes = true;
    // Any non-null value would do here. It is never dereferenced; it shows that a failed load
    // overwrites the caller's pointer with null.
    root = reinterpret_cast<LPD3DXFRAME>(&allocator);
    // Root and the unnamed frame already exist when the mesh is refused. The loader has to hand
    // them back through DestroyFrame and return the allocator's own error code.
    EXPECT_EQ(Load(kWedge, allocator, &root), E_FAIL);
    EXPECT_EQ(root, nullptr);
    EXPECT_TRUE(allocator.live.empty());
    EXPECT_EQ(allocator.destroyedTwice, 0);
}

// An empty call log means the whole text is checked before the first callback, so a fault late in
// a file cannot leave a half-built tree.
TEST(D3DXFrameLoad, BrokenFilesFailWithoutCallingTheAllocator)
{
    const std::string deep = "xof 0303txt 0032\n" + std::string(20000, '\0');
    std::string nested = "xof 0303txt 0032\n";
    // Opens 5000 frames and closes none. A parser that recursed for each frame without a limit
    // would go that deep before it met the end of the text.
    for (int i = 0; i < 5000; ++i)
        nested += "Frame {";
    // Many cases sit just past a limit: three positions allow indices 0 to 2, so 3 is the first
    // bad one, and a list that announces two materials defines one. The label is printed when a
    // check fails.
    struct Case { const char* what; std::string text; } cases[] = {
        { "empty", "" },
        { "header only", "xof 0303txt 0032\n" },
        { "binary", "xof 0303bin 0032 Frame A { }" },
        { "short header", "xof 0303txt" },
        { "unclosed frame", "xof 0303txt 0032\nFrame A { Frame B { }" },
        { "index past the positions", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }" },
        { "two-corner face", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }" },
        { "no faces", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 0;; }" },
        { "huge count", "xof 0303txt 0032\nMesh { 4000000000; 0;0;0;; }" },
        { "count past the text", "xof 0303txt 0032\nMesh { 100; 0;0;0;; }" },
        { "normal faces short",
          "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 0;; } }" },
        { "normal index past the normals",
          "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }" },
        { "texture coordinates short",
          "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }" },
        { "material index past the list",
          "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; "
          "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }" },
        { "missing material",
          "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 2; 1; 0;; "
          "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }" },
        { "unknown material reference",
          "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; {Nope} } }" },
        { "unterminated string",
          "xof 0303txt 0032\nMaterial M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.png; } }" },
        { "overflowing float", "xof 0303txt 0032\nFrame A { FrameTransformMatrix { 1e999,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }" },
        { "matrix short", "xof 0303txt 0032\nFrame A { FrameTransformMatrix { 1,0,0; } }" },
        { "rotation key with three values",
          "xof 0303txt 0032\nFrame A { } AnimationSet S { Animation { {A} AnimationKey { 0; 1; 0;3;1,0,0;;; } } }" },
        { "animation without a frame",
          "xof 0303txt 0032\nFrame A { } AnimationSet S { Animation { AnimationKey { 2; 1; 0;3;1,0,0;;; } } }" },
        { "zero tick rate", "xof 0303txt 0032\nFrame A { } AnimTicksPerSecond { 0; }" },
        { "stray character", "xof 0303txt 0032\nFrame A { @ }" },
        { "zero bytes", deep },
        { "frames nested too deep", nested },
    };
    for (const Case& c : cases) {
        RecordingAllocator allocator;
        LPD3DXFRAME root = nullptr;
        LPD3DXANIMATIONCONTROLLER controller = nullptr;
        EXPECT_EQ(Load(c.text, allocator, &root, &controller), D3DXERR_INVALIDDATA) << c.what;
        EXPECT_EQ(root, nullptr) << c.what;
        EXPECT_EQ(controller, nullptr) << c.what;
        EXPECT_TRUE(allocator.calls.empty()) << c.what;
    }
}

// Every cut of the fixture and a few thousand damaged copies either load or fail, and whatever loads is freed
// exactly; the loader reads only the bytes it is given (a cut copy has no terminator after it).
TEST(D3DXFrameLoad, TruncatedAndDamagedFilesNeverCrashOrLeak)
{
    const std::string whole(kWedge);
    std::vector<std::string> inputs;
    // Covers each prefix from zero bytes up to one short of the whole text.
    for (size_t length = 0; length < whole.size(); ++length)
        inputs.push_back(whole.substr(0, length));
    // The fixed seed and the plain remainders give the same inputs on each run and with each
    // standard library, which the library's distributions do not promise.
    std::mt19937 random(12345);
    const char replacements[] = "{};,\"<>0123456789-.eAZ \n";
    for (int i = 0; i < 3000; ++i) {
        std::string damaged = whole;
        // Makes one to four replacements. Two may hit the same place or write the character
        // already there, so a copy can come out undamaged.
        for (int hits = 1 + int(random() % 4); hits > 0; --hits)
            damaged[random() % damaged.size()] = replacements[random() % (sizeof replacements - 1)];
        inputs.push_back(damaged);
    }
    for (const std::string& input : inputs) {
        RecordingAllocator allocator;
        // A std::string keeps a terminator behind its text. The vector holds just the given bytes,
        // so a memory checker can notice a read past the end.
        std::vector<char> exact(input.begin(), input.end());
        LPD3DXFRAME root = nullptr;
        HRESULT result = D3DXLoadMeshHierarchyFromXInMemory(exact.data(), DWORD(exact.size()), D3DXMESH_MANAGED,
                                                            nullptr, &allocator, nullptr, &root, nullptr);
        if (SUCCEEDED(result)) {
            EXPECT_EQ(D3DXFrameDestroy(root, &allocator), S_OK);
        }
        // Holds on both paths: after a success the tree has just been destroyed, and after a
        // failure the loader must have cleaned up by itself.
        EXPECT_TRUE(allocator.live.empty());
        EXPECT_EQ(allocator.destroyedTwice, 0);
    }
}

}
