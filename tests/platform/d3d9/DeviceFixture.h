#pragma once
// A real device on a small window of its own, reset to Direct3D's defaults before every test, and the pixel
// reading the render tests check against.

#include <gtest/gtest.h>

#include <vector>

#include "d3d9/d3d9.h"

// FVF 0x144: a pre-transformed, coloured, textured vertex (the toolkit's screen vertex).
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
const DWORD kScreenVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// FVF 0x42: a coloured world-space vertex (the particle vertex).
struct ColorVertex {
    float x, y, z;
    D3DCOLOR color;
};
const DWORD kColorVertexFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// The back buffer as 0xAARRGGBB pixels, row 0 at the top.
struct Image {
    UINT width = 0;
    UINT height = 0;
    std::vector<D3DCOLOR> pixels;

    D3DCOLOR At(UINT x, UINT y) const { return pixels[size_t(y) * width + x]; }

    // The smallest rectangle holding every pixel of the given colour (empty when there is none) and their count.
    RECT BoundsOf(D3DCOLOR color, UINT* count) const;
};

class DeviceFixture : public ::testing::Test
{
protected:
    static constexpr UINT kSize = 128;
    static constexpr D3DCOLOR kBackground = 0xFF000000u;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // Puts the device back to its defaults and clears to the background.
    void SetUp() override;

    // Fails the test when any call left an OpenGL error behind.
    void TearDown() override;

    // Reads the back buffer.
    Image Read() const;

    static SDL_Window* s_window;
    static IDirect3D9* s_d3d;
    static IDirect3DDevice9* s_device;
    static D3DPRESENT_PARAMETERS s_present;
    IDirect3DDevice9* device = nullptr;
};

// Draws a pre-transformed quad covering [left, right) x [top, bottom) the way the toolkit does: corners moved
// by -0.5, a fan TL, TR, BR, BL (clockwise on the screen), texture coordinates 0..1.
void DrawScreenQuad(IDirect3DDevice9* device, float left, float top, float right, float bottom, D3DCOLOR color,
                    float z = 0.5f);

// Direct3D's left-handed perspective projection (D3DXMatrixPerspectiveFovLH).
D3DMATRIX PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

// A translation matrix in Direct3D's row-vector form.
D3DMATRIX Translation(float x, float y, float z);
