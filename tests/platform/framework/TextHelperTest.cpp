// The text helper drawn for real: ink where the insertion point is, in the helper's colour, one line lower
// after each line, through the caller's sprite batch or the font's own.

#include "../d3d9/DeviceFixture.cpp"

#include <algorithm>

#include "d3dx9/D3DXFont.h"
#include "d3dx9/D3DXSprite.h"
#include "framework/CDXUTTextHelper.h"
#include "framework/DXUT.h"

namespace {

// Larger than the 24 rows the tests allow for one line's ink, so two successive lines fall into
// separate bands of rows and can be measured apart.
const int kLineHeight = 40;

class TextHelperTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_EQ(D3DXCreateFontW(device, -16, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                                  ANTIALIASED_QUALITY, 0, L"Comic Sans MS", &font),
                  D3D_OK);
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp has failed, so either pointer may still be
        // null here. Release goes in the reverse order of SetUp.
        if (sprite)
            sprite->Release();
        if (font)
            font->Release();
        DeviceFixture::TearDown();
    }

    ID3DXFont* font = nullptr;
    ID3DXSprite* sprite = nullptr;
};

// The bounds of every pixel with any red, green or blue; empty when there is none.
RECT InkBounds(const Image& image, UINT top, UINT bottom)
{
    // The box starts inside out, so the first lit pixel sets all four sides: one at (20, 12) turns
    // it into { 20, 12, 21, 13 }. Right and bottom are one past the ink.
    RECT bounds = { LONG(image.width), LONG(image.height), 0, 0 };
    for (UINT y = top; y < std::min(bottom, image.height); ++y)
        for (UINT x = 0; x < image.width; ++x)
            if (image.At(x, y) & 0x00FFFFFFu)
                bounds = { std::min(bounds.left, LONG(x)), std::min(bounds.top, LONG(y)),
                           std::max(bounds.right, LONG(x + 1)), std::max(bounds.bottom, LONG(y + 1)) };
    // A lit pixel makes right at least 1, so a right of 0 can only mean that no ink was found.
    return bounds.right ? bounds : RECT{ 0, 0, 0, 0 };
}

// Every inked pixel's colour has no channel that the helper's colour lacks.
bool InkOnlyIn(const Image& image, D3DCOLOR allowed)
{
    // Partly covered edge pixels are darker shades of the text colour and pass: with red allowed,
    // 0x800000 leaves nothing, while 0x800100 leaves 0x000100 and fails. An image with no ink
    // passes too, so the caller has to check for ink separately.
    for (D3DCOLOR pixel : image.pixels)
        if (pixel & 0x00FFFFFFu & ~allowed)
            return false;
    return true;
}

}

TEST_F(TextHelperTest, DrawsEachLineInItsColourAtTheInsertionPointAndMovesDown)
{
    CDXUTTextHelper helper(font, sprite, kLineHeight);
    EXPECT_EQ(helper.m_clr, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f)) << "white at first";
    helper.SetInsertionPos(20, 10);
    helper.SetForegroundColor(D3DXCOLOR(1.0f, 0.0f, 0.0f, 1.0f));

    // Text drawn through a caller's sprite has to lie between Begin and End, and the image is read
    // only after End has flushed the batch.
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    EXPECT_EQ(helper.DrawTextLine(L"Lives"), S_OK);
    EXPECT_EQ(helper.m_pt.y, 10 + kLineHeight);
    EXPECT_EQ(helper.DrawFormattedTextLine(L"%s %d", L"Lives", 20), S_OK);
    EXPECT_EQ(helper.m_pt.y, 10 + 2 * kLineHeight);
    ASSERT_EQ(sprite->End(), D3D_OK);

    Image image = Read();
    // The bands are rows 0 to 49 and 50 to 89, split where the insertion point stood after the
    // first line.
    RECT first = InkBounds(image, 0, 10 + kLineHeight);
    RECT second = InkBounds(image, 10 + kLineHeight, 10 + 2 * kLineHeight);
    ASSERT_GT(first.right, 0) << "the first line drew nothing";
    ASSERT_GT(second.right, 0) << "the second line drew nothing";
    EXPECT_GE(first.left, 20);
    // The slack of a few pixels is for the blank space a glyph may have to the left of its ink.
    EXPECT_LT(first.left, 24);
    EXPECT_GE(first.top, 10);
    EXPECT_LT(first.bottom, 10 + 24);
    EXPECT_EQ(second.left, first.left) << "both lines start at the same x";
    EXPECT_EQ(second.top, first.top + kLineHeight) << "the same capital starts each line, one line lower";
    EXPECT_GT(second.right, first.right) << "the second line is the longer";
    EXPECT_TRUE(InkOnlyIn(image, 0x00FF0000u)) << "red text has no green or blue";
}

TEST_F(TextHelperTest, DrawsWithoutASpriteThroughTheFontsOwnBatch)
{
    CDXUTTextHelper helper(font, nullptr, 0);
    helper.SetInsertionPos(30, 60);
    EXPECT_EQ(helper.DrawTextLine(L"Income"), S_OK);
    EXPECT_EQ(helper.m_pt.y, 60) << "a line height of 0 keeps the point";
    RECT ink = InkBounds(Read(), 0, kSize);
    // This also fails when nothing was drawn, since InkBounds then gives a left of 0.
    EXPECT_GE(ink.left, 30);
    EXPECT_GE(ink.top, 60);
    EXPECT_LT(ink.bottom, 60 + 24);
}

TEST_F(TextHelperTest, RefusesToDrawWithoutAFontOrTextAndStaysPut)
{
    // The switch turns off DXUT's error message boxes, so the refused calls below can't stop the
    // run to wait for a user. What they print to stderr is captured and dropped.
    DXUTInit(false, true, true, L"-noerrormsgboxes");
    testing::internal::CaptureStderr();
    CDXUTTextHelper noFont(nullptr, sprite, kLineHeight);
    EXPECT_EQ(noFont.DrawTextLine(L"no font"), E_INVALIDARG);
    CDXUTTextHelper noText(font, sprite, kLineHeight);
    EXPECT_EQ(noText.DrawTextLine(nullptr), E_INVALIDARG);
    EXPECT_EQ(noText.DrawFormattedTextLine(nullptr), E_INVALIDARG);
    testing::internal::GetCapturedStderr();
    DXUTShutdown();
    // The insertion point starts at 0, and a refused call must not add the line height of 40 to
    // it.
    EXPECT_EQ(noFont.m_pt.y, 0);
    EXPECT_EQ(noText.m_pt.y, 0);

    // The helper that has just refused two null texts still works, and an empty line takes its
    // full height.
    EXPECT_EQ(noText.DrawTextLine(L""), S_OK) << "an empty line draws nothing and is no failure";
    EXPECT_EQ(noText.m_pt.y, kLineHeight);
}
