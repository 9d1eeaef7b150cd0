#pragma once
// The full-screen and small interface images: splash logos, title art, heads-up bands, player icons.

#include "tools/assetgen/Image.h"
#include "tools/assetgen/Lettering.h"

class ScreenPainter
{
public:
    enum IconKind { kConnected, kLagging, kDisconnected };

    explicit ScreenPainter(Lettering& lettering) : m_lettering(lettering) {}

    // 512 × 256 studio logo "Halvorn": silver lettering on black, "Press Space" at its foot.
    Image StudioLogo() const;
    // 512 × 256 logo "Vessik" on black, "Press Space" at its foot.
    Image PublisherLogo() const;
    // 1024 × 768 title art: schoolyard under a sky, the game's name above a chalkboard for the menus.
    Image Title() const;
    // 1280 × 1024, clear but for the opaque band behind the heads-up text and the translucent one behind the
    // command buttons.
    Image HudBands() const;
    // 16 × 14 player status icon in the frame of player colour index colour (0 Red .. 3 Yellow).
    Image StatusIcon(IconKind kind, int colour) const;

private:
    void PaintSchool(Image& image) const;
    void PaintFence(Image& image, float top) const;
    void PaintTree(Image& image, float x, float ground, float size) const;
    void PaintChalkboard(Image& image) const;
    void PaintGoOnHint(Image& image) const;

    Lettering& m_lettering;
};
