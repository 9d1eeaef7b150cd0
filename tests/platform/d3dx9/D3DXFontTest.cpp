// D3DX fonts: GDI's height rule, line breaking and wrapping, placement in the rectangle, colour and batching.

#include "../d3d9/DeviceFixture.h"

#include "d3dx9/D3DXFont.h"

namespace {

// Adds font helpers to the device fixture. The tests measure text with DT_CALCRECT, or draw it,
// read the target back and reduce it to the bounds and brightness of its green pixels.
class D3DXFontTest : public DeviceFixture
{
protected:
    ID3DXFont* MakeFont(INT height)
    {
        ID3DXFont* font = nullptr;
        // The check is not a fatal one, because ASSERT macros cannot be used in a function that
        // returns a value. The caller releases the font.
        EXPECT_EQ(D3DXCreateFontW(device, height, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Comic Sans MS", &font),
                  D3D_OK);
        return font;
    }

    int TextWidth(ID3DXFont* font, const wchar_t* text)
    {
        // Measuring starts from a rectangle at 0, so its right edge comes back as the width.
        // Nothing is drawn.
        RECT extent = { 0, 0, 0, 0 };
        font->DrawTextW(nullptr, text, -1, &extent, DT_CALCRECT | DT_SINGLELINE, 0xFFFFFFFFu);
        return extent.right;
    }
};

// The lit pixels' bounds and their brightest green.
struct Ink {
    RECT bounds;
    DWORD brightest;
};

// Relies on a background without green. Right and bottom are exclusive: a single lit pixel at x 5
// gives left 5 and right 6.
Ink InkOf(const Image& image)
{
    // The bounds start inside out, so the first lit pixel replaces all four sides. An image
    // without ink keeps them that way, with brightest 0.
    Ink ink = { { LONG(image.width), LONG(image.height), 0, 0 }, 0 };
    for (UINT y = 0; y < image.height; ++y)
        for (UINT x = 0; x < image.width; ++x)
            if (DWORD green = (image.At(x, y) >> 8) & 0xFF) {
                ink.bounds = { std::min(ink.bounds.left, LONG(x)), std::min(ink.bounds.top, LONG(y)),
                               std::max(ink.bounds.right, LONG(x + 1)), std::max(ink.bounds.bottom, LONG(y + 1)) };
                ink.brightest = std::max(ink.brightest, green);
            }
    return ink;
}

}

TEST_F(D3DXFontTest, HeightsFollowGdi)
{
    // A positive height asks for the whole cell, a negative one for the em height, which is the
    // cell less its internal leading. A cellHeight of 0 selects the second check.
    struct Case { INT height; LONG cellHeight; LONG emHeight; } cases[] = {
        { 16, 16, 0 }, { 24, 24, 0 }, { 48, 48, 0 }, { -16, 0, 16 }, { -67, 0, 67 },
    };
    for (const Case& c : cases) {
        ID3DXFont* font = MakeFont(c.height);
        TEXTMETRICW metrics;
        ASSERT_TRUE(font->GetTextMetricsW(&metrics));
        EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
        if (c.cellHeight)
            EXPECT_EQ(metrics.tmHeight, c.cellHeight) << c.height;
        else
            EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, c.emHeight) << c.height;
        font->Release();
    }
}

TEST_F(D3DXFontTest, LinesBreakAtNewLinesAndWrapAtBlanks)
{
    ID3DXFont* font = MakeFont(16);
    // Exactly as wide as two words: the four-word text wraps into two lines at this width, and
    // into four when it is one pixel narrower, as no pair fits any more.
    const LONG wrapWidth = TextWidth(font, L"one two");
    struct Case { const wchar_t* text; DWORD format; LONG width; int lines; } cases[] = {
        { L"a\nbb", DT_LEFT, 200, 2 },
        { L"a\r\nbb", DT_LEFT, 200, 2 },
        { L"a\nbb", DT_SINGLELINE, 200, 1 },
        { L"one two one two", DT_LEFT, wrapWidth, 1 },
        { L"one two one two", DT_WORDBREAK, wrapWidth, 2 },
        { L"one two one two", DT_WORDBREAK, wrapWidth - 1, 4 },
        { L"unbreakable", DT_WORDBREAK, 5, 1 },
        { L"Send Unit (J)\n $10", DT_CENTER | DT_VCENTER | DT_WORDBREAK, 80, 2 },
    };
    for (const Case& c : cases) {
        RECT extent = { 0, 0, c.width, 0 };
        INT height = font->DrawTextW(nullptr, c.text, -1, &extent, c.format | DT_CALCRECT, 0xFFFFFFFFu);
        // The font's cell is 16 high, so two lines measure 32, both as the return value and as the
        // rectangle's bottom.
        EXPECT_EQ(height, c.lines * 16) << c.format;
        EXPECT_EQ(extent.bottom, c.lines * 16) << c.format;
    }
    font->Release();
}

TEST_F(D3DXFontTest, PlacementColourAndTheCallersBatch)
{
    ID3DXFont* font = MakeFont(24);
    const LONG width = TextWidth(font, L"Mm");

    RECT corner = { 20, 20, 120, 120 };
    font->DrawTextW(nullptr, L"Mm", -1, &corner, DT_RIGHT | DT_BOTTOM, 0xFF00FF00u);
    Ink ink = InkOf(Read());
    // Right-aligned text begins about its own width before the edge at 120; two pixels of slack
    // allow for ink outside the measured width.
    EXPECT_GE(ink.bounds.left, 120 - width - 2);
    EXPECT_LE(ink.bounds.right, 120);
    // The text sits in the bottom 24 rows, so its ink starts below 96.
    EXPECT_GT(ink.bounds.top, 120 - 24);
    EXPECT_LE(ink.bounds.bottom, 120);
    EXPECT_EQ(ink.brightest, 0xFFu);

    // Half alpha blends half the colour; zero alpha draws nothing.
    struct Case { D3DCOLOR colour; DWORD lowest, highest; } fades[] = {
        { 0x8000FF00u, 0x70, 0x90 }, { 0x0000FF00u, 0, 0 },
    };
    for (const Case& c : fades) {
        // InkOf scans the whole target, so ink from the previous draw has to go first.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        RECT box = { 0, 0, 128, 128 };
        font->DrawTextW(nullptr, L"Mm", -1, &box, DT_LEFT | DT_TOP, c.colour);
        // Alpha 0x80 over no green gives about 0x80, the middle of the accepted range.
        DWORD brightest = InkOf(Read()).brightest;
        EXPECT_GE(brightest, c.lowest) << std::hex << c.colour;
        EXPECT_LE(brightest, c.highest) << std::hex << c.colour;
    }

    // Through the caller's sprite the glyphs wait for its End.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE), D3D_OK);
    // Right and bottom lie before left and top, so only the corner at 10, 10 places the text;
    // DT_NOCLIP keeps the rectangle from cutting it off.
    RECT line = { 10, 10, 0, 0 };
    font->DrawTextW(sprite, L"Mm", -1, &line, DT_NOCLIP, 0xFF00FF00u);
    EXPECT_EQ(InkOf(Read()).brightest, 0u);
    ASSERT_EQ(sprite->End(), D3D_OK);
    Ink drawn = InkOf(Read());
    EXPECT_EQ(drawn.brightest, 0xFFu);
    EXPECT_GE(drawn.bounds.left, 10);
    EXPECT_GE(drawn.bounds.top, 10);
    sprite->Release();
    font->Release();
}
