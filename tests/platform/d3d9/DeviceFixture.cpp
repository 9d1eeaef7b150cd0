/*
 * Opens one window, Direct3D object and device for a whole test suite, then brings that device
 * back to a known state for each test. The static handles are shared, so the suite setup must run
 * before any SetUp, and a test gets its clean start from Reset plus Clear rather than from a new
 * device. Tests draw through the device pointer, then call Read and search the returned pixels
 * with BoundsOf. The free functions build the geometry and matrices those draws use.
 */
#include "DeviceFixture.h"

#include <algorithm>
#include <cmath>

SDL_Window* DeviceFixture::s_window = nullptr;
IDirect3D9* DeviceFixture::s_d3d = nullptr;
IDirect3DDevice9* DeviceFixture::s_device = nullptr;
D3DPRESENT_PARAMETERS DeviceFixture::s_present = {};

RECT Image::BoundsOf(D3DCOLOR color, UINT* count) const
{
    // Starts inside out, so the first match replaces all four sides: a lone match at (5, 7) gives
    // { 5, 7, 6, 8 }, right and bottom exclusive.
    RECT bounds = { LONG(width), LONG(height), 0, 0 };
    UINT found = 0;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            if (At(x, y) == color) {
                ++found;
                bounds = { std::min(bounds.left, LONG(x)), std::min(bounds.top, LONG(y)),
                           std::max(bounds.right, LONG(x + 1)), std::max(bounds.bottom, LONG(y + 1)) };
            }
    if (count)
        *count = found;
    return found ? bounds : RECT{ 0, 0, 0, 0 };
}

void DeviceFixture::SetUpTestSuite()
{
    s_window = CreateDeviceWindow("d3d9 tests", int(kSize), int(kSize), 0);
    ASSERT_NE(s_window, nullptr) << SDL_GetError();
    s_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(s_d3d, nullptr);
    s_present = {};
    s_present.Windowed = TRUE;
    s_present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    s_present.EnableAutoDepthStencil = TRUE;
    s_present.AutoDepthStencilFormat = D3DFMT_D24S8;
    s_present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    HRESULT created = s_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(s_window),
                                          D3DCREATE_HARDWARE_VERTEXPROCESSING, &s_present, &s_device);
    ASSERT_EQ(created, D3D_OK);
}

void DeviceFixture::TearDownTestSuite()
{
    ReleaseWindowedDevice(&s_window, &s_d3d, &s_device);
}

void DeviceFixture::SetUp()
{
    ASSERT_NE(s_device, nullptr);
    device = s_device;
    // Reset takes a non-const pointer, so a copy keeps anything it writes out of the parameters
    // later tests share.
    D3DPRESENT_PARAMETERS present = s_present;
    ASSERT_EQ(device->Reset(&present), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
}

void DeviceFixture::TearDown()
{
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

Image DeviceFixture::Read() const
{
    Image image;
    EXPECT_EQ(device->ReadBackBuffer(image.pixels, &image.width, &image.height), D3D_OK);
    return image;
}

void DrawScreenQuad(IDirect3DDevice9* device, float left, float top, float right, float bottom, D3DCOLOR color,
                    float z)
{
    // Direct3D 9 puts pixel centres on integers. Moved by half a pixel, 10 to 20 becomes 9.5 to
    // 19.5 and covers exactly the centres 10 to 19.
    const ScreenVertex quad[4] = {
        { left - 0.5f, top - 0.5f, z, 1.0f, color, 0.0f, 0.0f },
        { right - 0.5f, top - 0.5f, z, 1.0f, color, 1.0f, 0.0f },
        { right - 0.5f, bottom - 0.5f, z, 1.0f, color, 1.0f, 1.0f },
        { left - 0.5f, bottom - 0.5f, z, 1.0f, color, 0.0f, 1.0f },
    };
    EXPECT_EQ(device->SetFVF(kScreenVertexFVF), D3D_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex)), D3D_OK);
}

D3DMATRIX PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
    float yScale = 1.0f / std::tan(fovY / 2.0f);
    D3DMATRIX m = {};
    m._11 = yScale / aspect;
    m._22 = yScale;
    m._33 = zFar / (zFar - zNear);
    // Copies view z into w, so the divide by w maps zNear to depth 0 and zFar to depth 1.
    m._34 = 1.0f;
    m._43 = -zNear * zFar / (zFar - zNear);
    return m;
}

D3DMATRIX Translation(float x, float y, float z)
{
    D3DMATRIX m = IdentityMatrix();
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}
