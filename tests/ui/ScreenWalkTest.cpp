// Every screen change the player can make, most of them from inside the handler of the control that asks
// for it (a click, a focused button's Space, a hotkey) or from the interface's own frame. Run under
// AddressSanitizer, this shows that no control is touched after its screen has deleted it.

#include "tests/ui/UiFixture.h"

using ScreenWalk = UiFixture;

TEST_F(ScreenWalk, EveryScreenChange)
{
    struct Step { const char* what; void (*act)(ScreenWalk&); int screen; } steps[] = {
        { "Space on the first logo", [](ScreenWalk&) { Key(VK_SPACE); }, 1 },
        { "Space on the second logo", [](ScreenWalk&) { Key(VK_SPACE); }, 2 },
        { "Options", [](ScreenWalk& t) { t.Click(7); }, 4 },
        { "Space on the focused Back to Title",
          [](ScreenWalk& t) {
              CDXUTDialog::RequestFocus(t.ui->GetControl(9, DXUT_CONTROL_BUTTON));
              Deliver(WM_KEYDOWN, VK_SPACE);
              Deliver(WM_KEYUP, VK_SPACE);
          },
          2 },
        { "Credits", [](ScreenWalk& t) { t.Click(25); }, 8 },
        { "Back to Title", [](ScreenWalk& t) { t.Click(9); }, 2 },
        { "Host Game, Ok",
          [](ScreenWalk& t) {
              t.ui->ShowMultiplayerPanel(true);
              t.ClickBox(56, DXUT_CONTROL_RADIOBUTTON);
              t.Click(28);
          },
          6 },
        { "Back to Title from the lobby", [](ScreenWalk& t) { t.Click(9); }, 2 },
        { "Single Player, Ok, loading",
          [](ScreenWalk& t) {
              t.Click(2);
              t.Click(44);
              for (int frame = 0; frame < 14; ++frame)
                  t.Frame();
          },
          3 },
        { "Options in the game", [](ScreenWalk& t) { t.Click(8); }, 5 },
        { "Back to Game", [](ScreenWalk& t) { t.Click(10); }, 3 },
        { "the game ends", [](ScreenWalk& t) { t.ui->m_returnToTitle = true; t.Frame(); }, 2 },
        { "Enter on Single Player, then Ok again",
          [](ScreenWalk& t) {
              Key(VK_RETURN);
              t.Click(44);
              for (int frame = 0; frame < 14; ++frame)
                  t.Frame();
          },
          3 },
        { "Options, Back to Title out of the game", [](ScreenWalk& t) { t.Click(8); t.Click(9); }, 2 },
    };
    for (const Step& step : steps) {
        step.act(*this);
        EXPECT_EQ(ui->GetCurrentScreenId(), step.screen) << step.what;
        Frame();
    }
    EXPECT_FALSE(g_gameLoaded);
}
