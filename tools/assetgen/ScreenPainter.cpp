#include "tools/assetgen/ScreenPainter.h"

#include <algorithm>
#include <cmath>

namespace
{
const Colour kPlayerColours[4] = { Rgb(0xFF0000), Rgb(0x0080FF), Rgb(0x00FF00), Rgb(0xFFFF00) };
const float kHudAlpha = 150 / 255.0f;
const float kStatsBandHeight = 58;
const Colour kStatsBand = Rgb(0x0A0C10), kStatsBandSeam = Rgb(0x3A4458);
const int kTitleWidth = 1024, kTitleHeight = 768;
const float kGroundLine = 560;
const float kBoardLeft = 400, kBoardTop = 352, kBoardRight = 1008, kBoardFrame = 10;
// Chalkboard slate: red text reads on it at 4.5 : 1.
const Colour kSlate = Rgb(0x090E0B);
}

Image ScreenPainter::StudioLogo() const
{
    Image image(512, 256, Rgb(0x000000));
    Image letters(512, 256);
    m_lettering.DrawCentred(letters, "Halvorn", 256, 140, 104, Rgb(0xFFFFFF));
    // Silver: bright at the top of the letters, darker towards their feet.
    for (int y = 0; y < 256; ++y)
    {
        Colour silver = Rgb(0xF4F6F8).Mix(Rgb(0x7C848C), std::clamp((y - 55) / 90.0f, 0.0f, 1.0f));
        for (int x = 0; x < 512; ++x)
            image.Blend(x, y, silver, letters.Get(x, y).a);
    }
    image.FillRect(96, 160, 416, 163, Rgb(0xA0A8B0));
    m_lettering.DrawCentred(image, "GAMES", 256, 194, 26, Rgb(0xB8BEC4));
    PaintGoOnHint(image);
    return image;
}

Image ScreenPainter::PublisherLogo() const
{
    Image image(512, 256, Rgb(0x000000));
    image.FillEllipse(256, 92, 70, 70, Rgb(0xF2A900));
    image.FillEllipse(256, 92, 58, 58, Rgb(0x1A1A40));
    image.FillStar(256, 92, 45, Rgb(0xF2A900));
    m_lettering.DrawCentred(image, "Vessik", 256, 204, 40, Rgb(0xFFFFFF));
    PaintGoOnHint(image);
    return image;
}

// Only Space leaves a logo: the splash says so along its foot.
void ScreenPainter::PaintGoOnHint(Image& image) const
{
    m_lettering.DrawCentred(image, "Press Space", image.Width() * 0.5f, image.Height() - 14.0f, 22, Rgb(0xD8DCE0));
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
    image.FillRect(165, 490, 205, kGroundLine, Rgb(0x6B3E26));   // the door
}

// The chalkboard stands where the title's menus, panels, lobby and credits lie at both window sizes (at
// 1280 x 1024 they lie 128 rows lower on the picture): every white, red or yellow text reads on its slate.
void ScreenPainter::PaintChalkboard(Image& image) const
{
    const float l = kBoardLeft, t = kBoardTop, r = kBoardRight;
    const float b = float(image.Height()) + kBoardFrame;   // the board runs on below the picture's foot
    image.FillRoundRect(l - kBoardFrame, t - kBoardFrame, r + kBoardFrame, b, 10, Rgb(0x8A5A2B));
    image.FillRect(l - kBoardFrame + 3, t - kBoardFrame + 2, r + kBoardFrame - 3, t - kBoardFrame + 5, Rgb(0xB07A40));
    image.FillRect(l, t, r, b, kSlate);
    // A few chalk marks in the board's top right corner, clear of every panel.
    const Colour chalk = Rgb(0xE8ECE4).WithAlpha(0.75f);
    m_lettering.Draw(image, "A+B", r - 82, t + 34, 24, chalk);
    image.StrokeLine(r - 84, t + 44, r - 18, t + 40, 2, chalk);
    image.FillStar(r - 24, t + 70, 9, chalk.WithAlpha(0.5f));
}

Image ScreenPainter::Title() const
{
    Image image(kTitleWidth, kTitleHeight);
    for (int y = 0; y < kTitleHeight; ++y)
    {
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
    PaintTree(image, 366, kGroundLine + 4, 40);
    PaintFence(image, kGroundLine - 40);
    PaintChalkboard(image);
    // A ball and a cone on the field in front of the school.
    image.FillEllipse(120, 690, 26, 26, Rgb(0xE53935));
    image.FillEllipse(111, 680, 8, 6, Rgb(0xFFFFFF).WithAlpha(0.6f));
    image.FillPolygon({ { 230, 720 }, { 255, 650 }, { 280, 720 } }, Rgb(0xFF8C1A));
    image.FillPolygon({ { 241, 690 }, { 248, 670 }, { 262, 670 }, { 269, 690 } }, Rgb(0xFFFFFF));
    image.FillRect(220, 716, 290, 724, Rgb(0xE07010));
    m_lettering.DrawCentred(image, "Vornhollow", 516, 126, 112, Rgb(0x1B2A4A).WithAlpha(0.5f));
    m_lettering.DrawCentred(image, "Vornhollow", 512, 120, 112, Rgb(0xFFD23F));
    m_lettering.DrawCentred(image, "the schoolyard battle", 512, 170, 34, Rgb(0x1B2A4A));
    return image;
}

Image ScreenPainter::HudBands() const
{
    Image image(1280, 1024);
    // The stats lines are drawn in every player colour: under them the band is opaque and nearly black, so that
    // red reads at 4.5 : 1 and the routes never show through. A lighter seam parts it from the scene.
    image.FillRect(0, 0, 1280, kStatsBandHeight, kStatsBand);
    image.FillRect(0, kStatsBandHeight - 2, 1280, kStatsBandHeight, kStatsBandSeam);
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
