/*
 * Checks how control descriptions such as UIButton become live controls in a dialog, and which
 * later changes reach those controls. AddToDialog makes the live control from the description's
 * values. A button's setters look up the live button by id in the dialog they are given and change
 * that one, leaving the description as it was constructed. The tests therefore add first, change
 * next, and compare the live control with the constructor's values.
 */
#include <gtest/gtest.h>

#include "dxut/DXUTgui.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIComboBox.h"
#include "ui/UIListBox.h"
#include "ui/UIRadioButton.h"

TEST(ControlDescription, ButtonChangesLastOnlyUntilTheButtonIsMadeAgain)
{
    CDXUTDialog hud;
    UIButton button(17, L"Build Tower (B)\n $5", 360, 648, 80, 80, 'B', 2, 3, true);
    ASSERT_EQ(button.AddToDialog(hud), S_OK);
    CDXUTButton* live = static_cast<CDXUTButton*>(hud.GetControl(17, DXUT_CONTROL_BUTTON));
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->m_litIndex, 2);
    EXPECT_EQ(live->m_dimIndex, 3);
    EXPECT_EQ(live->GetHotkey(), UINT('B'));

    button.SetText(L"Sold out", hud);
    button.SetLocation(5, 6, hud);
    button.SetWidth(40, hud);
    button.SetHeight(30, hud);
    button.SetHotkey('X', hud);
    EXPECT_STREQ(live->GetText(), L"Sold out");
    EXPECT_EQ(live->m_x, 5);
    EXPECT_EQ(live->m_y, 6);
    // At (5, 6) with size 40 by 30 the button ends at x = 45 and y = 36, so (44, 35) is just
    // inside and (46, 37) just outside.
    POINT inside = { 44, 35 }, outside = { 46, 37 };
    EXPECT_TRUE(live->ContainsPoint(inside)) << "the rectangles follow the new place and size";
    EXPECT_FALSE(live->ContainsPoint(outside));
    EXPECT_EQ(live->GetHotkey(), UINT('X'));

    // This destroys the live button, so the old pointer must not be used again and is fetched anew
    // below. SetX then finds no button to change, and the new one starts at 360, not 99.
    hud.RemoveAllControls();
    button.SetX(99, hud);
    button.AddToDialog(hud);
    live = static_cast<CDXUTButton*>(hud.GetControl(17, DXUT_CONTROL_BUTTON));
    EXPECT_STREQ(live->GetText(), L"Build Tower (B)\n $5");
    EXPECT_EQ(live->m_x, 360);
    EXPECT_EQ(live->m_width, 80);
    EXPECT_EQ(live->GetHotkey(), UINT('B'));
}

TEST(ControlDescription, KindsAreCreatedInTheirStartingState)
{
    CDXUTDialog hud;
    UICheckBox music(12, L"", 230, 0, 20, 20);
    UIRadioButton host(56, 0, L"", 150, 20, 20, 20, false, 0);
    UIRadioButton record(61, 1, L"", 250, 15, 20, 20, true, 0);
    UIComboBox servers(31, 150, 50, 200, 22);
    UIListBox chat(69, 0, 0, 200, 100);
    // The list's type is spelled out because the braces hold pointers to different classes, from
    // which no common type would be deduced.
    for (UIControl* description : std::initializer_list<UIControl*>{ &music, &host, &record, &servers, &chat })
        EXPECT_EQ(description->AddToDialog(hud), S_OK) << description->eventId;

    EXPECT_FALSE(static_cast<CDXUTCheckBox*>(hud.GetControl(12, DXUT_CONTROL_CHECKBOX))->GetChecked());
    CDXUTRadioButton* hostLive = static_cast<CDXUTRadioButton*>(hud.GetControl(56, DXUT_CONTROL_RADIOBUTTON));
    CDXUTRadioButton* recordLive = static_cast<CDXUTRadioButton*>(hud.GetControl(61, DXUT_CONTROL_RADIOBUTTON));
    EXPECT_FALSE(hostLive->GetChecked());
    EXPECT_TRUE(recordLive->GetChecked());
    // The second constructor argument is the group. The two radio buttons are in groups 0 and 1,
    // so the checked state of one doesn't affect the other.
    EXPECT_EQ(recordLive->GetButtonGroup(), 1u);
    EXPECT_EQ(static_cast<CDXUTComboBox*>(hud.GetControl(31, DXUT_CONTROL_COMBOBOX))->GetNumItems(), 0u);
    EXPECT_EQ(static_cast<CDXUTListBox*>(hud.GetControl(69, DXUT_CONTROL_LISTBOX))->GetSize(), 0);

    // The plain kinds have nothing live to change.
    music.SetLocation(1, 1, hud);
    EXPECT_EQ(hud.GetControl(12, DXUT_CONTROL_CHECKBOX)->m_x, 230);
}

// The lookup goes by kind as well as id. The dialog holds a check box with the button's id 11, and
// the button itself was never added, so the setters must neither change the check box nor create a
// button.
TEST(ControlDescription, ButtonOperationsWithoutTheButtonDoNothing)
{
    CDXUTDialog hud;
    UIButton pause(11, L"Pause", 0, 75, 125, 22, 19, 0, 1, true);
    UICheckBox sameId(11, L"", 0, 0, 20, 20);
    sameId.AddToDialog(hud);
    pause.SetText(L"x", hud);
    pause.SetLocation(50, 50, hud);
    pause.SetSize(1, 1, hud);
    EXPECT_EQ(hud.GetNumControls(), 1);
    EXPECT_EQ(hud.GetControl(11, DXUT_CONTROL_CHECKBOX)->m_x, 0) << "only a button of that id is changed";
}
