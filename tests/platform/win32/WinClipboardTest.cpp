/*
 * Sends wide text through the Win32 clipboard calls and back, and checks who owns the memory
 * blocks on the way. Copy fills a global block and hands it to the clipboard, and Paste reads the
 * block the clipboard lends out. Both open the clipboard first and close it again, since the other
 * calls are refused while it is closed. The last test works on global memory alone and needs no
 * video subsystem.
 */
#include "win32/WinClipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>

namespace {

// The clipboard lives in SDL's video subsystem; the offscreen driver needs no display.
class WinClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without an X display SDL is told to use the offscreen driver. The variable stays set for
        // the rest of the process.
        if (!std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Copies text the way the edit box does: empty, a block of length + 1 characters, hand it over.
    static bool Copy(const std::wstring& text)
    {
        if (!OpenClipboard(nullptr))
            return false;
        EmptyClipboard();
        // The extra character is for the NUL, by which a reader finds the end: "host" takes 5
        // characters.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
        WCHAR* characters = static_cast<WCHAR*>(GlobalLock(block));
        std::memcpy(characters, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
        GlobalUnlock(block);
        // On success the block belongs to the clipboard and must not be freed here. On failure it
        // is still the caller's and would leak.
        bool handed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        if (!handed)
            GlobalFree(block);
        CloseClipboard();
        return handed;
    }

    static std::wstring Paste()
    {
        std::wstring text;
        // A marker text, so that a failed open can't be mistaken for a clipboard without text,
        // which gives an empty string.
        if (!OpenClipboard(nullptr))
            return L"<not open>";
        HANDLE block = GetClipboardData(CF_UNICODETEXT);
        if (block) {
            // The text is copied out while the block is locked and the clipboard is open, because
            // the block itself is only borrowed.
            text = static_cast<const WCHAR*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }
};

TEST_F(WinClipboardTest, CopiedTextPastesBackWithControlCharacters)
{
    const std::wstring texts[] = { L"192.168.0.1", L"gr\u00FC\u00DFe \u20AC", L"tab\there\x01" };
    for (const std::wstring& text : texts) {
        ASSERT_TRUE(Copy(text));
        EXPECT_EQ(Paste(), text);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    }
}

TEST_F(WinClipboardTest, TheClipboardsBlocksAreNotTheCallersToFree)
{
    ASSERT_TRUE(Copy(L"host"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE pasted = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(pasted, nullptr);
    // GlobalFree returns null on success and the handle itself on failure, so getting the handle
    // back means it was refused. The text must still be readable afterwards.
    EXPECT_EQ(GlobalFree(pasted), pasted);
    EXPECT_STREQ(static_cast<const WCHAR*>(GlobalLock(pasted)), L"host");
    GlobalUnlock(pasted);
    CloseClipboard();
}

TEST_F(WinClipboardTest, RefusesWhenClosedOrTheFormatIsWrong)
{
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // A second open fails even for the same null owner.
    EXPECT_FALSE(OpenClipboard(nullptr));
    HGLOBAL block = GlobalAlloc(GHND, 4 * sizeof(WCHAR));
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    // The clipboard refused the block because of its format, so it still belongs to the test and
    // can be freed.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
}

TEST(GlobalMemory, BlocksAreZeroedSizedAndCountLocks)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 6u);
    BYTE* bytes = static_cast<BYTE*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0\0\0", 6), 0);
    EXPECT_EQ(GlobalLock(block), bytes);
    // Two locks are held: the first unlock leaves one and returns true, the second leaves none and
    // returns false, which is not an error.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0), nullptr);
}

}
