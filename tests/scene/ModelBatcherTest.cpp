// Toon-shaded objects and their outline shells drawn a whole model per draw give the very pixels of the draws
// frame by frame and material by material, with the same shader source and the same uniform values.

#include <string>

#include "d3d9/Direct3DDevice9.h"
#include "scene/ModelBatcher.h"
#include "tests/scene/GraphicsFixture.h"

namespace {

// Opaque, so that a pixel read back compares equal to it where nothing was drawn; the tests count
// the other pixels as drawn.
const D3DCOLOR kClearColour = 0xFF406080u;

// A vertex shader with the table that sets its uniforms by name. Both stay null when compiling
// fails.
struct CompiledShader {
    IDirect3DVertexShader9* shader = nullptr;
    ID3DXConstantTable* table = nullptr;
};

// Null defines give the plain shader, the batcher's defines its array form. A failure is not
// reported here but shows as a null shader, which SetUp asserts on.
CompiledShader Compile(IDirect3DDevice9* device, const char* file, const D3DXMACRO* defines)
{
    CompiledShader compiled;
    ID3DXBuffer* code = nullptr;
    const std::string path(file);
    // Widened character by character, which holds for plain ASCII paths.
    const std::wstring widePath(path.begin(), path.end());
    if (FAILED(D3DXCompileShaderFromFileW(widePath.c_str(), defines, nullptr, "Main", "vs_1_1", 0, &code, nullptr,
                                          &compiled.table)))
        return compiled;
    device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &compiled.shader);
    code->Release();
    return compiled;
}

// Accepts a half-filled or empty pair, since TearDown also runs after a SetUp that stopped at a
// failed assertion. The pointers are not cleared, so call it once per pair.
void Release(CompiledShader& compiled)
{
    if (compiled.shader)
        compiled.shader->Release();
    if (compiled.table)
        compiled.table->Release();
}

}

class ModelBatcherTest : public GraphicsFixture
{
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        // The plain forms share their uniform values with the renderer's own tables: the same source text.
        toon = Compile(device, Graphics::kToonShaderFile, nullptr);
        outline = Compile(device, Graphics::kOutlineShaderFile, nullptr);
        CompiledShader toonArrays = Compile(device, Graphics::kToonShaderFile, ModelBatcher::ShaderDefines());
        CompiledShader outlineArrays = Compile(device, Graphics::kOutlineShaderFile, ModelBatcher::ShaderDefines());
        ASSERT_TRUE(toon.shader && outline.shader && toonArrays.shader && outlineArrays.shader);
        // The batcher gets the array forms; TearDown releases just the plain pair.
        batcher.SetShaders(device, toonArrays.shader, toonArrays.table, outlineArrays.shader, outlineArrays.table);
        const D3DXVECTOR4 light(-20.0f, 4.0f, -20.0f, 0.0f);
        // Both paths must get the same light, one through the constant table and one through
        // SetLight, or their shading would differ.
        toon.table->SetVector(device, "LightDirection", &light);
        batcher.SetLight(light);
    }

    void TearDown() override
    {
        Release(toon);
        Release(outline);
        GraphicsFixture::TearDown();
    }

    // The pixels of one object drawn by draw, and how many draws that took.
    template <class DrawObject>
    std::vector<D3DCOLOR> Picture(DrawObject draw, UINT64* draws)
    {
        // Colour and depth are cleared for each picture, so the second drawing of an object is not
        // hidden by the depth of the first.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
        device->BeginScene();
        // The device keeps a running total, so the draws of one picture are the difference around
        // the call.
        const UINT64 before = device->DrawCalls();
        draw();
        *draws = device->DrawCalls() - before;
        device->EndScene();
        // Unset again so that the shader of this picture does not carry over into later drawing.
        device->SetVertexShader(nullptr);
        std::vector<D3DCOLOR> pixels;
        EXPECT_EQ(device->ReadBackBuffer(pixels, nullptr, nullptr), D3D_OK);
        return pixels;
    }

    CompiledShader toon, outline;
    ModelBatcher batcher;
};

TEST_F(ModelBatcherTest, DrawsEachModelInOneCallWithTheFrameByFramePixels)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    const D3DXMATRIX& view = graphics->GetCamera().GetViewMatrix();
    struct Case {
        int type;
        float animate;   // seconds of its animation played first, so that the frames have moved apart
        bool parts;      // drawn in several draws frame by frame
    } cases[] = { { kObjectAttackTower, 0.0f, false }, { kObjectSplashTower + 2, 0.0f, false },
                  { kObjectWall + 1, 0.0f, false }, { kObjectFirstGrader, 0.4f, true },
                  { kObjectSecondGrader + 3, 0.7f, true }, { kObjectThirdGrader + 1, 0.3f, true },
                  { kObjectBully, 0.5f, true } };
    for (const Case& c : cases) {
        Object3D* object = MakeOnCell(column, row, c.type);
        ASSERT_NE(object, nullptr) << c.type;
        object->Animate(c.animate);
        // One world matrix, built after the animation step, serves all four pictures of the
        // object; a difference can then come only from the way it is drawn.
        const D3DXMATRIX world = object->BuildWorldMatrix();
        for (bool shell : { false, true }) {
            UINT64 frameDraws = 0, batchDraws = 0;
            const std::vector<D3DCOLOR> byFrames = Picture([&] {
                // The frame path draws with whatever vertex shader is set, so the test picks it;
                // the batcher has its own from SetUp.
                device->SetVertexShader(shell ? outline.shader : toon.shader);
                object->Draw(world, view, g_projection, shell ? Object3D::Paint::kShell : Object3D::Paint::kMaterials);
            }, &frameDraws);
            bool batched = false;
            const std::vector<D3DCOLOR> byModel = Picture([&] {
                batched = shell ? batcher.DrawShell(object, world, view, g_projection)
                                : batcher.DrawShaded(object, world, view, g_projection);
            }, &batchDraws);
            const std::string what = "type " + std::to_string(c.type) + (shell ? " shell" : " toon");
            ASSERT_TRUE(batched) << what;
            EXPECT_EQ(batchDraws, 1u) << what;
            EXPECT_EQ(frameDraws > 1, c.parts) << what << ": " << frameDraws << " draws";
            // Two empty pictures would also be equal, so the object must cover more than 50
            // pixels.
            EXPECT_GT(Count(byModel, kWholeFrame, [](D3DCOLOR p) { return p != kClearColour; }), 50) << what;
            EXPECT_EQ(CountChanged(byFrames, byModel, kWholeFrame), 0) << what;
        }
        // Removed before the next type is made on the same cell, and not to be used after this.
        object->Kill();
        graphics->RemoveDeadObjects();
    }
}

TEST_F(ModelBatcherTest, AnObjectWithoutAModelIsLeftToTheFramePath)
{
    Object3D bare(0.0f, 0.0f, 0.0f);
    const D3DXMATRIX world = bare.BuildWorldMatrix();
    UINT64 draws = 0;
    // Starts true so that the check below fails unless the calls really return false. The second
    // call runs only if the first refuses, so a false result means that both did.
    bool batched = true;
    Picture([&] { batched = batcher.DrawShaded(&bare, world, world, world) || batcher.DrawShell(&bare, world, world, world); },
            &draws);
    EXPECT_FALSE(batched);
    EXPECT_EQ(draws, 0u);
}
