// Text layout and caret agreement: the Uniscribe measurements of the edit box against where the D3DX font puts
// the glyphs, on the face that answers "Comic Sans MS".

#include "../d3d9/DeviceFixture.h"

#include <string>

#include "d3dx9/D3DXFont.h"
#include "usp10/Usp10.h"

namespace {

class ScriptStringTest : public DeviceFixture
{
protected:
    // The caller owns the font and must release it. A failed creation is recorded as a test
    // failure but does not stop the test.
    ID3DXFont* MakeFont(INT height)
    {
        ID3DXFont* font = nullptr;
        EXPECT_EQ(D3DXCreateFontW(device, height, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Comic Sans MS", &font),
                  D3D_OK);
        return font;
    }

    // Analyses text with its terminating NUL, as the edit box does.
    SCRIPT_STRING_ANALYSIS Analyse(ID3DXFont* font, const std::wstring& text)
    {
        SCRIPT_CONTROL control = {};
        SCRIPT_STATE state = {};
        EXPECT_EQ(ScriptApplyDigitSubstitution(nullptr, &control, &state), S_OK);
        SCRIPT_STRING_ANALYSIS analysis = nullptr;
        // The count includes the NUL that c_str() guarantees, so "abc" is analysed as 4
        // characters, with room for 4 * 3 / 2 + 16 = 22 glyphs. The -1 after it marks the text as
        // Unicode. The caller has to free the analysis with ScriptStringFree.
        int length = int(text.size()) + 1;
        EXPECT_EQ(ScriptStringAnalyse(font->GetDC(), text.c_str(), length, length * 3 / 2 + 16, -1,
                                      SSA_BREAK | SSA_GLYPHS | SSA_FALLBACK | SSA_LINK, 0, &control, &state,
                                      nullptr, nullptr, nullptr, &analysis),
                  S_OK);
        return analysis;
    }

    int CPtoX(SCRIPT_STRING_ANALYSIS analysis, int cp, BOOL trailing)
    {
        // A value no caret could have, so a call that fails without writing x can't pass for a
        // real position.
        int x = -12345;
        EXPECT_EQ(ScriptStringCPtoX(analysis, cp, trailing, &x), S_OK) << cp;
        return x;
    }
};

// Ink columns of the image in rows [top, bottom): the leftmost and one past the rightmost lit pixel.
struct Ink {
    int left, right;
};

Ink InkOfRows(const Image& image, UINT top, UINT bottom)
{
    // Rows without ink leave left at the image width and right at 0, so tests take a right of 0 to
    // mean no ink. Any pixel other than opaque black counts as ink, and bottom is not clamped, so
    // it must not exceed the image height.
    Ink ink = { int(image.width), 0 };
    for (UINT y = top; y < bottom; ++y)
        for (UINT x = 0; x < image.width; ++x)
            if (image.At(x, y) != 0xFF000000u) {
                ink.left = std::min(ink.left, int(x));
                ink.right = std::max(ink.right, int(x) + 1);
            }
    return ink;
}

// The edit box's Ctrl+Left rule over the attributes.
int PriorItem(const SCRIPT_LOGATTR* attributes, int count, int p)
{
    // Walks back from the character before p to the nearest word stop or first character after
    // white space. Index 0 is never looked at, because the start of the text is the answer when
    // nothing else is found.
    for (int i = std::min(count, p - 1); i > 0; --i)
        if (attributes[i].fWordStop || (!attributes[i].fWhiteSpace && attributes[i - 1].fWhiteSpace))
            return i;
    return 0;
}

}

TEST_F(ScriptStringTest, CaretEdgesAreWhereDrawTextPutsTheGlyphs)
{
    // A positive height asks for the height of the whole character cell, a negative one for the
    // height of the characters without internal leading, so 16 and -16 give different sizes.
    const INT heights[] = { 16, 24, 48, -16 };
    const wchar_t* texts[] = { L"Hello, world", L"Send Unit (J)", L"192.168.0.1", L"ab cd" };
    for (INT height : heights) {
        ID3DXFont* font = MakeFont(height);
        for (const wchar_t* text : texts) {
            std::wstring s = text;
            SCOPED_TRACE(std::to_string(height));
            SCRIPT_STRING_ANALYSIS analysis = Analyse(font, s);
            ASSERT_EQ(*ScriptString_pcOutChars(analysis), int(s.size()) + 1);
            // The loop includes the index of the NUL, whose leading edge is the caret position
            // after the last character.
            for (int i = 0; i <= int(s.size()); ++i) {
                RECT extent = { 0, 0, 0, 0 };
                // DT_CALCRECT draws nothing and only sizes the rectangle, so its right side is
                // where the pen stands after the first i characters. That has to be the leading
                // edge of character i.
                font->DrawTextW(nullptr, text, i, &extent, DT_LEFT | DT_TOP | DT_CALCRECT | DT_NOCLIP, 0xFFFFFFFFu);
                EXPECT_EQ(CPtoX(analysis, i, FALSE), extent.right) << "leading edge of " << i;
                // The checks below need a next character, and the NUL has none.
                if (i == int(s.size()))
                    continue;
                EXPECT_EQ(CPtoX(analysis, i, TRUE), CPtoX(analysis, i + 1, FALSE));
                int cp = -1, trailing = -1;
                // Probes one pixel inside the character: with an advance of 9 that is in the left
                // half and gives trailing 0, with an advance of 2 it reaches the middle and gives
                // 1.
                ASSERT_EQ(ScriptStringXtoCP(analysis, CPtoX(analysis, i, FALSE) + 1, &cp, &trailing), S_OK);
                EXPECT_EQ(cp, i);
                int advance = CPtoX(analysis, i, TRUE) - CPtoX(analysis, i, FALSE);
                EXPECT_EQ(trailing, advance <= 2 ? 1 : 0);   // one pixel in is past the half of a 2-pixel glyph
            }
            EXPECT_EQ(ScriptStringFree(&analysis), S_OK);
            EXPECT_EQ(analysis, nullptr);
        }
        font->Release();
    }
}

TEST_F(ScriptStringTest, EdgesOfTheStringAndBadCalls)
{
    ID3DXFont* font = MakeFont(16);
    SCRIPT_STRING_ANALYSIS analysis = Analyse(font, L"abc");
    int cp = 0, trailing = 0, x = 77;
    // Left of the text the answer is the trailing edge of character -1, so cp + trailing is still
    // a usable caret index: -1 + 1 = 0. Far to the right it is 4 + 0 = 4.
    ScriptStringXtoCP(analysis, -5, &cp, &trailing);
    EXPECT_EQ(cp, -1);
    EXPECT_EQ(trailing, 1);
    ScriptStringXtoCP(analysis, 10000, &cp, &trailing);
    EXPECT_EQ(cp, 4);   // one past the NUL, leading edge
    EXPECT_EQ(trailing, 0);
    // The analysis holds 4 characters with the NUL, so 3 is the last valid index. The refused call
    // must leave x at its 77.
    EXPECT_EQ(ScriptStringCPtoX(analysis, 4, FALSE, &x), E_INVALIDARG);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(CPtoX(analysis, 3, FALSE), CPtoX(analysis, 3, TRUE));   // the NUL takes no room
    ScriptStringFree(&analysis);

    SCRIPT_STRING_ANALYSIS none = nullptr;
    // Two refused analyses, one without a device context and one with a length of 0. The handle
    // stays null through both, so the free below is a call on a null handle.
    EXPECT_EQ(ScriptStringAnalyse(nullptr, L"abc", 4, 22, -1, SSA_GLYPHS, 0, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, &none),
              E_INVALIDARG);
    EXPECT_EQ(ScriptStringAnalyse(font->GetDC(), L"", 0, 16, -1, SSA_GLYPHS, 0, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, &none),
              E_INVALIDARG);
    EXPECT_EQ(ScriptStringFree(&none), E_INVALIDARG);
    EXPECT_EQ(ScriptString_pLogAttr(nullptr), nullptr);
    EXPECT_EQ(ScriptString_pcOutChars(nullptr), nullptr);
    // The lookup by name returns the address of the very function that is linked in, and null for
    // a name it doesn't offer.
    EXPECT_EQ(ScriptEntryPoint("ScriptStringCPtoX"), reinterpret_cast<void*>(&ScriptStringCPtoX));
    EXPECT_EQ(ScriptEntryPoint("ScriptItemize"), nullptr);
    font->Release();
}

TEST_F(ScriptStringTest, WordStopsOfTwoWords)
{
    ID3DXFont* font = MakeFont(16);
    SCRIPT_STRING_ANALYSIS analysis = Analyse(font, L"ab cd");
    const SCRIPT_LOGATTR* attributes = ScriptString_pLogAttr(analysis);
    int count = *ScriptString_pcOutChars(analysis);
    // One entry for each of a, b, space, c and d; the NUL is counted by pcOutChars but not checked
    // here.
    const bool wordStops[5] = { true, false, false, true, false };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bool(attributes[i].fWordStop), wordStops[i]) << i;
        EXPECT_EQ(bool(attributes[i].fWhiteSpace), i == 2) << i;
    }
    // From 4 the walk begins at index 3, which is a word stop. From 3 it passes the space at 2 and
    // the b at 1 and ends at 0.
    EXPECT_EQ(PriorItem(attributes, count, 4), 3);   // from inside the second word to its start
    EXPECT_EQ(PriorItem(attributes, count, 3), 0);   // and from there to the first
    ScriptStringFree(&analysis);
    font->Release();
}

TEST_F(ScriptStringTest, ButtonLabelIsTwoCentredLinesInAVerticallyCentredBlock)
{
    ID3DXFont* font = MakeFont(16);
    TEXTMETRICW metrics;
    ASSERT_TRUE(font->GetTextMetricsW(&metrics));
    const int lineHeight = metrics.tmHeight;
    RECT button = { 0, 0, 80, 80 };
    // Even with vertical centring the result must be the height of the text alone, not the
    // distance from the top of the rectangle.
    ASSERT_EQ(font->DrawTextW(nullptr, L"Send Unit (J)\n $10", -1, &button, DT_CENTER | DT_VCENTER | DT_WORDBREAK,
                              0xFFFFFFFFu),
              2 * lineHeight);
    Image image = Read();
    // With a line height of 16, for example, the block is 32 high and starts at row 24, leaving
    // rows 0 to 23 and 56 to 79 blank.
    const int blockTop = (80 - 2 * lineHeight) / 2;
    EXPECT_EQ(InkOfRows(image, 0, UINT(blockTop)).right, 0) << "nothing above the block";
    EXPECT_EQ(InkOfRows(image, UINT(blockTop + 2 * lineHeight), 80).right, 0) << "nothing below the block";
    const wchar_t* lines[] = { L"Send Unit (J)", L" $10" };
    for (int n = 0; n < 2; ++n) {
        SCRIPT_STRING_ANALYSIS analysis = Analyse(font, lines[n]);
        // The leading edge of the NUL is the pen position after the last glyph, which makes it the
        // width of the line. The leading space of the second line is part of that width.
        int width = CPtoX(analysis, int(std::wcslen(lines[n])), FALSE);
        ScriptStringFree(&analysis);
        int penX = (80 - width) / 2;
        Ink ink = InkOfRows(image, UINT(blockTop + n * lineHeight), UINT(blockTop + (n + 1) * lineHeight));
        SCOPED_TRACE(n);
        // One pixel of tolerance on either side allows for rounding and for soft glyph edges.
        EXPECT_GE(ink.left, penX - 1);
        EXPECT_LE(ink.right, penX + width + 1);
        // Needed because a blank line would pass both checks above: its left is the image width
        // and its right is 0. The difference is then negative and fails here.
        EXPECT_GT(ink.right - ink.left, width / 2);
    }
    font->Release();
}

TEST_F(ScriptStringTest, TextIsClippedAtTheRectangleUnlessNoClip)
{
    ID3DXFont* font = MakeFont(24);
    for (DWORD format : { DWORD(DT_LEFT | DT_TOP), DWORD(DT_LEFT | DT_TOP | DT_NOCLIP) }) {
        // Each pass starts from a blank target, otherwise ink of the pass before would be measured
        // as well.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        // The box is 30 pixels wide, far too narrow for ten capitals of this height, so the text
        // is sure to reach its right side. Clipped ink must then end exactly at 40, with column 39
        // as the last one lit.
        RECT box = { 10, 10, 40, 60 };
        font->DrawTextW(nullptr, L"WWWWWWWWWW", -1, &box, format, 0xFFFFFFFFu);
        Ink ink = InkOfRows(Read(), 0, kSize);
        EXPECT_EQ(ink.left >= 10, true);
        if (format & DT_NOCLIP)
            EXPECT_GT(ink.right, 40);
        else
            EXPECT_EQ(ink.right, 40);
    }
    font->Release();
}
