// One frame the way the game composes it: a loaded .x model with a plain and a textured material under a
// directional light, a half-transparent sprite over it and a wrapped line of the game's font below; probe pixels
// say that each part reached the screen with the colour it should have.

#include "../d3d9/DeviceFixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "d3dx9/D3DXFont.h"
#include "d3dx9/D3DXFrame.h"
#include "d3dx9/D3DXSprite.h"
#include "d3dx9/D3DXTexture.h"

namespace {

typedef std::vector<BYTE> Bytes;

// Two quads facing the camera at distance 5, both in the top half of the screen: the left one in plain red
// (material 0), the right one white and textured (material 1).
const char kTwoMaterials[] = R"(xof 0303txt 0032
Frame Model {
 Mesh Quads {
  8; -1.8;1.8;5;, -0.2;1.8;5;, -0.2;0.2;5;, -1.8;0.2;5;,
     0.2;1.8;5;, 1.8;1.8;5;, 1.8;0.2;5;, 0.2;0.2;5;;
  2; 4;0,1,2,3;, 4;4,5,6,7;;
  MeshNormals { 1; 0;0;-1;; 2; 4;0,0,0,0;, 4;0,0,0,0;; }
  MeshTextureCoords { 8; 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;, 0;1;; }
  MeshMaterialList {
   2; 2; 0, 1;;
   Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }
   Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "Sky.png"; } }
  }
 }
}
)";
const char kTextureName[] = "Sky.png";
const BYTE kSky[3] = { 0x40, 0xC0, 0xF0 };

// The light reaches the quads at cos = 0.8, so each lit colour is 0.8 of its material times texture colour.
const D3DVECTOR kLightDirection = { 0.0f, -0.6f, 0.8f };
const D3DCOLOR kLitRed = 0xCC0000u;
const D3DCOLOR kLitSky = 0x339AC0u;

// The sprite's left half is green at half alpha, its right half fully transparent; it lies inside the red quad.
const int kSpriteSize = 16;
const D3DXVECTOR3 kSpritePosition(40, 40, 0);
const D3DCOLOR kGreenOverRed = 0x668000u;

const D3DCOLOR kTextColour = 0xFFFFFF00u;
const INT kFontHeight = 16;
const LONG kTextLeft = 8, kTextTop = 66;

// Keeps the one mesh of the model and its materials.
class SceneAllocator : public ID3DXAllocateHierarchy
{
public:
    ID3DXMesh* mesh = nullptr;
    std::vector<D3DMATERIAL9> materials;
    std::vector<std::string> textures;   // "" where the material names none

    HRESULT CreateFrame(LPCSTR, LPD3DXFRAME* newFrame) override
    {
        *newFrame = new D3DXFRAME{};
        return S_OK;
    }

    HRESULT CreateMeshContainer(LPCSTR, const D3DXMESHDATA* meshData, const D3DXMATERIAL* loaded,
                                const D3DXEFFECTINSTANCE*, DWORD numMaterials, const DWORD*, LPD3DXSKININFO,
                                LPD3DXMESHCONTAINER* newMeshContainer) override
    {
        mesh = meshData->pMesh;
        mesh->AddRef();
        for (DWORD i = 0; i < numMaterials; ++i) {
            materials.push_back(loaded[i].MatD3D);
            textures.push_back(loaded[i].pTextureFilename ? loaded[i].pTextureFilename : "");
        }
        *newMeshContainer = new D3DXMESHCONTAINER{};
        return S_OK;
    }

    HRESULT DestroyFrame(LPD3DXFRAME frame) override
    {
        delete frame;
        return S_OK;
    }

    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER container) override
    {
        delete container;
        return S_OK;
    }
};

void AppendBytes(void* context, void* data, int size)
{
    Bytes* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
}

Bytes SkyPng()
{
    std::vector<BYTE> rgb;
    for (int i = 0; i < 4; ++i)
        rgb.insert(rgb.end(), kSky, kSky + 3);
    Bytes png;
    stbi_write_png_to_func(AppendBytes, &png, 2, 2, 3, rgb.data(), 2 * 3);
    return png;
}

Bytes HalfGreenPng()
{
    std::vector<BYTE> rgba;
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x) {
            const BYTE pixel[4] = { 0, 0xFF, 0, BYTE(x < kSpriteSize / 2 ? 0x80 : 0) };
            rgba.insert(rgba.end(), pixel, pixel + 4);
        }
    Bytes png;
    stbi_write_png_to_func(AppendBytes, &png, kSpriteSize, kSpriteSize, 4, rgba.data(), kSpriteSize * 4);
    return png;
}

IDirect3DTexture9* TextureOf(IDirect3DDevice9* device, const Bytes& png)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, png.data(), UINT(png.size()), &texture), D3D_OK);
    return texture;
}

// Whether two colours agree to within a rounding step in each of red, green and blue.
bool Near(D3DCOLOR actual, D3DCOLOR expected)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

// Whether some pixel of rows [top, bottom) is lit in the text's red and green.
bool InkInRows(const Image& image, LONG top, LONG bottom)
{
    for (LONG y = top; y < bottom; ++y)
        for (UINT x = 0; x < image.width; ++x) {
            D3DCOLOR pixel = image.At(x, UINT(y));
            if (((pixel >> 16) & 0xFF) >= 0xC0 && ((pixel >> 8) & 0xFF) >= 0xC0)
                return true;
        }
    return false;
}

class D3DXSceneShotTest : public DeviceFixture
{
protected:
    void DrawModel()
    {
        SceneAllocator allocator;
        LPD3DXFRAME root = nullptr;
        ASSERT_EQ(D3DXLoadMeshHierarchyFromXInMemory(kTwoMaterials, DWORD(sizeof kTwoMaterials - 1), D3DXMESH_MANAGED,
                                                     device, &allocator, nullptr, &root, nullptr),
                  D3D_OK);
        ASSERT_EQ(allocator.textures, (std::vector<std::string>{ "", kTextureName }));
        IDirect3DTexture9* sky = TextureOf(device, SkyPng());

        D3DMATRIX projection = PerspectiveFovLH(D3DX_PI / 4, 1.0f, 0.1f, 100.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DLIGHT9 light = {};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = { 1, 1, 1, 1 };
        light.Direction = kLightDirection;
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0);
        for (DWORD i = 0; i < allocator.materials.size(); ++i) {
            device->SetMaterial(&allocator.materials[i]);
            device->SetTexture(0, allocator.textures[i].empty() ? nullptr : sky);
            EXPECT_EQ(allocator.mesh->DrawSubset(i), D3D_OK);
        }
        device->SetTexture(0, nullptr);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);

        sky->Release();
        allocator.mesh->Release();
        D3DXFrameDestroy(root, &allocator);
    }

    void DrawSprite()
    {
        IDirect3DTexture9* texture = TextureOf(device, HalfGreenPng());
        ID3DXSprite* sprite = nullptr;
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
        ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
        EXPECT_EQ(sprite->Draw(texture, nullptr, nullptr, &kSpritePosition, 0xFFFFFFFFu), D3D_OK);
        EXPECT_EQ(sprite->End(), D3D_OK);
        sprite->Release();
        texture->Release();
    }

    // Draws a line break and a line too narrow for its two words: three lines in all.
    void DrawCaption()
    {
        ID3DXFont* font = nullptr;
        ASSERT_EQ(D3DXCreateFontW(device, kFontHeight, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Comic Sans MS", &font),
                  D3D_OK);
        RECT word = { 0, 0, 0, 0 };
        font->DrawTextW(nullptr, L"defence", -1, &word, DT_CALCRECT | DT_SINGLELINE, kTextColour);
        RECT box = { kTextLeft, kTextTop, kTextLeft + word.right + 2, LONG(kSize) };
        EXPECT_EQ(font->DrawTextW(nullptr, L"Tower\ndefence wraps", -1, &box, DT_LEFT | DT_TOP | DT_WORDBREAK,
                                  kTextColour),
                  3 * kFontHeight);
        font->Release();
    }
};

}

TEST_F(D3DXSceneShotTest, ModelSpriteAndTextLandWhereTheyAreDrawn)
{
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    DrawModel();
    DrawSprite();
    DrawCaption();
    ASSERT_EQ(device->EndScene(), D3D_OK);
    Image image = Read();

    struct Probe { const char* what; UINT x, y; D3DCOLOR colour; } probes[] = {
        { "plain material", 20, 20, kLitRed },
        { "textured material", 100, 20, kLitSky },
        { "between the quads", 64, 20, kBackground },
        { "half-transparent sprite over the red quad", 44, 48, kGreenOverRed },
        { "transparent half of the sprite", 52, 48, kLitRed },
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(image.At(p.x, p.y), p.colour))
            << p.what << ": " << std::hex << image.At(p.x, p.y) << " for " << p.colour;

    for (LONG line = 0; line < 3; ++line)
        EXPECT_TRUE(InkInRows(image, kTextTop + line * kFontHeight, kTextTop + (line + 1) * kFontHeight))
            << "line " << line;
    EXPECT_FALSE(InkInRows(image, kTextTop + 3 * kFontHeight, LONG(kSize)));
}
