// GLSL vertex shaders in Direct3D's clip space, with named uniforms set through the device's uniform store.

#include <algorithm>

#include "DeviceFixture.h"
#include "d3d9/ShaderUniforms.h"

namespace {

// gl_Position comes out in Direct3D's clip space: depth is z / w from 0 to 1.
const char kTintShader[] =
    "#version 120\n"
    "uniform vec4 tint;\n"
    "uniform float depth;\n"
    "uniform mat4 place;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = place * vec4(gl_Vertex.xyz, 1.0);\n"
    "    gl_Position.z = depth * gl_Position.w;\n"
    "    gl_FrontColor = tint;\n"
    "}\n";

const DWORD* ShaderCode(const char* source)
{
    return reinterpret_cast<const DWORD*>(source);
}

}

class VertexShaders : public DeviceFixture
{
};

TEST_F(VertexShaders, DrawInDirect3DClipSpaceWithTheirUniforms)
{
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(device->CreateVertexShader(ShaderCode(kTintShader), &shader), D3D_OK);
    ShaderUniforms* uniforms = device->GetShaderUniforms(kTintShader);
    EXPECT_EQ(uniforms, device->GetShaderUniforms(std::string(kTintShader).c_str()));

    // A Direct3D row-vector translation by 0.3, uploaded as it is: the triangle spans x -0.2..0.8, y -0.45..0.45.
    D3DMATRIX place = Translation(0.3f, 0.0f, 0.0f);
    uniforms->Set("place", &place._11, 16);
    const float triangle[9] = { -0.5f, -0.45f, 0, 0, 0.45f, 0, 0.5f, -0.45f, 0 };
    device->SetFVF(D3DFVF_XYZ);
    device->SetVertexShader(shader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    struct Case {
        float depth;
        D3DCOLOR tint;
        bool drawn;   // Direct3D clips depth outside 0..1
    } cases[] = { { 0.5f, 0xFF20A0E0u, true }, { -0.5f, 0xFFE0A020u, false }, { 0.0f, 0xFF808040u, true },
                  { 1.5f, 0xFF4080C0u, false }, { 0.99f, 0xFFC04080u, true } };
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        const float tint[4] = { float((c.tint >> 16) & 0xFF) / 255.0f, float((c.tint >> 8) & 0xFF) / 255.0f,
                                float(c.tint & 0xFF) / 255.0f, 1.0f };
        uniforms->Set("tint", tint, 4);
        uniforms->Set("depth", &c.depth, 1);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 3 * sizeof(float)), D3D_OK);
        UINT count = 0;
        RECT bounds = Read().BoundsOf(c.tint, &count);
        if (!c.drawn) {
            EXPECT_EQ(count, 0u) << "depth " << c.depth;
            continue;
        }
        // Corners at pixels 51.2 / 115.2 across and 35.2 / 92.8 down, pixel centres on integers.
        EXPECT_EQ(bounds.left, 52) << "depth " << c.depth;
        EXPECT_EQ(bounds.right, 115) << "depth " << c.depth;
        EXPECT_EQ(bounds.top, 36) << "depth " << c.depth;
        EXPECT_EQ(bounds.bottom, 93) << "depth " << c.depth;
    }

    device->SetVertexShader(nullptr);
    UINT size = 0;
    ASSERT_EQ(shader->GetFunction(nullptr, &size), D3D_OK);
    EXPECT_EQ(size, sizeof kTintShader);
    EXPECT_EQ(shader->Release(), 0u);
}

TEST_F(VertexShaders, BrokenSourceFails)
{
    IDirect3DVertexShader9* shader = nullptr;
    const char broken[] = "#version 120\nvoid main() { gl_Position = nonsense; }\n";
    EXPECT_EQ(device->CreateVertexShader(ShaderCode(broken), &shader), D3DERR_INVALIDCALL);
    EXPECT_EQ(shader, nullptr);
    EXPECT_EQ(device->CreateVertexShader(nullptr, &shader), D3DERR_INVALIDCALL);
}

// Two shaders with a uniform of the same name keep their own values (Direct3D's shared constant registers would
// let the second clobber the first), and a shader's colour and texture coordinate feed texture stage 0.
TEST_F(VertexShaders, KeepTheirOwnUniformsAndFeedTheFixedStages)
{
    const char textured[] =
        "#version 120\n"
        "uniform vec4 tint;\n"
        "void main()\n"
        "{\n"
        "    gl_Position = vec4(gl_Vertex.xy, 0.5, 1.0);\n"
        "    gl_FrontColor = tint;\n"
        "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
        "}\n";
    const char plain[] =
        "#version 120\n"
        "uniform vec4 tint;\n"
        "void main()\n"
        "{\n"
        "    gl_Position = vec4(gl_Vertex.xy, 0.5, 1.0);\n"
        "    gl_FrontColor = tint;\n"
        "}\n";
    IDirect3DVertexShader9* first = nullptr;
    IDirect3DVertexShader9* second = nullptr;
    ASSERT_EQ(device->CreateVertexShader(ShaderCode(textured), &first), D3D_OK);
    ASSERT_EQ(device->CreateVertexShader(ShaderCode(plain), &second), D3D_OK);
    const float cyan[4] = { 0, 1, 1, 1 }, red[4] = { 1, 0, 0, 1 };
    device->GetShaderUniforms(textured)->Set("tint", cyan, 4);
    device->GetShaderUniforms(plain)->Set("tint", red, 4);

    IDirect3DTexture9* yellow = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &yellow, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(yellow->LockRect(0, &locked, nullptr, 0), D3D_OK);
    *static_cast<D3DCOLOR*>(locked.pBits) = 0xFFFFFF00u;
    ASSERT_EQ(yellow->UnlockRect(0), D3D_OK);

    // Left half through the textured shader, right half through the plain one, then the left half again.
    struct { float x, y, z, u, v; } left[4] = { { -1, 1, 0, 0, 0 }, { 0, 1, 0, 1, 0 }, { 0, -1, 0, 1, 1 },
                                                { -1, -1, 0, 0, 1 } };
    struct { float x, y, z, u, v; } right[4] = { { 0, 1, 0, 0, 0 }, { 1, 1, 0, 1, 0 }, { 1, -1, 0, 1, 1 },
                                                 { 0, -1, 0, 0, 1 } };
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, yellow);
    device->SetVertexShader(first);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, left, sizeof left[0]);
    device->SetTexture(0, nullptr);
    device->SetVertexShader(second);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, right, sizeof right[0]);
    Image image = Read();
    EXPECT_EQ(image.At(32, 64), 0xFF00FF00u);   // yellow texture x cyan: stage 0's default MODULATE
    EXPECT_EQ(image.At(96, 64), 0xFFFF0000u);

    device->SetVertexShader(first);
    device->SetTexture(0, nullptr);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, left, sizeof left[0]);
    EXPECT_EQ(Read().At(32, 64), 0xFF00FFFFu);

    device->SetVertexShader(nullptr);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(yellow->Release(), 0u);
}

// Renderers set every object's matrices for each frame they draw, mostly to what the uniform holds already:
// those sets are no change, so the programs have nothing to upload; a changed float, or a first set, is one.
TEST(ShaderUniformStore, SameValuesAgainAreNoChange)
{
    ShaderUniforms uniforms;
    const float place[4] = { 1, 2, 3, 4 }, moved[4] = { 1, 2, 3, 5 }, zeros[4] = {};
    uniforms.Set("place", zeros, 4);
    const unsigned first = uniforms.Version();
    EXPECT_NE(first, 0u) << "a first set of zeros is a change";
    struct Case {
        const float* values;
        unsigned count;
        bool change;
    } cases[] = { { zeros, 4, false }, { place, 4, true }, { place, 4, false }, { moved, 4, true },
                  { moved, 3, true }, { moved, 3, false } };
    unsigned version = first;
    for (const Case& c : cases) {
        ShaderUniforms::Value& slot = uniforms.Slot("place");
        uniforms.Set(slot, c.values, c.count);
        EXPECT_EQ(uniforms.Version() != version, c.change) << "floats " << c.count << " ending " << c.values[3];
        EXPECT_EQ(uniforms.Find("place"), &slot);
        EXPECT_TRUE(std::equal(c.values, c.values + c.count, slot.floats.begin(), slot.floats.end()));
        version = uniforms.Version();
    }
}

// Shader draws send no fixed-function matrices or material: what was set meanwhile must still reach the next
// fixed-function draw. A lit triangle far off to the right, then a world matrix and material set and a shader
// draw (clipped away), then the lit triangle again without setting either: red, in the middle.
TEST_F(VertexShaders, MatricesAndMaterialSetAroundShaderDrawsReachTheNextFixedDraw)
{
    const char offscreen[] = "#version 120\nvoid main() { gl_Position = vec4(3.0, 3.0, 0.5, 1.0); }\n";
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(device->CreateVertexShader(ShaderCode(offscreen), &shader), D3D_OK);
    const D3DMATRIX projection = PerspectiveFovLH(0.785398163f, 1.0f, 0.1f, 400.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = { 1, 1, 1, 1 };
    light.Direction = { 0, 0, 1 };
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    struct { float x, y, z, nx, ny, nz; } triangle[3] = { { -1, -1, 5, 0, 0, -1 }, { 0, 1, 5, 0, 0, -1 },
                                                          { 1, -1, 5, 0, 0, -1 } };
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    D3DMATERIAL9 blue = {}, red = {};
    blue.Diffuse = { 0, 0, 1, 1 };
    red.Diffuse = { 1, 0, 0, 1 };

    const D3DMATRIX farRight = Translation(100.0f, 0.0f, 0.0f), identity = Translation(0.0f, 0.0f, 0.0f);
    device->SetTransform(D3DTS_WORLD, &farRight);
    device->SetMaterial(&blue);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]), D3D_OK);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetMaterial(&red);
    device->SetVertexShader(shader);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]), D3D_OK);
    device->SetVertexShader(nullptr);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]), D3D_OK);

    const Image image = Read();
    EXPECT_EQ(image.At(64, 70), 0xFFFF0000u);
    UINT blues = 0;
    image.BoundsOf(0xFF0000FFu, &blues);
    EXPECT_EQ(blues, 0u);
    EXPECT_EQ(shader->Release(), 0u);
}
