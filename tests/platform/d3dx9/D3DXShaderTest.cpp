// Shaders from GLSL files: the constant table's values move what the shader draws; failures are reported.

#include "../d3d9/DeviceFixture.h"

#include <cstdio>
#include <string>

#include "d3dx9/D3DXShader.h"

namespace {

// Offset moves every vertex; Tint has an initialiser that SetDefaults must apply.
const char kShader[] =
    "#version 120\n"
    "uniform mat4 WorldViewProj;\n"
    "uniform vec4 Tint = vec4(0.0, 1.0, 0.0, 1.0);\n"
    "void Main()\n"
    "{\n"
    "    gl_Position = WorldViewProj * gl_Vertex;\n"
    "    gl_FrontColor = Tint;\n"
    "}\n";

// Binary mode writes the text byte for byte, and a file of the same name from an earlier case is
// replaced.
std::string WriteFile(const std::string& name, const std::string& text)
{
    std::string path = std::string(VNH_BUILD_DIR) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

// Copies each char into one wchar_t without decoding, so the text must be plain ASCII.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Adds nothing to the fixture; it gives these tests their own suite name.
class D3DXShaderTest : public DeviceFixture {};

// A triangle in clip space around the centre, drawn with the shader.
void DrawTriangle(IDirect3DDevice9* device, IDirect3DVertexShader9* shader)
{
    // Spans -0.2 to 0.2 in x and y, so the middle of its bounds is the origin and shows any offset
    // directly.
    const float triangle[9] = { -0.2f, -0.2f, 0.5f, 0.0f, 0.2f, 0.5f, 0.2f, -0.2f, 0.5f };
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetVertexShader(shader);
    // Position is the only vertex input, as the colour comes from Tint; the stride is therefore
    // three floats.
    device->SetFVF(D3DFVF_XYZ);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 3 * sizeof(float));
    // Unbinds the shader so that no later draw picks it up by accident.
    device->SetVertexShader(nullptr);
}

}

TEST_F(D3DXShaderTest, MatrixSetThroughTheTableMovesTheTriangle)
{
    std::string path = WriteFile("d3dxshader_test.fx", kShader);
    LPD3DXBUFFER code = nullptr, errors = nullptr;
    LPD3DXCONSTANTTABLE table = nullptr;
    ASSERT_EQ(D3DXCompileShaderFromFileW(Wide(path).c_str(), nullptr, nullptr, "Main", "vs_1_1", D3DXSHADER_DEBUG,
                                         &code, &errors, &table),
              D3D_OK);
    EXPECT_EQ(errors, nullptr);
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader), D3D_OK);
    // The handle is looked up once and reused for every case. An unknown name gives null instead
    // of a handle.
    D3DXHANDLE matrix = table->GetConstantByName(nullptr, "WorldViewProj");
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(table->GetConstantByName(nullptr, "Missing"), nullptr);
    // Must come before the draws: the loop searches for pure green, which is Tint's initial value
    // and is not set anywhere else.
    ASSERT_EQ(table->SetDefaults(device), D3D_OK);

    // Clip space is two units wide, so on a 128-pixel target an offset of 0.5 is 32 pixels. Moving
    // right gives 64 + 32 = 96; clip y points up while rows count down, so moving up gives 64 - 32
    // = 32.
    struct Case { float dx, dy; LONG centreX, centreY; } cases[] = {
        { 0.0f, 0.0f, 64, 64 }, { 0.5f, 0.0f, 96, 64 }, { 0.0f, 0.5f, 64, 32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        D3DXMATRIX move;
        // D3DX keeps the translation in the fourth row, while the shader multiplies the matrix by
        // a column vector. The offset must therefore arrive as the fourth column, or the triangle
        // would not shift as expected.
        D3DXMatrixTranslation(&move, c.dx, c.dy, 0.0f);
        ASSERT_EQ(table->SetMatrix(device, matrix, &move), D3D_OK);
        DrawTriangle(device, shader);
        UINT count = 0;
        RECT bounds = Read().BoundsOf(0xFF00FF00u, &count);
        // Checked apart from the bounds, because a midpoint means nothing when no green pixel was
        // found.
        EXPECT_GT(count, 0u);
        EXPECT_NEAR((bounds.left + bounds.right) / 2, c.centreX, 1);
        EXPECT_NEAR((bounds.top + bounds.bottom) / 2, c.centreY, 2);
    }
    D3DXVECTOR4 red(1.0f, 0.0f, 0.0f, 1.0f);
    // Here the constant's name itself is passed where a handle is expected. The matrix of the last
    // case is still set, which keeps the triangle on screen.
    ASSERT_EQ(table->SetVector(device, "Tint", &red), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    DrawTriangle(device, shader);
    UINT reds = 0;
    Read().BoundsOf(0xFFFF0000u, &reds);
    EXPECT_GT(reds, 0u);
    EXPECT_EQ(table->SetFloat(device, "Missing", 1.0f), D3DERR_INVALIDCALL);
    shader->Release();
    table->Release();
    code->Release();
}

TEST_F(D3DXShaderTest, FailuresLeaveNoShaderAndSayWhy)
{
    // The first source uses an undeclared identifier. The second compiles as it stands but has no
    // function with the requested name.
    struct Case { const char* name; std::string text; const char* entry; HRESULT expected; } cases[] = {
        { "syntax error", "#version 120\nvoid Main() { gl_Position = nonsense; }\n", "Main", E_FAIL },
        { "no entry point", kShader, "Entry", E_FAIL },
    };
    for (const Case& c : cases) {
        std::string path = WriteFile("d3dxshader_bad.fx", c.text);
        LPD3DXBUFFER code = nullptr, errors = nullptr;
        LPD3DXCONSTANTTABLE table = nullptr;
        EXPECT_EQ(D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, c.entry, "vs_1_1", 0, &code, &errors,
                                             &table),
                  c.expected) << c.name;
        EXPECT_EQ(code, nullptr) << c.name;
        EXPECT_EQ(table, nullptr) << c.name;
        ASSERT_NE(errors, nullptr) << c.name;
        // One byte could be just the terminating null of an empty message, so more than one is
        // required.
        EXPECT_GT(errors->GetBufferSize(), 1u) << c.name;
        errors->Release();
    }
    LPD3DXBUFFER code = nullptr;
    // A file that cannot be found has its own result code, distinct from a failed compile. The
    // error and table outputs may be null.
    EXPECT_EQ(D3DXCompileShaderFromFileW(L"no\\such.fx", nullptr, nullptr, "Main", "vs_1_1", 0, &code, nullptr,
                                         nullptr),
              D3DERR_NOTFOUND);
}
