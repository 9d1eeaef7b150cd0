#pragma once
// The in-game text lines over the 3-D view: static lines that their owners rewrite (the heads-up lines, the
// pause line) and floating messages that move and fade out by themselves, all drawn in one sprite batch.

#include <functional>
#include <list>
#include <utility>
#include <string>
#include <vector>

#include "core/ErrorLog.h"
#include "core/Singleton.h"
#include "d3dx9/D3DXSprite.h"
#include "scene/Font.h"
#include "scene/TextItem.h"

class Text : public Singleton<Text>
{
public:
    Text() : m_log("text") {}

    // Deletes the fonts and the floating items and releases the sprite. Delete the process manager with it:
    // a running fade points at a floating item.
    ~Text() override;

    // Makes the sprite that every line is drawn through (load step and every device reset).
    void CreateSprite(IDirect3DDevice9* device);

    // Releases the sprite (device loss); nothing is drawn until the next CreateSprite.
    void ReleaseSprite();

    // Appends a font of face faceIndex at pointSize on the framework's device; its index is the font count before.
    void AddFont(int pointSize, int faceIndex);

    // The same on the given device.
    void AddFont(int pointSize, int faceIndex, IDirect3DDevice9* device);

    // Appends a copy of item to the static lines and returns its index (the count before the call).
    int AddStaticText(const TextItem& item);

    // The static line of index, which its owner rewrites; null for an index that AddStaticText never gave.
    TextItem* GetStaticText(int index);

    // A white line of font 0 at (x, y0) that moves to y1 and fades out one step per frame over duration frames.
    void AddFloatingText(const std::string& text, int x, int y0, int y1, float duration);

    // A white line of font 1 that moves and fades over duration seconds, then calls the fade notice.
    void AddFloatingTextNotify(const std::string& text, int x, int y0, int y1, float duration);

    // Sets what a notifying fade calls when it ends (the user interface's return to the title screen).
    void SetFadeNotice(std::function<void()> notice) { m_fadeNotice = std::move(notice); }

    // Draws the static lines in index order, then the floating ones, deleting the dead; nothing without a sprite.
    void Render();

    // The number of fonts, static lines and floating lines.
    int FontCount() const { return int(m_fonts.size()); }
    int StaticTextCount() const { return int(m_staticTexts.size()); }
    int FloatingTextCount() const { return int(m_floatingTexts.size()); }

    // The floating lines in the order they were added.
    const std::list<TextItem*>& FloatingTexts() const { return m_floatingTexts; }

private:
    TextItem* NewFloatingText(const std::string& text, int fontIndex, int x, int y);
    void Draw(TextItem& item);

    ID3DXSprite* m_sprite = nullptr;
    std::vector<Font*> m_fonts;
    std::vector<TextItem> m_staticTexts;
    std::list<TextItem*> m_floatingTexts;
    std::function<void()> m_fadeNotice;
    ErrorLog m_log;
};
