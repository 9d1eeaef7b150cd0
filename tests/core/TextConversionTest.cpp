/*
 * Tests conversion between UTF-8 and wide strings, above all at the limit of 1999 units plus
 * terminator. WideToAnsi and AnsiToWide report failure by returning false and leave the output
 * untouched, while StringToWide returns a fixed error text instead. The limit counts units of the
 * output: bytes towards UTF-8, characters towards wide. WholeCharacterLength finds where a text
 * can be cut without splitting a character.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/TextConversion.h"

namespace {

const std::wstring kError = L"ERROR: Could not convert from ANSI string to Wide string";
const std::string kEAcute = "\xC3\xA9";      // two bytes, one character
const std::string kEuro = "\xE2\x82\xAC";    // three bytes, one character

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; i++)
        text += piece;
    return text;
}

}

TEST(TextConversion, EmptyStaysEmptyInEveryDirection)
{
    // Both outputs start filled, so a conversion that returns true without clearing them is
    // noticed.
    std::string narrow = "old";
    std::wstring wide = L"old";
    EXPECT_TRUE(WideToAnsi(narrow, L""));
    EXPECT_EQ(narrow, "");
    EXPECT_TRUE(AnsiToWide(wide, ""));
    EXPECT_EQ(wide, L"");
    EXPECT_EQ(StringToWide(""), L"");
    EXPECT_EQ(CStrToWide(""), L"");
    EXPECT_EQ(CStrToWide(nullptr), L"");
}

TEST(TextConversion, RoundTripsUtf8)
{
    // Mixes characters of one, two, three and four bytes.
    std::string name = "Sch\xC3\xBCler " + kEuro + " \xF0\x9F\x8E\x92";
    std::wstring wide;
    ASSERT_TRUE(AnsiToWide(wide, name));
    EXPECT_EQ(wide, L"Sch\u00FCler \u20AC \U0001F392");
    EXPECT_EQ(StringToWide(name), wide);
    EXPECT_EQ(CStrToWide(name.c_str()), wide);
    std::string back;
    ASSERT_TRUE(WideToAnsi(back, wide));
    EXPECT_EQ(back, name);
}

TEST(TextConversion, InvalidBytesBecomeReplacementCharacters)
{
    std::wstring wide;
    // The literal is split because "\xFF64" would be read as one longer hex escape.
    ASSERT_TRUE(AnsiToWide(wide, "map\xFF" "64"));
    EXPECT_EQ(wide, L"map\uFFFD64");
    // Two of the euro sign's three bytes give one replacement character, not two.
    EXPECT_EQ(StringToWide("map\xE2\x82"), L"map\uFFFD");
}

// The limit counts the terminator in the work buffer, and a multi-byte character at the edge fails the
// whole conversion rather than being cut in half.
TEST(TextConversion, WideToAnsiFitsAtMost1999Bytes)
{
    // The sizes around the edge: 1997 + 2 = 1999 fits and 1998 + 2 = 2000 does not; 666 * 3 = 1998
    // fits and 667 * 3 = 2001 does not.
    struct Case { const char* name; std::wstring text; std::string bytes; bool fits; } cases[] = {
        { "1999 bytes", std::wstring(1999, L'a'), std::string(1999, 'a'), true },
        { "2000 bytes", std::wstring(2000, L'a'), "", false },
        { "two-byte character ending at byte 1999", std::wstring(1997, L'a') + L"\u00E9", std::string(1997, 'a') + kEAcute, true },
        { "two-byte character across the edge", std::wstring(1998, L'a') + L"\u00E9", "", false },
        { "666 three-byte characters", std::wstring(666, L'\u20AC'), Repeat(kEuro, 666), true },
        { "667 three-byte characters", std::wstring(667, L'\u20AC'), "", false },
    };
    for (const Case& c : cases) {
        std::string out = "unchanged";
        EXPECT_EQ(WideToAnsi(out, c.text), c.fits) << c.name;
        EXPECT_EQ(out, c.fits ? c.bytes : "unchanged") << c.name;
    }
}

TEST(TextConversion, AnsiToWideFitsAtMost1999Characters)
{
    // The input may be longer than the limit: 3998 bytes pass because they make 1999 characters.
    struct Case { const char* name; std::string text; size_t length; bool fits; } cases[] = {
        { "1999 characters", std::string(1999, 'a'), 1999, true },
        { "2000 characters", std::string(2000, 'a'), 2000, false },
        { "1999 two-byte characters in 3998 bytes", Repeat(kEAcute, 1999), 1999, true },
    };
    for (const Case& c : cases) {
        std::wstring out = L"unchanged";
        EXPECT_EQ(AnsiToWide(out, c.text), c.fits) << c.name;
        // On failure the output still has the 9 characters of "unchanged".
        EXPECT_EQ(out.size(), c.fits ? c.length : 9u) << c.name;
    }
}

TEST(TextConversion, StringToWideGivesTheErrorTextPast1999Characters)
{
    // A length of 0 marks the cases that must give the error text.
    struct Case { const char* name; std::string text; size_t length; } cases[] = {
        { "1999 characters", std::string(1999, 'a'), 1999 },
        { "1999 three-byte characters", Repeat(kEuro, 1999), 1999 },
        { "2000 characters", std::string(2000, 'a'), 0 },
        { "2500 characters", std::string(2500, 'a'), 0 },
    };
    for (const Case& c : cases) {
        std::wstring wide = StringToWide(c.text);
        if (c.length == 0)
            EXPECT_EQ(wide, kError) << c.name;
        else
            EXPECT_EQ(wide.size(), c.length) << c.name;
    }
}

TEST(TextConversion, WholeCharacterLengthNeverEndsInsideACharacter)
{
    // The maximum is in bytes. With two euro signs and 5 bytes, the second would end at byte 6, so
    // the result is 3. An incomplete character at the end is dropped even when the maximum is far
    // away, as in the case that gives 2.
    struct Case { const char* text; size_t max; size_t length; } cases[] = {
        { "abc", 99, 3 },
        { "abcdef", 4, 4 },
        { "a\xC3\xA9", 2, 1 },              // "aé" cut inside the é
        { "a\xC3\xA9", 3, 3 },
        { "\xE2\x82\xAC\xE2\x82\xAC", 5, 3 },   // "€€": the second euro sign does not fit
        { "\xF0\x9F\x98\x80", 3, 0 },         // a four-byte character in three bytes
        { "ab\xE2\x82", 99, 2 },              // a text that already ends in half a character
        { "", 99, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholeCharacterLength(c.text, c.max), c.length) << c.text << " in " << c.max;
}
