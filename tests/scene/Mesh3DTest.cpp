/*
 * Loads small text models through Mesh3D and checks the frame tree, materials, textures, names,
 * controllers and copies that come out. The builder functions return file contents as strings,
 * SetUp packs them into an archive, and the tests load them by name. Most checks go through
 * Frames, which lists the tree depth first: for static.x, index 0 is Root, 1 the unnamed frame
 * with a mesh, 2 Body and 3 the empty unnamed frame. A change to the model text shifts these
 * indexes and the numbers expected in the tests.
 */
#include "scene/Mesh3D.h"

#include <string>

#include "tests/scene/SceneTestSupport.h"

namespace {

// A 2 × 2 24-bit bottom-up BMP.
std::string TinyBitmap()
{
    // 14 bytes of file header and 40 of info header; the fields not patched below stay 0.
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Patch32(bytes, 2, 54 + 16);
    Patch32(bytes, 10, 54);
    Patch32(bytes, 14, 40);
    Patch32(bytes, 18, 2);
    // A positive height means the rows are stored bottom-up.
    Patch32(bytes, 22, 2);
    Patch16(bytes, 26, 1);
    Patch16(bytes, 28, 24);
    // A row of two 24-bit pixels is 6 bytes, padded to 8 because BMP rows end on a multiple of
    // four; two rows make the 16 bytes counted in the file size above.
    return bytes + std::string(16, '\x7F');
}

// Three vertices and one face, without the closing brace of the mesh, so that a caller can append
// a material list inside it.
const char kTriangle[] = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;";

// A translated root over an unnamed frame whose unnamed mesh has a textured and a plain material, a named frame
// with a named mesh textured from a second file, and a second unnamed frame.
std::string StaticModel()
{
    // The first list has two materials but its single face uses number 0, so the second one must
    // be loaded without any face needing it. Skin.BMP is spelled in mixed case on purpose of the
    // lookup: the archive holds skin.bmp. Only Root has a matrix, which lets a test tell a frame's
    // own matrix from one combined with its parent.
    return std::string("xof 0303txt 0032\n"
                       "Frame Root {\n"
                       " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 4,5,6,1;; }\n"
                       " Frame { Mesh { ") + kTriangle +
           "  MeshMaterialList { 2; 1; 0;;\n"
           "   Material { 1;0;0;1;; 10; 0.5;0.5;0.5;; 0;0;0;; TextureFilename { \"Skin.BMP\"; } }\n"
           "   Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } } } }\n"
           " Frame Body { Mesh Hull { " + kTriangle +
           "  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"hull.bmp\"; } } }"
           " } }\n"
           " Frame { }\n"
           "}\n";
}

std::string AnimatedModel()
{
    // One set with position keys that move Body along x from 0 at tick 0 to 10 at tick 100.
    return std::string("xof 0303txt 0032\n"
                       "Frame Body { Mesh { ") + kTriangle + " } }\n"
           "AnimationSet Walk { Animation { {Body} AnimationKey { 2; 2; 0;3;0,0,0;;, 100;3;10,0,0;;; } } }\n";
}

// The frames depth first: a frame, its children, then its siblings.
void Collect(MeshFrame* frame, std::vector<MeshFrame*>* frames)
{
    // Siblings are walked by the loop and children by recursion, so a null frame simply adds
    // nothing.
    for (; frame; frame = static_cast<MeshFrame*>(frame->pFrameSibling)) {
        frames->push_back(frame);
        Collect(static_cast<MeshFrame*>(frame->pFrameFirstChild), frames);
    }
}

std::vector<MeshFrame*> Frames(MeshFrame* root)
{
    std::vector<MeshFrame*> frames;
    Collect(root, &frames);
    return frames;
}

// Gives null for a frame without a mesh, which the tests use to tell such frames apart.
MeshContainer* ContainerOf(MeshFrame* frame)
{
    return static_cast<MeshContainer*>(frame->pMeshContainer);
}

// Reads "unknown_frame_12" with the prefix "unknown_frame_" as 12, and gives -1 when the name
// doesn't start with the prefix. The name must not be null, and digits must follow the prefix or
// std::stoi throws.
int NumberAfter(const char* name, const std::string& prefix)
{
    const std::string text = name;
    return text.rfind(prefix, 0) == 0 ? std::stoi(text.substr(prefix.size())) : -1;
}

}

class Mesh3DTest : public SceneDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NE(s_device, nullptr);
        device = s_device;
        // The names are in lower case. In broken.x the one closing brace ends Frame B and leaves
        // Frame A open; absent.x, used further down, is left out of the list.
        ASSERT_TRUE(OpenSceneArchive({ { "static.x", StaticModel() }, { "animated.x", AnimatedModel() },
                                       { "skin.bmp", TinyBitmap() }, { "hull.bmp", TinyBitmap() },
                                       { "broken.x", "xof 0303txt 0032\nFrame A { Frame B { }" } }));
    }
};

TEST_F(Mesh3DTest, LoadsFramesContainersMaterialsAndTextures)
{
    Mesh3D model;
    ASSERT_EQ(model.Load(device, "static.x"), S_OK);
    const std::vector<MeshFrame*> frames = Frames(model.m_firstFrame);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_STREQ(frames[0]->Name, "Root");
    EXPECT_STREQ(frames[2]->Name, "Body");

    MeshContainer* plain = ContainerOf(frames[1]);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->MeshData.Type, D3DXMESHTYPE_MESH);
    ASSERT_NE(plain->MeshData.pMesh, nullptr);
    ASSERT_EQ(plain->NumMaterials, 2u);
    // Red in the first material and green in the second show that the file's order is kept.
    EXPECT_EQ(plain->m_materials[0].Diffuse.r, 1.0f);
    EXPECT_EQ(plain->m_materials[1].Diffuse.g, 1.0f);
    EXPECT_NE(plain->m_textures[0], nullptr) << "the lower-cased texture name is found in the archive";
    EXPECT_EQ(plain->m_textures[1], nullptr) << "a material without a texture file stays untextured";
    ASSERT_NE(plain->pAdjacency, nullptr);
    // The materials are read from m_materials; the container's inherited field stays null.
    EXPECT_EQ(plain->pMaterials, nullptr);

    MeshContainer* hull = ContainerOf(frames[2]);
    ASSERT_NE(hull, nullptr);
    EXPECT_STREQ(hull->Name, "Hull");
    EXPECT_NE(hull->m_textures[0], nullptr) << "a second mesh gets its own texture";
}

TEST_F(Mesh3DTest, UnnamedFramesAndMeshesAreNumberedAcrossModels)
{
    Mesh3D first, second;
    ASSERT_EQ(first.Load(device, "static.x"), S_OK);
    ASSERT_EQ(second.Load(device, "static.x"), S_OK);
    const std::vector<MeshFrame*> a = Frames(first.m_firstFrame), b = Frames(second.m_firstFrame);
    // The first number is read from the name and not expected to be 0, because models loaded
    // earlier in the same run have already used up numbers.
    const int frame = NumberAfter(a[1]->Name, "unknown_frame_");
    const int mesh = NumberAfter(ContainerOf(a[1])->Name, "unknown_mesh_");
    ASSERT_GE(frame, 0) << a[1]->Name;
    ASSERT_GE(mesh, 0) << ContainerOf(a[1])->Name;
    EXPECT_EQ(NumberAfter(a[3]->Name, "unknown_frame_"), frame + 1);
    // With two unnamed frames in each model, the numbers run n and n + 1 in the first and n + 2
    // and n + 3 in the second. There is one unnamed mesh per model, so the mesh number rises by
    // just 1.
    EXPECT_EQ(NumberAfter(b[1]->Name, "unknown_frame_"), frame + 2);
    EXPECT_EQ(NumberAfter(b[3]->Name, "unknown_frame_"), frame + 3);
    EXPECT_EQ(NumberAfter(ContainerOf(b[1])->Name, "unknown_mesh_"), mesh + 1) << "meshes count on their own";
}

TEST_F(Mesh3DTest, CombinedMatricesStartAsEachFramesOwn)
{
    Mesh3D model;
    ASSERT_EQ(model.Load(device, "static.x"), S_OK);
    for (MeshFrame* frame : Frames(model.m_firstFrame))
        EXPECT_EQ(D3DXMATRIX(frame->m_combined), D3DXMATRIX(frame->TransformationMatrix)) << frame->Name;
    EXPECT_EQ(model.m_firstFrame->m_combined._41, 4.0f);
    // This frame has no matrix of its own; combined with Root it would hold Root's x translation
    // of 4 instead of 0.
    EXPECT_EQ(Frames(model.m_firstFrame)[1]->m_combined._41, 0.0f) << "not combined with the parent at load";
}

TEST_F(Mesh3DTest, MissingOrBrokenFilesLeaveAnEmptyModel)
{
    for (const char* name : { "absent.x", "broken.x" }) {
        Mesh3D model;
        EXPECT_EQ(model.Load(device, name), E_FAIL) << name;
        EXPECT_EQ(model.m_firstFrame, nullptr) << name;
        // The pointer starts as a non-null dummy that is not dereferenced, so finding null
        // afterwards proves that the call wrote it. The frame pointer below works the same way.
        ID3DXAnimationController* controller = reinterpret_cast<ID3DXAnimationController*>(1);
        model.CloneController(&controller);
        EXPECT_EQ(controller, nullptr) << name;
        MeshFrame* copy = reinterpret_cast<MeshFrame*>(1);
        model.CloneFrames(&copy);
        EXPECT_EQ(copy, nullptr) << name;
    }
}

TEST_F(Mesh3DTest, ControllersLoadDisabledAndCloneIndependently)
{
    Mesh3D still, animated;
    ASSERT_EQ(still.Load(device, "static.x"), S_OK);
    ASSERT_EQ(animated.Load(device, "animated.x"), S_OK);

    // static.x has no animation set, so there is no controller to clone and the result stays null.
    ID3DXAnimationController* none = nullptr;
    still.CloneController(&none);
    EXPECT_EQ(none, nullptr);

    ASSERT_NE(animated.m_animController, nullptr);
    // Tracks come out of the load disabled, so whoever plays a set has to enable its track first.
    for (UINT track = 0; track < animated.m_animController->GetMaxNumTracks(); ++track) {
        D3DXTRACK_DESC desc = {};
        ASSERT_EQ(animated.m_animController->GetTrackDesc(track, &desc), S_OK);
        EXPECT_FALSE(desc.Enable) << track;
    }
    ID3DXAnimationController* clone = nullptr;
    animated.CloneController(&clone);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, animated.m_animController);
    EXPECT_EQ(clone->GetMaxNumTracks(), animated.m_animController->GetMaxNumTracks());
    // The clone belongs to the caller and is released here, apart from the model's own controller.
    clone->Release();
}

TEST_F(Mesh3DTest, ClonedFramesShareTheModelsResourcesAndFreeOnlyTheirOwn)
{
    Mesh3D model;
    ASSERT_EQ(model.Load(device, "static.x"), S_OK);
    const std::vector<MeshFrame*> source = Frames(model.m_firstFrame);
    ID3DXMesh* mesh = ContainerOf(source[1])->MeshData.pMesh;
    // AddRef returns the new count, so one less is the count before the call; the Release that
    // follows restores it. The later checks read the count the same way.
    const ULONG references = mesh->AddRef() - 1;
    mesh->Release();

    MeshFrame* copy = nullptr;
    model.CloneFrames(&copy);
    const std::vector<MeshFrame*> copied = Frames(copy);
    ASSERT_EQ(copied.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        EXPECT_NE(copied[i], source[i]);
        // Compares the addresses and not the text: a copied string would fail here.
        EXPECT_EQ(copied[i]->Name, source[i]->Name) << "names are shared";
        EXPECT_EQ(D3DXMATRIX(copied[i]->TransformationMatrix), D3DXMATRIX(source[i]->TransformationMatrix));
        // A copy must have a container exactly where its source has one.
        EXPECT_EQ(copied[i]->pMeshContainer == nullptr, source[i]->pMeshContainer == nullptr) << i;
        if (MeshContainer* container = ContainerOf(copied[i])) {
            EXPECT_NE(container, ContainerOf(source[i]));
            // The container itself is new, but its mesh and texture array are the model's, held
            // without a reference of their own. A copy therefore must not outlive its model.
            EXPECT_EQ(container->MeshData.pMesh, ContainerOf(source[i])->MeshData.pMesh);
            EXPECT_EQ(container->m_textures, ContainerOf(source[i])->m_textures);
            EXPECT_EQ(container->pNextMeshContainer, nullptr);
        }
    }
    EXPECT_EQ(mesh->AddRef() - 1, references) << "copying changes no reference count";
    mesh->Release();

    // Goes through the model and not through a plain release; the pointers in copied are dead
    // after this call.
    model.FreeClonedFrames(copy);
    EXPECT_EQ(mesh->AddRef() - 1, references) << "freeing a copy releases nothing of the model";
    mesh->Release();
    // Reads a name that the copy shared, which must still be there after the copy is freed.
    EXPECT_STREQ(source[0]->Name, "Root");
}
