/*
 * Paints the logos, title screen, HUD backing and status icons from flat shapes and lettering,
 * returning each as a new image. Shapes are laid down back to front, so the order of calls decides
 * what covers what. The title fills its background first, then hands the image to the school, tree
 * and fence painters before adding the field objects and text. Positions are mostly fixed pixels,
 * so changing a canvas size means moving the shapes too.
 */
#include "tools/assetgen/ScreenPainter.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexed by StatusIcon's colour argument: red, blue, green, yellow.
const Colour kPlayerColours[4] = { Rgb(0xFF0000), Rgb(0x0080FF), Rgb(0x00FF00), Rgb(0xFFFF00) };
const float kHudAlpha = 150 / 255.0f;
const int kTitleWidth = 1024, kTitleHeight = 768;
const float kGroundLine = 560;
}

Image ScreenPainter::StudioLogo() const
{
    Image image(512, 256, Rgb(0x000000));
    // The word goes on a separate layer because only its alpha is used, as a mask through which
    // the gradient is blended onto the black image.
    Image letters(512, 256);
    m_lettering.DrawCentred(letters, "Halvorn", 256, 160, 110, Rgb(0xFFFFFF));
    // Silver: bright at the top of the letters, darker towards their feet.
    for (int y = 0; y < 256; ++y)
    {
        // The gradient runs from y = 70 to y = 165, and the clamp holds the end colours outside
        // that span.
        Colour silver = Rgb(0xF4F6F8).Mix(Rgb(0x7C848C), std::clamp((y - 70) / 95.0f, 0.0f, 1.0f));
        for (int x = 0; x < 512; ++x)
            image.Blend(x, y, silver, letters.Get(x, y).a);
    }
    image.FillRect(96, 184, 416, 187, Rgb(0xA0A8B0));
    m_lettering.DrawCentred(image, "GAMES", 256, 222, 26, Rgb(0xB8BEC4));
    return image;
}

Image ScreenPainter::PublisherLogo() const
{
    Image image(512, 256, Rgb(0x000000));
    image.FillEllipse(256, 112, 84, 84, Rgb(0xF2A900));
    // The smaller dark disc covers all but the rim of the first, leaving a ring around the star.
    image.FillEllipse(256, 112, 70, 70, Rgb(0x1A1A40));
    image.FillStar(256, 112, 54, Rgb(0xF2A900));
    m_lettering.DrawCentred(image, "Vessik", 256, 238, 44, Rgb(0xFFFFFF));
    return image;
}

void ScreenPainter::PaintFence(Image& image, float top) const
{
    const Colour wood = Rgb(0xE8D9B5), shade = Rgb(0xB89F70);
    // The rails go first so that the pickets cover them.
    image.FillRect(0, top + 18, float(image.Width()), top + 26, shade);
    image.FillRect(0, top + 48, float(image.Width()), top + 56, shade);
    // Pickets are 16 pixels wide and repeat every 26, leaving gaps of 10. The tips stand at top
    // and the feet 80 pixels lower.
    for (float x = 6; x < image.Width(); x += 26)
        image.FillPolygon({ { x, top + 10 }, { x + 8, top }, { x + 16, top + 10 }, { x + 16, top + 80 }, { x, top + 80 } }, wood);
}

void ScreenPainter::PaintTree(Image& image, float x, float ground, float size) const
{
    // All parts scale with size and stand on ground, the y of the trunk's foot. The trunk comes
    // first so that the crown hides its top.
    image.FillRect(x - size * 0.12f, ground - size * 1.1f, x + size * 0.12f, ground, Rgb(0x7A5230));
    image.FillEllipse(x, ground - size * 1.4f, size * 0.8f, size * 0.7f, Rgb(0x3E8E41));
    image.FillEllipse(x - size * 0.3f, ground - size * 1.7f, size * 0.5f, size * 0.45f, Rgb(0x56A85A));
}

void ScreenPainter::PaintSchool(Image& image) const
{
    const Colour brick = Rgb(0xC0553A), roof = Rgb(0x5A3A2A), window = Rgb(0xBFE3F5), trim = Rgb(0xF3E6CC);
    image.FillRect(40, 380, 330, kGroundLine, brick);
    image.FillPolygon({ { 20, 384 }, { 185, 300 }, { 350, 384 } }, roof);
    image.FillRect(150, 250, 220, 300, brick);   // the bell tower
    image.FillPolygon({ { 140, 252 }, { 185, 210 }, { 230, 252 } }, roof);
    image.FillEllipse(185, 272, 12, 12, Rgb(0xF2C14E));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
        {
            float x = 62 + i * 68.0f, y = 400 + j * 70.0f;
            image.FillRect(x - 3, y - 3, x + 41, y + 41, trim);
            image.FillRect(x, y, x + 38, y + 38, window);
            image.FillRect(x + 18, y, x + 20, y + 38, trim);
        }
    // Drawn after the windows because it overlaps the frames of the two middle ones in the lower
    // row, which end at x = 171 and start at x = 195.
    image.FillRect(165, 490, 205, kGroundLine, Rgb(0x6B3E26));   // the door
    PaintTree(image, 960, kGroundLine + 10, 70);
}

Image ScreenPainter::Title() const
{
    Image image(kTitleWidth, kTitleHeight);
    for (int y = 0; y < kTitleHeight; ++y)
    {
        // The sky reaches its palest at the ground line. The grass blend is negative above that
        // line, but its colour is only used below it, where it runs from 0 towards 1.
        Colour sky = Rgb(0x6EC6FF).Mix(Rgb(0xDDF3FF), std::min(1.0f, y / kGroundLine));
        Colour grass = Rgb(0x7CC16A).Mix(Rgb(0x4E9A45), (y - kGroundLine) / (kTitleHeight - kGroundLine));
        for (int x = 0; x < kTitleWidth; ++x)
            image.Set(x, y, y < kGroundLine ? sky : grass);
    }
    image.FillEllipse(880, 110, 56, 56, Rgb(0xFFE066));
    for (Point cloud : { Point{ 250, 190 }, Point{ 610, 140 }, Point{ 980, 260 } })
        for (int i = 0; i < 3; ++i)
            image.FillEllipse(cloud.x + (i - 1) * 34.0f, cloud.y - (i == 1 ? 12 : 0), 40, 26, Rgb(0xFFFFFF).WithAlpha(0.9f));
    PaintSchool(image);
    PaintTree(image, 410, kGroundLine + 4, 56);
    // Comes after the school and the tree so that the fence stands in front of them.
    PaintFence(image, kGroundLine - 40);
    // A ball and a cone on the field, kept to the left so the menu panels at x 599-899 stay calm.
    image.FillEllipse(420, 690, 26, 26, Rgb(0xE53935));
    image.FillEllipse(411, 680, 8, 6, Rgb(0xFFFFFF).WithAlpha(0.6f));
    image.FillPolygon({ { 520, 720 }, { 545, 650 }, { 570, 720 } }, Rgb(0xFF8C1A));
    // The corners follow the cone's sloping sides: at y = 690 the left edge is at 520 + 25 × 30 /
    // 70, about 531.
    image.FillPolygon({ { 531, 690 }, { 538, 670 }, { 552, 670 }, { 559, 690 } }, Rgb(0xFFFFFF));
    image.FillRect(510, 716, 580, 724, Rgb(0xE07010));
    // The half-transparent copy, 4 pixels right and 6 down, is the shadow and must be drawn before
    // the title itself.
    m_lettering.DrawCentred(image, "Vornhollow", 516, 126, 112, Rgb(0x1B2A4A).WithAlpha(0.5f));
    m_lettering.DrawCentred(image, "Vornhollow", 512, 120, 112, Rgb(0xFFD23F));
    m_lettering.DrawCentred(image, "the schoolyard battle", 512, 170, 34, Rgb(0x1B2A4A));
    return image;
}

Image ScreenPainter::HudBands() const
{
    // Sized for the larger window. At 1024 x 768 only the first 120 rows of the lower band are in
    // view.
    Image image(1280, 1024);
    image.FillRect(0, 0, 1280, 58, Rgb(0x000000).WithAlpha(kHudAlpha));
    // One image serves both window sizes from (0, 0): the band under the command buttons starts where they
    // stand at 1024 x 768 and runs to the bottom, where they stand at 1280 x 1024.
    image.FillRect(0, 648, 820, 1024, Rgb(0x000000).WithAlpha(kHudAlpha));
    return image;
}

Image ScreenPainter::StatusIcon(IconKind kind, int colour) const
{
    Image image(16, 14);
    // The darker rectangle on top is one pixel smaller on each side, which leaves a border in the
    // player's colour. The colour must be 0 to 3, as it is not checked.
    image.FillRect(0, 0, 16, 14, kPlayerColours[colour]);
    image.FillRect(1, 1, 15, 13, Rgb(0x101010).WithAlpha(0.85f));
    switch (kind)
    {
    case kConnected:
        image.FillEllipse(8, 7, 4, 4, Rgb(0x33DD33));
        break;
    case kLagging:
        // Two triangles meeting at (8, 7) form an hourglass.
        image.FillPolygon({ { 4, 2.5f }, { 12, 2.5f }, { 8, 7 } }, Rgb(0xFFD000));
        image.FillPolygon({ { 8, 7 }, { 12, 11.5f }, { 4, 11.5f } }, Rgb(0xFFD000));
        break;
    case kDisconnected:
        image.StrokeLine(4.5f, 3.5f, 11.5f, 10.5f, 2.2f, Rgb(0xFF2020));
        image.StrokeLine(11.5f, 3.5f, 4.5f, 10.5f, 2.2f, Rgb(0xFF2020));
        break;
    }
    return image;
}
