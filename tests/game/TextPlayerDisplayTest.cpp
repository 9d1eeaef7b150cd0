/*
 * Checks that the display hands its lines and floating messages to the shared Text module, where
 * each line is found by the index AddLine returned.
 */
#include "game/TextPlayerDisplay.h"
#include "scene/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextPlayerDisplay, LinesAndMessagesGoToTheTextModule)
{
    TextPlayerDisplay display;
    const int first = display.AddLine(5, 0, 1.0f, 0.0f, 0.0f, 1.0f);
    const int second = display.AddLine(744, 15, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(second, first + 1);
    display.SetLine(second, "Player 3 Lives : 20");
    display.MoveLine(second, 569, 15);
    const TextItem* line = Text::Instance()->GetStaticText(second);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetText(), L"Player 3 Lives : 20");
    EXPECT_EQ(line->GetFontIndex(), 0);
    // Indexes that no AddLine call returned, too high or negative, must pass without effect.
    display.SetLine(second + 5, "nothing there");
    display.MoveLine(-1, 0, 0);

    display.AddFloatingText("$10 added to your lunch money!!!", 5, 200, 50, 500.0f);
    EXPECT_EQ(Text::Instance()->FloatingTextCount(), 1);
    EXPECT_EQ(display.BackBufferWidth(), 1024);
    // Empties the shared module for later tests.
    delete Text::Instance();
}

}
