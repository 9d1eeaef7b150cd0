#include "tools/assetgen/SkinPainter.h"

#include <cmath>

namespace
{
const int kSheet = 512;
const float kCell = 80;
const int kCellPixels = 80;
const Colour kWhite = Rgb(0xFFFFFF);
const Colour kInk = Rgb(0x1E2433);
const Colour kFrame = Rgb(0xB4C4DA);
const Colour kField = Rgb(0xFAFAF7);
const Colour kRoyalBlue = Rgb(0x2A4DB0);
const Colour kTextFrame = Rgb(0x5A6478), kTextField = Rgb(0x8E949E);
// Under every white or red label: red text (the hovered colour) reads at 4.5 : 1 only on a ground this dark.
const Colour kLabelGround = Rgb(0x0C1410);
const Colour kWood = Rgb(0x8A5A2B);
// The command buttons' labels ("Send Unit (J)\n $10") are drawn centred in the 80 × 80 cell, their two lines
// in the 14-pixel font between rows 21 and 50; the band behind them reaches a little further, the icon sits below.
const float kBandTop = 17, kBandBottom = 54;
const float kIconTop = 55, kIconHeight = 21;
// The icons are drawn for a whole cell, their art between these rows, and shrunk into the strip.
const float kIconArtTop = 8, kIconArtHeight = 60;
}

Image SkinPainter::Skin()
{
    Image image(kSheet, kSheet);
    MenuButton(image);
    CommandCells(image);
    Toggles(image);
    TextBoxes(image);
    ScrollBar(image);
    return image;
}

void SkinPainter::MenuButton(Image& image)
{
    // Face (0, 0)-(136, 54): a little chalkboard in a wooden rim, drawn squeezed to 125 × 22; highlight
    // (136, 0)-(272, 54) glows around it.
    image.FillRoundRect(2, 2, 134, 52, 14, kWood);
    image.FillRoundRect(3, 3, 133, 10, 8, kWood.Shade(1.25f));
    image.FillRoundRect(7, 8, 129, 46, 9, kLabelGround);
    GlowRing(image, 136, 0, 136, 54);
}

// Stacks four rings, each 1 px further in and fainter than the last: opacity runs 0.85, 0.65,
// 0.45, 0.25 from outside to inside. At 1.5 px thick, neighbours overlap by half a pixel and leave
// no gap. The outer 2 px of the rectangle stay unpainted.
void SkinPainter::GlowRing(Image& image, float x, float y, float w, float h)
{
    for (int i = 0; i < 4; ++i)
    {
        float inset = 2.0f + i;
        Colour ring = kWhite.WithAlpha(0.25f + 0.2f * (3 - i));
        image.FillShape(x, y, x + w, y + h, [&](float px, float py) {
            float l = x + inset, t = y + inset, r = x + w - inset, b = y + h - inset;
            bool outer = px >= l && px < r && py >= t && py < b;
            bool inner = px >= l + 1.5f && px < r - 1.5f && py >= t + 1.5f && py < b - 1.5f;
            return outer && !inner;
        }, ring);
    }
}

void SkinPainter::Plate(Image& image, float x, float y, Colour base)
{
    image.FillRoundRect(x + 4, y + 4, x + kCell - 4, y + kCell - 4, 12, base.Shade(0.6f));
    image.FillRoundRect(x + 6, y + 6, x + kCell - 6, y + kCell - 6, 10, base);
    image.FillRoundRect(x + 8, y + 8, x + kCell - 8, y + kBandTop, 4, kWhite.WithAlpha(0.18f));
    image.FillRect(x + 6, y + kBandTop, x + kCell - 6, y + kBandBottom, kLabelGround);
}

void SkinPainter::CommandCells(Image& image)
{
    // Build Wall (V) and Build Tower (M) share cell 12: a battlement, a wall with a tower's crenels.
    struct Face { float x, y; Colour plate; void (*icon)(Image&, float, float); };
    const Face faces[] = {
        { 323, 0, Rgb(0x4A5A78), TowerIcon },      { 323, 80, Rgb(0x4A6A5A), MoveIcon },
        { 323, 320, Rgb(0x3A6A8A), SnowflakeIcon }, { 323, 400, Rgb(0x7A4A3A), BattlementIcon },
        { 163, 400, Rgb(0x7A3A3A), FistIcon },
    };
    for (const Face& face : faces)
    {
        Plate(image, face.x, face.y, face.plate);
        Image icon(kCellPixels, kCellPixels);
        face.icon(icon, 0, 0);
        PlaceIcon(image, icon, face.x, face.y);
    }
    const struct { float x, y; int grade; } children[] = { { 323, 160, 1 }, { 323, 240, 2 }, { 163, 320, 3 } };
    for (const auto& child : children)
    {
        Plate(image, child.x, child.y, Rgb(0x5A4A7A));
        ChildIcon(image, child.x, child.y, child.grade);
    }
    // Highlights beside each face; the 2nd grader's is read one column further right, which the 2 px margin absorbs.
    for (float y = 0; y < 480; y += kCell)
        GlowRing(image, 403, y, kCell, kCell);
    GlowRing(image, 243, 320, kCell, kCell);
    GlowRing(image, 243, 400, kCell, kCell);
}

// The icon, drawn for a whole cell, shrunk into the strip under the label band, centred.
void SkinPainter::PlaceIcon(Image& image, const Image& icon, float x, float y)
{
    const float scale = kIconHeight / kIconArtHeight;
    image.DrawScaled(icon, x + (kCell - kCell * scale) * 0.5f, y + kIconTop - kIconArtTop * scale, scale);
}

void SkinPainter::TowerIcon(Image& image, float x, float y)
{
    const Colour stone = Rgb(0xA8ACB4);
    image.FillPolygon({ { x + 28, y + 66 }, { x + 31, y + 28 }, { x + 49, y + 28 }, { x + 52, y + 66 } }, stone);
    for (int i = 0; i < 3; ++i)
        image.FillRect(x + 26 + i * 11.0f, y + 18, x + 32 + i * 11.0f, y + 28, stone);
    image.FillRect(x + 26, y + 24, x + 54, y + 30, stone.Shade(0.85f));
    image.FillEllipse(x + 40, y + 13, 6, 6, Rgb(0xE53935));
}

void SkinPainter::MoveIcon(Image& image, float x, float y)
{
    const Colour arrow = Rgb(0xF2C14E);
    float cx = x + 40, cy = y + 40;
    image.StrokeLine(cx - 22, cy, cx + 22, cy, 5, arrow);
    image.StrokeLine(cx, cy - 22, cx, cy + 22, 5, arrow);
    for (int d = 0; d < 4; ++d)
    {
        float dx = d == 0 ? 1.0f : d == 1 ? -1.0f : 0.0f, dy = d == 2 ? 1.0f : d == 3 ? -1.0f : 0.0f;
        Point tip = { cx + dx * 28, cy + dy * 28 };
        // The base corners lie 10 px behind the tip and 8 px to each side; swapping dx and dy
        // gives the sideways direction because one of them is zero. Pointing right, the base is at
        // cx + 18 and so covers the bar's end at cx + 22.
        image.FillPolygon({ tip, { tip.x - dx * 10 + dy * 8, tip.y - dy * 10 + dx * 8 },
                            { tip.x - dx * 10 - dy * 8, tip.y - dy * 10 - dx * 8 } }, arrow);
    }
}

// A child's head left in the strip, its grade in stars beside it.
void SkinPainter::ChildIcon(Image& image, float x, float y, int grade)
{
    const Colour hair[3] = { Rgb(0x6B3E26), Rgb(0x2B2B2B), Rgb(0xC8862B) };
    const float cx = x + 24, cy = y + kIconTop + kIconHeight * 0.5f;
    image.FillEllipse(cx, cy + 0.5f, 8.5f, 9, Rgb(0xF1C27D));
    image.FillEllipse(cx, cy - 5.5f, 9, 5, hair[grade - 1]);
    image.FillEllipse(cx - 3.5f, cy + 1, 1.3f, 1.6f, kInk);
    image.FillEllipse(cx + 3.5f, cy + 1, 1.3f, 1.6f, kInk);
    image.StrokeLine(cx - 3, cy + 5, cx + 3, cy + 5, 1.2f, Rgb(0xB5523B));
    if (grade == 2)
        image.FillRect(cx - 9, cy - 5, cx + 9, cy - 3, Rgb(0xE53935));   // sweatband
    for (int i = 0; i < grade; ++i)
        image.FillStar(x + 44 + i * 11.0f, cy, 5, Rgb(0xFFD23F));
}

void SkinPainter::SnowflakeIcon(Image& image, float x, float y)
{
    const Colour ice = Rgb(0xD8F0FF);
    float cx = x + 40, cy = y + 40;
    for (int i = 0; i < 3; ++i)
    {
        float angle = float(M_PI) * i / 3;
        float dx = std::cos(angle) * 26, dy = std::sin(angle) * 26;
        image.StrokeLine(cx - dx, cy - dy, cx + dx, cy + dy, 3.5f, ice);
        for (float side : { -1.0f, 1.0f })
        {
            float bx = cx + dx * 0.6f * side, by = cy + dy * 0.6f * side;
            // (px, py) is perpendicular to the arm and a quarter of its length. Each twig moves
            // that far sideways and equally far outward, so it leaves at 45 degrees and ends at
            // 0.85 of the arm.
            float px = -dy * 0.25f, py = dx * 0.25f;
            image.StrokeLine(bx, by, bx + dx * 0.25f * side + px, by + dy * 0.25f * side + py, 2.5f, ice);
            image.StrokeLine(bx, by, bx + dx * 0.25f * side - px, by + dy * 0.25f * side - py, 2.5f, ice);
        }
    }
}

void SkinPainter::BattlementIcon(Image& image, float x, float y)
{
    const Colour brick = Rgb(0xC8623F), mortar = Rgb(0xE8D9B5);
    image.FillRect(x + 14, y + 30, x + 66, y + 66, mortar);
    for (int merlon = 0; merlon < 3; ++merlon)
        image.FillRect(x + 14 + merlon * 20.0f, y + 14, x + 26 + merlon * 20.0f, y + 31, mortar);
    for (int row = 0; row < 3; ++row)
        for (int i = -1; i < 3; ++i)
        {
            float l = x + 14 + i * 18.0f + (row % 2) * 9.0f, t = y + 32 + row * 11.0f;
            image.FillRect(std::max(l + 1, x + 15), t, std::min(l + 17, x + 65), t + 9, brick);
        }
    for (int merlon = 0; merlon < 3; ++merlon)
        image.FillRect(x + 15 + merlon * 20.0f, y + 16, x + 25 + merlon * 20.0f, y + 28, brick);
}

void SkinPainter::FistIcon(Image& image, float x, float y)
{
    const Colour skin = Rgb(0xE0A878), crease = Rgb(0x9C6A48);
    image.FillRoundRect(x + 20, y + 28, x + 60, y + 60, 10, skin);
    for (int i = 0; i < 4; ++i)
    {
        image.FillEllipse(x + 25 + i * 10.0f, y + 27, 6, 8, skin);
        image.StrokeLine(x + 30 + i * 10.0f, y + 22, x + 30 + i * 10.0f, y + 34, 1.5f, crease);
    }
    image.FillRoundRect(x + 16, y + 40, x + 34, y + 52, 6, skin.Shade(0.92f));   // thumb
    image.FillRect(x + 26, y + 60, x + 54, y + 68, Rgb(0x2F4A8A));              // sleeve
}

void SkinPainter::Toggles(Image& image)
{
    image.FillRoundRect(2, 56, 25, 79, 5, kFrame);
    image.FillRoundRect(4, 58, 23, 77, 4, kField);
    image.StrokeLine(33, 67, 39, 74, 3.5f, Rgb(0x2E9D3A));
    image.StrokeLine(39, 74, 49, 59, 3.5f, Rgb(0x2E9D3A));
    // Centres on .5 suit an element 23 px high: 67.5 - 11.5 = 56 and 67.5 + 11.5 = 79, the same
    // rows as the box.
    image.FillEllipse(67.5f, 67.5f, 11.5f, 11.5f, kFrame);
    image.FillEllipse(67.5f, 67.5f, 9.5f, 9.5f, kField);
    image.FillEllipse(94.5f, 67.5f, 5.5f, 5.5f, Rgb(0x2A4DB0));
}

void SkinPainter::TextBoxes(Image& image)
{
    // Edit frame (8, 82)-(246, 121) around the field (14, 90)-(241, 113); the combo box's text box covers it too.
    // One mid grey serves three texts: the edit box's black, the combo box's black under the mouse (drawn at full
    // strength) and its white otherwise (drawn faded over the dark board).
    image.FillRoundRect(8, 82, 246, 121, 4, kTextFrame);
    image.FillRect(8, 82, 246, 85, kTextFrame.Shade(1.15f));
    image.FillRect(14, 90, 241, 113, kTextField);
    // The combo box's drop button (272, 0)-(325, 49), clear of the command cell that starts at column 323.
    image.FillRoundRect(275, 3, 320, 46, 6, kFrame);
    image.FillRoundRect(277, 5, 318, 44, 5, kField);
    image.FillPolygon({ { 285, 18 }, { 310, 18 }, { 297.5f, 33 } }, Rgb(0x3A4458));
    // Dropdown and list panel: light, for black text.
    image.FillRect(7, 123, 241, 265, Rgb(0x8894A8));
    image.FillRect(8, 124, 240, 264, Rgb(0xF4F6FA));
    // Selection bar: dark, for white text.
    image.FillRoundRect(7, 266, 241, 289, 4, kRoyalBlue);
    image.FillRect(17, 269, 241, 271, kRoyalBlue.Shade(1.3f));
}

void SkinPainter::ScrollBar(Image& image)
{
    const Colour button = Rgb(0xC8D0DC), arrow = Rgb(0x3A4458);
    // The track fills exactly the rows between the upper button, ending at 144, and the lower one,
    // starting at 155.
    image.FillRect(246, 144, 262, 155, Rgb(0xDDE2EA));
    image.FillRoundRect(243, 124, 265, 144, 3, button);
    image.FillPolygon({ { 254, 129 }, { 260, 139 }, { 248, 139 } }, arrow);
    image.FillRoundRect(243, 155, 265, 176, 3, button);
    image.FillPolygon({ { 248, 160 }, { 260, 160 }, { 254, 170 } }, arrow);
    image.FillRoundRect(267, 124, 285, 166, 5, Rgb(0x9AA6B8));
    image.FillRect(272, 140, 280, 141, arrow);
    image.FillRect(272, 145, 280, 146, arrow);
    image.FillRect(272, 150, 280, 151, arrow);
}
