/*
 * These tests lay out the heads-up display, feed window points to ShowHelpAt and read back the
 * text the hint bar then holds. ShowHelpAt returns true over a shown button, and the bar takes
 * that button's help; elsewhere it returns false and the bar takes the hint of the current mode.
 * The fixture's ShowHud must run before Middle, because a button's window point depends on both
 * the dialog's origin and the layout.
 */
#include "tests/ui/UiFixture.h"

#include "ui/HintDialog.h"

namespace {

class HintBar : public UiFixture
{
protected:
    // The heads-up display as a finished loading leaves it.
    void ShowHud()
    {
        ui->SetScreen(UIState::kHudScreen);
        // An origin other than (0, 0) makes window points differ from dialog points, so a hit test
        // that forgot the offset would fail here.
        ui->hud.SetLocation(10, 10);
        ui->LayoutHud();
    }

    // The window point in the middle of a button.
    POINT Middle(int id)
    {
        CDXUTControl* button = ui->GetControl(id, DXUT_CONTROL_BUTTON);
        EXPECT_NE(button, nullptr) << id;
        // EXPECT_NE only records the failure and goes on, so this return keeps the null button
        // from being read.
        if (!button)
            return { 0, 0 };
        return { ui->hud.m_x + button->m_x + button->m_width / 2, ui->hud.m_y + button->m_y + button->m_height / 2 };
    }

    std::wstring Bar() { return ui->m_hintDialog.GetText(); }
};

}

TEST_F(HintBar, StartsLaidOutAndInvisible)
{
    HintDialog& bar = ui->m_hintDialog;
    EXPECT_FALSE(bar.GetVisible());
    EXPECT_EQ(bar.m_x, 10);
    EXPECT_EQ(bar.m_y, 580);
    EXPECT_EQ(bar.m_width, 840);
    EXPECT_EQ(bar.m_height, 60);
    CDXUTControl* text = bar.GetControl(HintDialog::kTextId, DXUT_CONTROL_STATIC);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_x, 5);
    // The text starts 5 in from the bar's left and top edges and runs to the far ones: 840 - 5 =
    // 835 wide and 60 - 5 = 55 high.
    EXPECT_EQ(text->m_width, 835);
    EXPECT_EQ(text->m_height, 55);
    EXPECT_EQ(text->GetElement(0)->dwTextFormat, DWORD(DT_WORDBREAK));
    EXPECT_STREQ(bar.GetText(), L"");
}

TEST_F(HintBar, OffTheButtonsTheBarReadsTheHintOfTheModeLastSwitchedOn)
{
    ShowHud();
    const POINT slow = Middle(18);
    // The cases share one interface and their order matters. The fourth leaves the build tool on,
    // which is why the fifth, switching nothing, expects text 74 and not 71 at the same point.
    struct Case { void (*mode)(UIState*); POINT at; bool overButton; int text; } cases[] = {
        { [](UIState*) {}, POINT{ 500, 300 }, false, 71 },
        { [](UIState* ui) { ui->SetSelectingFlag(true); }, POINT{ 500, 300 }, false, 72 },
        { [](UIState* ui) { ui->SetPlacingTree(true); }, POINT{ 500, 300 }, false, 76 },
        // A disabled button still gives its help.
        { [](UIState* ui) { ui->SetBuildTool(true, 18); }, slow, true, 18 },
        { [](UIState*) {}, POINT{ 500, 300 }, false, 74 },
    };
    for (const Case& c : cases) {
        c.mode(ui);
        EXPECT_EQ(ui->ShowHelpAt(float(c.at.x), float(c.at.y)), c.overButton) << c.text;
        EXPECT_EQ(Bar(), ui->GetHelpText(c.text)) << c.text;
        // Two empty strings would compare equal above, so the text has to exist for that check to
        // mean anything.
        ASSERT_FALSE(ui->GetHelpText(c.text).empty());
    }
}

TEST_F(HintBar, AHiddenButtonIsSkipped)
{
    ShowHud();
    const POINT tree = Middle(23);
    ASSERT_FALSE(Visible(23, DXUT_CONTROL_BUTTON)) << "the heads-up display hides Move Tree";
    EXPECT_FALSE(ui->ShowHelpAt(float(tree.x), float(tree.y)));
    EXPECT_EQ(Bar(), ui->GetHelpText(71));
}

TEST_F(HintBar, PointsAreTakenInDialogCoordinates)
{
    ShowHud();
    CDXUTControl* first = ui->GetControl(14, DXUT_CONTROL_BUTTON);
    ASSERT_NE(first, nullptr);
    first->SetLocation(0, 0);
    // hud at (10, 10): the window point (15, 15) is (5, 5) inside the button, (5, 5) lies outside it.
    EXPECT_TRUE(ui->ShowHelpAt(15.9f, 15.9f));
    EXPECT_FALSE(ui->ShowHelpAt(5.0f, 5.0f));
}

TEST_F(HintBar, CommandButtonsGiveHelpAtBothWindowSizes)
{
    const SIZE sizes[] = { { 1024, 768 }, { 1280, 1024 } };
    for (size_t i = 0; i < std::size(sizes); ++i) {
        if (i > 0) {
            // The fixture has already started the first size, so only a later size needs a
            // teardown and a new start.
            TearDown();
            Start(sizes[i].cx, sizes[i].cy);
        }
        ShowHud();
        // The bar keeps its distance from the bottom edge: 768 - 188 = 580 and 1024 - 188 = 836.
        EXPECT_EQ(ui->m_hintDialog.m_y, sizes[i].cy - 188) << "the bar stands above the buttons";
        for (int id = 14; id <= 22; ++id) {
            const POINT at = Middle(id);
            EXPECT_TRUE(ui->ShowHelpAt(float(at.x), float(at.y))) << id << " at " << sizes[i].cx;
            EXPECT_EQ(Bar(), ui->GetHelpText(id)) << id << " at " << sizes[i].cx;
        }
    }
}
