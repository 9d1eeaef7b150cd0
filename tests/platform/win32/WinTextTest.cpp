/*
 * Pins down the conversions between UTF-8 bytes and wide text, where one wide character holds a
 * whole code point. The two helpers run a conversion twice, first to ask for the size and then to
 * fill a buffer of that size, and the table tests compare the outcome with expected text. The
 * other tests call the functions directly to check terminators, short buffers, code pages, flags
 * and bad arguments. A failed call returns 0, and where a test inspects the last error it resets
 * it before the call.
 */
#include <gtest/gtest.h>

#include <string>

#include "win32/WinError.h"
#include "win32/WinText.h"

namespace {

// Decodes the whole byte string through the size query and then the conversion proper.
std::wstring Decode(const std::string& bytes, DWORD flags = 0)
{
    // A null output with size 0 only asks for the length. The explicit byte count brings in no
    // terminator and lets an embedded zero pass as an ordinary character.
    int needed = MultiByteToWideChar(CP_UTF8, flags, bytes.data(), (int)bytes.size(), nullptr, 0);
    std::wstring out(needed, L'\0');
    int written = MultiByteToWideChar(CP_UTF8, flags, bytes.data(), (int)bytes.size(), out.data(), needed);
    EXPECT_EQ(written, needed);
    return out;
}

// Works as Decode does, in the other direction. The two trailing nulls decline a default character
// and the flag that reports its use.
std::string Encode(const std::wstring& text)
{
    int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out(needed, '\0');
    int written = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), out.data(), needed, nullptr, nullptr);
    EXPECT_EQ(written, needed);
    return out;
}

}

TEST(WinText, DecodesUtf8AndReplacesInvalidSequences)
{
    // A sequence that starts well but is cut short gives one U+FFFD, while a byte that fits
    // nowhere gives one of its own. E2 82 before z is such a cut start, so it becomes a single
    // replacement. In E0 80 AF the 80 may not follow E0, so the three bytes are replaced one by
    // one.
    struct Case { const char* name; std::string bytes; std::wstring expected; } cases[] = {
        { "ascii", "Assets", L"Assets" },
        { "two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", L"\u00E9\u20AC\U0001F600" },
        { "embedded zero is a character", std::string("a\0b", 3), std::wstring(L"a\0b", 3) },
        { "stray continuation", "a\x80z", L"a\uFFFDz" },
        { "invalid lead bytes", "\xC0\xC1\xF5\xFF", L"\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "overlong three bytes", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD" },
        { "encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD" },
        { "past U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "truncated sequence is one replacement", "\xE2\x82z", L"\uFFFDz" },
        { "truncated at the end", "ok\xF0\x9F\x98", L"ok\uFFFD" },
        { "a real U+FFFD stays one", "\xEF\xBF\xBD", L"\uFFFD" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.bytes), c.expected) << c.name;
}

TEST(WinText, EncodesUtf8AndReplacesInvalidCodePoints)
{
    // Wide characters are 32 bits here, so values outside Unicode can be stored; each becomes EF
    // BF BD, the encoding of U+FFFD.
    struct Case { const char* name; std::wstring text; std::string expected; } cases[] = {
        { "ascii", L"toon.fx", "toon.fx" },
        { "multi-byte", L"\u00E9\u20AC\U0001F600", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" },
        { "lone surrogate", std::wstring(1, (wchar_t)0xD800), "\xEF\xBF\xBD" },
        { "past U+10FFFF", std::wstring(1, (wchar_t)0x110000), "\xEF\xBF\xBD" },
        { "negative", std::wstring(1, (wchar_t)-1), "\xEF\xBF\xBD" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.text), c.expected) << c.name;
}

TEST(WinText, TerminatedLengthCountsTheTerminator)
{
    // Length -1 reads up to the zero and converts that too: the 6 bytes hold two accented letters,
    // a t and the terminator, which makes 4 characters.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9t\xC3\xA9", -1, nullptr, 0), 4);
    wchar_t wide[8];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9t\xC3\xA9", -1, wide, 8), 4);
    EXPECT_STREQ(wide, L"\u00E9t\u00E9");

    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u00E9t\u00E9", -1, nullptr, 0, nullptr, nullptr), 6);
    char narrow[8];
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u00E9t\u00E9", -1, narrow, 8, nullptr, nullptr), 6);
    EXPECT_STREQ(narrow, "\xC3\xA9t\xC3\xA9");

    // Empty text still yields its terminator, so its result of 1 differs from the 0 of a failure.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "", -1, wide, 8), 1);
    EXPECT_EQ(wide[0], L'\0');
}

TEST(WinText, TooSmallBufferFailsWithoutOverrun)
{
    // The text needs 5 characters with its terminator and is offered 3. The fourth element lies
    // past the stated size and must keep its x.
    wchar_t wide[4] = { L'x', L'x', L'x', L'x' };
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcd", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(wide[3], L'x');

    char narrow[4] = { 'x', 'x', 'x', 'x' };
    SetLastError(ERROR_SUCCESS);
    // The euro sign takes three bytes, so size 2 fails; size 3 at the end just fits, because a
    // length of 1 adds no terminator.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u20AC", 1, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(narrow[2], 'x');

    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u20AC", 1, narrow, 3, nullptr, nullptr), 3);
}

TEST(WinText, CodePagesAndFlags)
{
    // Rows that succeed expect error 0, so a successful call must not set an error either.
    struct Case { UINT codePage; DWORD flags; int result; DWORD error; } cases[] = {
        { CP_ACP, 0, 2, 0 },
        { CP_THREAD_ACP, MB_PRECOMPOSED | MB_USEGLYPHCHARS, 2, 0 },
        { CP_UTF8, MB_ERR_INVALID_CHARS, 2, 0 },
        { 1252, 0, 0, ERROR_INVALID_PARAMETER },
        { CP_ACP, 0x10, 0, ERROR_INVALID_FLAGS },
    };
    wchar_t wide[4];
    for (const Case& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(MultiByteToWideChar(c.codePage, c.flags, "hi", 2, wide, 4), c.result) << c.codePage << " " << c.flags;
        EXPECT_EQ(GetLastError(), c.error) << c.codePage << " " << c.flags;
    }
}

TEST(WinText, InvalidArgumentsFail)
{
    wchar_t wide[4];
    char narrow[4];
    // The calls run while the table is initialised, so all results exist before the loop checks
    // the first. Of the negative lengths only -1 has a meaning, hence the failure at -2.
    struct Case { const char* name; int result; } cases[] = {
        { "null source", MultiByteToWideChar(CP_ACP, 0, nullptr, 3, wide, 4) },
        { "zero length", MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 4) },
        { "length below -1", MultiByteToWideChar(CP_ACP, 0, "abc", -2, wide, 4) },
        { "null output with a size", MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 4) },
        { "negative output size", MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, -1) },
        { "wide null source", WideCharToMultiByte(CP_ACP, 0, nullptr, 3, narrow, 4, nullptr, nullptr) },
        { "wide zero length", WideCharToMultiByte(CP_ACP, 0, L"abc", 0, narrow, 4, nullptr, nullptr) },
        { "wide flag unknown", WideCharToMultiByte(CP_ACP, 0x400, L"abc", 3, narrow, 4, nullptr, nullptr) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, 0) << c.name;
}

TEST(WinText, StrictFlagsRefuseInvalidText)
{
    wchar_t wide[4];
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, wide, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);

    char narrow[8];
    // A cast makes the lone surrogate, since a universal character name may not denote one.
    wchar_t surrogate[] = { L'a', (wchar_t)0xDC00, 0 };
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, surrogate, -1, narrow, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);

    BOOL usedDefault = FALSE;
    // Without the strict flag the surrogate is replaced: 1 byte for a, 3 for U+FFFD and 1
    // terminator make 5.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, surrogate, -1, narrow, 8, nullptr, &usedDefault), 5);
    EXPECT_TRUE(usedDefault);
    // The flag is still set from the call before, so this shows that a conversion without
    // replacements writes FALSE.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"ok", -1, narrow, 8, nullptr, &usedDefault), 3);
    EXPECT_FALSE(usedDefault);
}

TEST(WinText, Utf8Helpers)
{
    // The literal is split because a hex escape takes in every hex digit after it, and the e would
    // join \x9F.
    EXPECT_EQ(WideToUtf8(L"gr\u00F6\u00DFe"), "gr\xC3\xB6\xC3\x9F" "e");
    EXPECT_EQ(Utf8ToWide("gr\xC3\xB6\xC3\x9F" "e"), L"gr\u00F6\u00DFe");
    EXPECT_EQ(WideToUtf8(nullptr), "");
    EXPECT_EQ(Utf8ToWide(nullptr), L"");
}
