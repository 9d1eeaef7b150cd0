// GLSL vertex shaders in Direct3D's clip space, with named uniforms set through the device's uniform store.

#include "DeviceFixture.h"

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
