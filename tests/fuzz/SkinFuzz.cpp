// Fuzzes the skin, "Assets\UI\DXUTControls.dds": the dialog resources load it as the program does, then every
// default element of the toolkit draws its rectangle of it with the dialogs' sprite.

#include "dxut/DXUTgui.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const UINT kControlTypes = 10;
const UINT kElementsPerType = 16;

// The source rectangles of the skin that the toolkit's default elements draw.
std::vector<RECT> SkinRectangles()
{
    CDXUTDialog dialog;
    std::vector<RECT> rectangles;
    for (UINT type = 0; type < kControlTypes; ++type)
        for (UINT element = 0; element < kElementsPerType; ++element)
            if (CDXUTElement* e = dialog.GetDefaultElement(type, element))
                rectangles.push_back(e->rcTexture);
    return rectangles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    static const std::vector<RECT> rectangles = SkinRectangles();
    IDirect3DDevice9* device = fuzz::Device();
    fuzz::WriteInput("Assets/UI/DXUTControls.dds", data, size);
    CDXUTDialogResourceManager resources;
    const int skin = resources.AddTexture(L"Assets\\UI\\DXUTControls.dds");
    if (SUCCEEDED(resources.OnCreateDevice(device))) {
        IDirect3DTexture9* texture = resources.GetTextureNode(skin)->pTexture;
        device->BeginScene();
        resources.m_pSprite->Begin(0);
        for (const RECT& r : rectangles) {
            const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
            resources.m_pSprite->Draw(texture, &r, nullptr, &at, 0xFFFFFFFF);
        }
        resources.m_pSprite->End();
        device->EndScene();
    }
    resources.OnDestroyDevice();
    return 0;
}
