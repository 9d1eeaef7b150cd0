/*
 * Makes the interface images once, files them into a layer per screen and draws one layer per
 * Render call through a single D3DX sprite interface. The sprites map owns the objects, while the
 * layers repeat the same pointers in drawing order. The constructor makes the images before it
 * places them, because the placing methods look them up by name. The drawing interface has a life
 * of its own: OnLostDevice drops it and OnCreateDevice makes it again, leaving the sprites as they
 * are.
 */
#include "ui/ScreenSprites.h"

#include "d3dx9/D3DXSprite.h"
#include "framework/DXUT.h"
#include "framework/DXUTMisc.h"
#include "scene/TextureManager.h"
#include "ui/ControlIds.h"

// The screens that show the title image, and the two game screens that share their sprites.
static const std::initializer_list<int> kTitleScreens = { 2, 4, 6, 8 };
static const std::initializer_list<int> kGameScreens = { 3, 5 };
static const int kHudScreen = 3;
// The 1024-pixel title image stands this far from the left edge of a 1280-pixel back buffer.
static const int kTitleInsetAt1280 = 128;

// Each player's three connection icons (number 1 to 4 by colour) and where they stand from the right edge.
struct IconPlace { int number; int fromRight; float y; };
// Two columns by two rows: on a 1280-pixel width, icons 1 and 3 stand at x 805 and icons 2 and 4
// at x 980, in rows y 3 and y 18.
static const IconPlace kIconPlaces[] = { { 1, 475, 3 }, { 2, 300, 3 }, { 3, 475, 18 }, { 4, 300, 18 } };
static const char* const kIconKinds[] = { "connectedp", "lagp", "disconnectedp" };


// The logo splashes, each centred on its own screen.
struct Logo { const char* name; int screen; };
static const Logo kLogos[] = { { "hvtsilverlogo.jpg", 0 }, { "vessik.png", 1 } };

static std::string IconName(const char* kind, int number)
{
    return kind + std::to_string(number) + ".png";
}

ScreenSprites::ScreenSprites()
{
    const D3DSURFACE_DESC* backBuffer = DXUTGetBackBufferSurfaceDesc();
    const UINT width = backBuffer->Width, height = backBuffer->Height;
    for (const Logo& logo : kLogos) {
        const TextureRecord* record = TextureManager::Instance()->Get(logo.name);
        // An image without a texture record counts as 0 by 0, which puts its corner at the
        // screen's centre. A 512-pixel-wide image on a 1280-pixel width starts at 640 - 256 = 384.
        const float w = record ? float(record->width) : 0.0f, h = record ? float(record->height) : 0.0f;
        AddToLayers(Make(logo.name, float(width / 2) - w * 0.5f, float(height / 2) - h * 0.5f, true), { logo.screen });
    }
    // The order of these calls is the drawing order within a layer: the background has to come
    // before the minimap and icons that lie on it.
    AddToLayers(Make("title1024x768.png", 0, 0, true), kTitleScreens);
    AddToLayers(Make("hudblack1280x1024.png", 0, 0, true), kGameScreens);
    AddToLayers(Make("minimap.png", 0, 0, true), kGameScreens);
    for (const char* kind : kIconKinds)
        for (const IconPlace& place : kIconPlaces)
            AddToLayers(Make(IconName(kind, place.number), 0, 0, false), kGameScreens);
    PlaceTitle(width, height);
    PlaceGameSprites(width, height);
    OnCreateDevice();
}

void ScreenSprites::PlaceTitle(UINT width, UINT height)
{
    ScreenSprite* title = sprites["title1024x768.png"];
    if (width == 1024 && height == 768)
        title->pos = Vector3(0.0f, 0.0f, 0.0f);
    else if (width == 1280 && height == 1024)
        title->pos = Vector3(float(kTitleInsetAt1280), 0.0f, 0.0f);
}

void ScreenSprites::PlaceGameSprites(UINT width, UINT height)
{
    // The sizes become signed before the subtraction, so a width of 400 gives 400 - 475 = -75
    // rather than a huge unsigned number.
    const int W = int(width), H = int(height);
    sprites["minimap.png"]->pos = Vector3(float(W - kMinimapInset), float(H - kMinimapInset), 0.0f);
    for (const char* kind : kIconKinds)
        for (const IconPlace& place : kIconPlaces)
            sprites[IconName(kind, place.number)]->pos = Vector3(float(W - place.fromRight), place.y, 0.0f);
}

ScreenSprites::~ScreenSprites()
{
    // Deletion goes through the owning map, because a sprite that stands in two layers would be
    // deleted twice through them.
    for (auto& entry : sprites)
        delete entry.second;
    OnLostDevice();
    sprites.clear();
    layers.clear();
}

ScreenSprite* ScreenSprites::Make(const std::string& name, float x, float y, bool visible)
{
    ScreenSprite* sprite = new ScreenSprite{ Vector3(x, y, 0.0f), name, visible };
    // The name is the ownership key, so each sprite needs a name of its own.
    sprites[name] = sprite;
    return sprite;
}

void ScreenSprites::AddToLayers(ScreenSprite* sprite, std::initializer_list<int> screens)
{
    for (int screen : screens)
        layers[screen].push_back(sprite);
}

ScreenSprite* ScreenSprites::Get(const std::string& name)
{
    // A find, unlike the [] operator, adds no null entry for an unknown name.
    auto found = sprites.find(name);
    return found == sprites.end() ? nullptr : found->second;
}

const std::vector<ScreenSprite*>* ScreenSprites::Layer(int screenId) const
{
    auto found = layers.find(screenId);
    return found == layers.end() ? nullptr : &found->second;
}

void ScreenSprites::Render(int screenId)
{
    const std::vector<ScreenSprite*>* layer = Layer(screenId);
    if (!layer || !iSprite)
        return;
    HRESULT hr = iSprite->Begin(D3DXSPRITE_ALPHABLEND);
    if (FAILED(hr))
        DXUTTrace("ScreenSprites", __LINE__, hr, L"iSprite->Begin(D3DXSPRITE_ALPHABLEND)", true);
    for (const ScreenSprite* sprite : *layer) {
        if (!sprite->visible)
            continue;
        // The texture is looked up by name at each draw, so a change made by Replace shows at the
        // next Render.
        const TextureRecord* texObj = TextureManager::Instance()->Get(sprite->textureName.c_str());
        // This leaves only the loop, so the Begin above still gets its End.
        if (!texObj || !texObj->tex)
            break;
        D3DXMATRIX translation;
        D3DXMatrixTranslation(&translation, sprite->pos.x, sprite->pos.y, 0.0f);
        iSprite->SetTransform(&translation);
        hr = iSprite->Draw(texObj->tex, nullptr, nullptr, nullptr, 0xFFFFFFFF);
        if (FAILED(hr))
            DXUTTrace("ScreenSprites", __LINE__, hr, L"iSprite->Draw(texObj->tex, 0, 0, 0, 0xFFFFFFFF)", true);
    }
    hr = iSprite->End();
    if (FAILED(hr))
        DXUTTrace("ScreenSprites", __LINE__, hr, L"iSprite->End()", true);
}

void ScreenSprites::Replace(const std::string& from, const std::string& to)
{
    // Searching one game screen is enough, since both hold the same sprites. The match is on the
    // texture shown, not the creation name, so Get still finds the sprite under its old name.
    for (ScreenSprite* sprite : layers[kHudScreen])
        if (sprite->textureName == from) {
            sprite->textureName = to;
            return;
        }
}

void ScreenSprites::OnCreateDevice()
{
    // Releasing first keeps a repeated call from leaking the previous interface.
    OnLostDevice();
    if (DXUTGetD3DDevice())
        D3DXCreateSprite(DXUTGetD3DDevice(), &iSprite);
}

void ScreenSprites::OnLostDevice()
{
    if (iSprite) {
        iSprite->Release();
        // The null pointer makes a second call do nothing and makes Render return early until the
        // interface is made again.
        iSprite = nullptr;
    }
}
