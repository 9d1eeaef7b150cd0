// The text module: fonts from the face table, static and floating lines, the two fades and drawing.

#include "scene/Text.h"

#include <algorithm>

#include "core/ProcessManager.h"
#include "scene/TextFadeNotifyProcess.h"
#include "scene/TextFadeProcess.h"
#include "tests/scene/SceneTestSupport.h"
#include "win32/WinQuit.h"

namespace {

// Message tables added to the ones that OpenSceneArchive always packs.
const std::vector<std::pair<std::string, std::string>> kTextTables = {
    { "font.txt", "Created font:\nCould not create the font.\nFont face index out of range.\n" },
    { "text.txt", "Text module\n" },
};

class TextTest : public SceneDeviceFixture
{
protected:
    // This repeats the base set-up instead of calling it, because the archive must hold the extra
    // tables before the text module is made. Draining the quit messages lets a test blame a later
    // one on its own calls.
    void SetUp() override
    {
        ASSERT_NE(s_device, nullptr);
        device = s_device;
        ASSERT_TRUE(OpenSceneArchive(kTextTables));
        text = Text::Instance();
        while (PeekQuitMessage(nullptr)) {
        }
    }
    void TearDown() override
    {
        // The process manager goes first because its fades hold pointers to lines kept by the text
        // module.
        delete ProcessManager::Instance();
        delete Text::Instance();
        SceneDeviceFixture::TearDown();
    }

    // Clears the back buffer, draws the module and returns the bounds of the pixels with any red in them.
    RECT RenderedInk()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        text->Render();
        UINT width = 0;
        std::vector<D3DCOLOR> pixels = ReadPixels(&width);
        // The bounds start inside out, so the first inked pixel sets all four sides: one at (6,
        // 30) gives { 6, 30, 7, 31 }. Right and bottom are exclusive, so right stays 0 just when
        // nothing was drawn.
        RECT ink = { LONG(width), LONG(kSize), 0, 0 };
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] & 0x00FF0000u) {
                const LONG x = LONG(i % width), y = LONG(i / width);
                ink = { std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                        std::max(ink.bottom, y + 1) };
            }
        return ink.right ? ink : RECT{ 0, 0, 0, 0 };
    }

    Text* text = nullptr;
};

}

TEST_F(TextTest, FontsTakeTheirFaceFromTheTableAndTheirHeightFromThePointSize)
{
    // Heights are the points times 4/3, rounded and negated: 50 gives 66.67 and so -67. A negative
    // height asks the font mapper for a character height rather than a cell height.
    struct Case { int points; int face; const char* name; s32 height; } cases[] = {
        { 12, 1, "Comic Sans MS", -16 }, { 50, 1, "Comic Sans MS", -67 }, { 9, 0, "Arial", -12 },
        { 20, 13, "Times New Roman", -27 },
    };
    for (const Case& c : cases) {
        Font font(c.points, c.face, device);
        EXPECT_EQ(font.GetFaceName(), c.name);
        EXPECT_EQ(font.GetPixelHeight(), c.height) << c.points;
        EXPECT_NE(font.GetD3DXFont(), nullptr) << c.name;
    }
    EXPECT_FALSE(PeekQuitMessage(nullptr));

    text->AddFont(12, 1, device);
    text->AddFont(50, 1, device);
    EXPECT_EQ(text->FontCount(), 2);
}

TEST_F(TextTest, AFaceOutsideTheTableIsFatalAndLeavesTheFontEmpty)
{
    Font font(12, -1, device);
    EXPECT_TRUE(PeekQuitMessage(nullptr));
    EXPECT_EQ(font.GetFaceName(), "");
    EXPECT_EQ(font.GetD3DXFont(), nullptr);
    // The threadsafe style runs the test program anew for the dying statement instead of relying
    // on a bare fork, which matters in a process that may have driver threads. In builds with
    // NDEBUG the statement is simply executed and no death is expected.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEBUG_DEATH(Font(12, MAX_FONTS, device), "fstyle < MAX_FONTS");
}

TEST_F(TextTest, StaticTextsAreCopiesReachedByTheirIndex)
{
    TextItem item(0, 10, 20);
    EXPECT_EQ(item.m_clr, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(item.m_nLineHeight, 0);
    EXPECT_EQ(item.m_pFont, nullptr);
    EXPECT_FALSE(item.IsDead());
    EXPECT_TRUE(item.GetText().empty());

    // Equal items are not merged: each call appends an entry and returns its position.
    for (int expected = 0; expected < 3; ++expected)
        EXPECT_EQ(text->AddStaticText(item), expected);
    item.SetText("changed");
    ASSERT_NE(text->GetStaticText(2), nullptr);
    EXPECT_TRUE(text->GetStaticText(2)->GetText().empty()) << "the module keeps its own copy";
    EXPECT_EQ(text->GetStaticText(2)->m_pt.y, 20);
    EXPECT_EQ(text->GetStaticText(3), nullptr);
    EXPECT_EQ(text->GetStaticText(-1), nullptr);
}

TEST_F(TextTest, TextsComeFromEightBitStringsAndStreams)
{
    TextItem item(0, 0, 0);
    // The three bytes E2 82 AC are the UTF-8 form of one character, U+20AC, so the text must be
    // decoded and not widened byte by byte.
    item.SetText("Lunch money: 5 \xE2\x82\xAC");
    EXPECT_EQ(item.GetText(), L"Lunch money: 5 \u20AC");
    std::ostringstream stream;
    stream << "Lives: " << 20;
    item.SetTextFromStream(stream);
    EXPECT_EQ(item.GetText(), L"Lives: 20");
    // Taking the text must leave the stream's contents as they were.
    EXPECT_EQ(stream.str(), "Lives: 20");
}

TEST_F(TextTest, AFloatingTextStepsOncePerFrameTruncatesItsYAndDiesWhenItsTimeIsUp)
{
    text->AddFloatingText("Income +5", 7, 0, -3, 4.0f);
    ASSERT_EQ(text->FloatingTextCount(), 1);
    TextItem* item = text->FloatingTexts().front();
    // Three different channel values are set before the first step, so a fade that overwrote any
    // of them would show.
    item->m_clr = D3DXCOLOR(0.2f, 0.4f, 0.6f, 1.0f);

    // Half-second frames: four steps fade it out, the clock needs eight to reach the duration.
    struct Step { int y; float alpha; bool dead; } steps[] = {
        { 0, 0.75f, false }, { -1, 0.5f, false }, { -2, 0.25f, false }, { -3, 0.0f, false },
        { -3, 0.0f, false }, { -4, 0.0f, false }, { -5, 0.0f, false }, { -6, 0.0f, true },
    };
    // Each update moves the line by -3 / 4 = -0.75, whatever the frame time: -0.75 shows as 0,
    // -1.5 as -1, and the fifth step's -3.75 as -3. Movement goes on past -3 because the end
    // depends on the clock, 8 × 0.5 = 4 seconds.
    for (const Step& s : steps) {
        ProcessManager::Instance()->UpdateProcesses(0.5f);
        EXPECT_EQ(item->m_pt.y, s.y) << "y toward zero";
        EXPECT_FLOAT_EQ(item->m_clr.a, s.alpha) << "a faded text does not come back";
        EXPECT_EQ(item->IsDead(), s.dead);
    }
    EXPECT_EQ(item->m_clr.r, 0.2f) << "only the alpha fades";
    EXPECT_EQ(item->m_clr.g, 0.4f);
    EXPECT_EQ(item->m_clr.b, 0.6f);
    EXPECT_EQ(item->m_pt.x, 7);
    EXPECT_EQ(item->GetFontIndex(), 0);

    text->CreateSprite(device);
    text->Render();
    EXPECT_EQ(text->FloatingTextCount(), 0) << "the dead line goes at the next draw";
}

TEST_F(TextTest, TheNotifyingFadeGoesByTheFrameTimeTellsItsOwnerAndKeepsTheLine)
{
    int notices = 0;
    text->SetFadeNotice([&notices] { ++notices; });
    text->AddFloatingTextNotify("Game Over!", 0, 100, 50, 2.0f);
    TextItem* item = text->FloatingTexts().front();
    EXPECT_EQ(item->GetFontIndex(), 1);

    // The line goes from y 100 to 50 in 2 seconds. After 0.5 s a quarter is done, y = 87.5 shown
    // as 87; after 1.5 s it is 62.5, shown as 62. The third update reaches 2.5 s, ends the fade
    // and sends the one notice.
    ProcessManager::Instance()->UpdateProcesses(0.5f);
    EXPECT_EQ(item->m_pt.y, 87);
    EXPECT_FLOAT_EQ(item->m_clr.a, 0.75f);
    ProcessManager::Instance()->UpdateProcesses(1.0f);
    EXPECT_EQ(item->m_pt.y, 62);
    EXPECT_EQ(notices, 0);
    ProcessManager::Instance()->UpdateProcesses(1.0f);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(item->m_clr.a, 0.0f) << "the overshoot is clamped";
    ProcessManager::Instance()->UpdateProcesses(1.0f);
    EXPECT_EQ(notices, 1) << "the process has ended";

    text->CreateSprite(device);
    text->Render();
    EXPECT_EQ(text->FloatingTextCount(), 1) << "the faded line stays, invisible";
    // Unlike the plain fade, this one does not mark its line dead, so Render has no reason to drop
    // it.
    EXPECT_FALSE(item->IsDead());
}

// Progress is a share of the duration, so zero needs its own path: Update returns false, meaning
// finished, before position or colour is touched. The plain fade still marks its line dead, or it
// would stay on screen for good.
TEST(TextFade, AZeroDurationEndsAtOnceWithoutMoving)
{
    TextItem item(0, 0, 30);
    TextFadeProcess fade(&item, D3DXCOLOR(1, 1, 1, 1), D3DXCOLOR(0, 0, 0, 0), 30, 10, 0.0f);
    EXPECT_FALSE(fade.Update(0.02f));
    EXPECT_EQ(item.m_pt.y, 30);
    EXPECT_EQ(item.m_clr.a, 1.0f);
    EXPECT_TRUE(item.IsDead());

    TextItem notified(0, 0, 30);
    TextFadeNotifyProcess notify(&notified, D3DXCOLOR(1, 1, 1, 1), D3DXCOLOR(0, 0, 0, 0), 30, 10, 0.0f, nullptr);
    EXPECT_FALSE(notify.Update(0.02f)) << "an empty notice is allowed";
    EXPECT_EQ(notified.m_pt.y, 30);
}

TEST_F(TextTest, RenderDrawsEachLineWithItsFontAtItsPlaceOnlyWithASprite)
{
    text->AddFont(12, 1, device);
    TextItem line(0, 6, 30);
    line.SetColour(1.0f, 0.0f, 0.0f, 1.0f);
    line.SetText("Lives");
    const int index = text->AddStaticText(line);
    // Font index 7 was never added. The line sits at the top left, so any ink from it would pull
    // the measured top above 30 and fail the check below.
    TextItem noFont(7, 0, 0);
    noFont.SetColour(1.0f, 0.0f, 0.0f, 1.0f);
    noFont.SetText("Missing font");
    text->AddStaticText(noFont);

    EXPECT_EQ(RenderedInk().right, 0) << "no sprite yet";
    text->CreateSprite(device);
    RECT ink = RenderedInk();
    // The bounds leave room for the glyph's own margin and for differences between installed
    // fonts.
    EXPECT_GE(ink.left, 6);
    EXPECT_LT(ink.left, 10);
    EXPECT_GE(ink.top, 30) << "the line without a font draws nothing";
    EXPECT_LT(ink.bottom, 30 + 20);

    // The module draws its own copy, so the move has to go through GetStaticText; changing the
    // local line would have no effect.
    text->GetStaticText(index)->SetPosition(6, 10);
    EXPECT_EQ(RenderedInk().top, ink.top - 20) << "the owner moves its line";

    text->ReleaseSprite();
    EXPECT_EQ(RenderedInk().right, 0) << "nothing between loss and reset";
    // A new sprite is enough to draw again: the lines and the font outlive the release.
    text->CreateSprite(device);
    EXPECT_GT(RenderedInk().right, 0);
}
