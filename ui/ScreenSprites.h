#pragma once
// The full-size images drawn under each screen's controls: logos, title, heads-up background, minimap and
// the players' connection icons. One sprite object may stand in several screens' layers, so a change to it
// shows on all of them.

#include <map>
#include <string>
#include <vector>

#include "ui/ScreenSprite.h"
#include "win32/WinTypes.h"

class ID3DXSprite;

class ScreenSprites
{
public:
    // Makes every sprite for the back buffer of this moment, then the sprite interface.
    ScreenSprites();
    // Deletes every sprite and releases the sprite interface.
    ~ScreenSprites();

    ScreenSprites(const ScreenSprites&) = delete;
    ScreenSprites& operator=(const ScreenSprites&) = delete;

    // The sprite created under this name, or null.
    ScreenSprite* Get(const std::string& name);

    // Draws the visible sprites of a screen's layer in order; a sprite without a texture ends the layer.
    void Render(int screenId);

    // The first sprite of the game screens showing texture from shows texture to instead.
    void Replace(const std::string& from, const std::string& to);

    // Puts the minimap image and the connection icons in their places for a back buffer of width × height.
    void PlaceGameSprites(UINT width, UINT height);

    // Centres the title image across a 1024 × 768 or 1280 × 1024 back buffer; other sizes leave it where it is.
    void PlaceTitle(UINT width, UINT height);

    // Creates the sprite interface on the framework's device.
    void OnCreateDevice();

    // Releases the sprite interface, when there is one.
    void OnLostDevice();

    // The sprites of a screen, in drawing order; null for a screen without a layer.
    const std::vector<ScreenSprite*>* Layer(int screenId) const;

private:
    ScreenSprite* Make(const std::string& name, float x, float y, bool visible);
    void AddToLayers(ScreenSprite* sprite, std::initializer_list<int> screens);

    std::map<int, std::vector<ScreenSprite*>> layers;   // not owning
    std::map<std::string, ScreenSprite*> sprites;       // owning, by creation name
    ID3DXSprite* iSprite = nullptr;
};
