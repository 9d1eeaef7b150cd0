// Statics, buttons, check boxes and radio buttons driven by mouse, Space and hotkeys.

#include "DialogHarness.h"

using Buttons = DialogHarness;

TEST_F(Buttons, ReleaseOutsideDoesNotClick)
{
    CDXUTButton* button = nullptr;
    dialog.AddButton(1, L"b", 10, 10, 40, 20, 0, 0, 1, true, false, &button);
    Mouse(WM_LBUTTONDOWN, 12, 12);
    EXPECT_TRUE(button->m_bPressed);
    Mouse(WM_LBUTTONUP, 100, 100);
    EXPECT_FALSE(button->m_bPressed);
    EXPECT_TRUE(s_events.empty());
    // The button covers x 10 to 49 and y 10 to 29, since its far edges at 50 and 30 do not belong
    // to it. So 49,29 is the last pixel that clicks and 50,29 the first that misses; the single
    // event expected below comes from the first click.
    Click(49, 29);
    Click(50, 29);
    EXPECT_EQ(EventCodes(), std::vector<UINT>{ EVENT_BUTTON_CLICKED }) << "the right edge lies outside";
}

TEST_F(Buttons, SpaceClicksOnceOnRelease)
{
    CDXUTButton* button = nullptr;
    dialog.EnableKeyboardInput(true);
    dialog.AddButton(1, L"b", 0, 0, 40, 20, 0, 0, 1, true, false, &button);
    CDXUTDialog::RequestFocus(button);
    // The second and third messages carry KF_REPEAT in the high word of lParam, as Windows marks a
    // key that is held down. All three are taken, but none may click, because the click belongs to
    // the release.
    for (int repeat = 0; repeat < 3; ++repeat)
        EXPECT_TRUE(KeyDown(VK_SPACE, LPARAM(repeat ? KF_REPEAT << 16 : 0)));
    EXPECT_TRUE(s_events.empty());
    EXPECT_TRUE(KeyUp(VK_SPACE));
    EXPECT_TRUE(KeyUp(VK_SPACE)) << "a release without a press is still taken";
    EXPECT_EQ(EventCodes(), std::vector<UINT>{ EVENT_BUTTON_CLICKED });
}

TEST_F(Buttons, DisabledOrHiddenIgnoresMouseAndSpaceButNotHotkey)
{
    CDXUTButton* button = nullptr;
    // The hotkey K is the one way left to click this button in the cases below, so the one event
    // in each case must come from KeyDown and not from the mouse click before it.
    dialog.AddButton(1, L"b", 0, 0, 40, 20, 'K', 0, 1, true, false, &button);
    CDXUTDialog::RequestFocus(button);
    struct Case { bool visible, enabled; } cases[] = { { false, true }, { true, false }, { false, false } };
    for (const Case& c : cases) {
        s_events.clear();
        button->SetVisible(c.visible);
        button->SetEnabled(c.enabled);
        Click(5, 5);
        // These two calls go straight to the button and bypass the dialog's routing, so they show
        // that the control itself refuses the input, whatever the dialog would have filtered out
        // beforehand.
        EXPECT_FALSE(button->HandleKeyboard(WM_KEYDOWN, VK_SPACE, 0));
        EXPECT_FALSE(button->HandleMouse(WM_LBUTTONDOWN, POINT{ 5, 5 }, 0, 0));
        EXPECT_TRUE(KeyDown('K'));
        EXPECT_EQ(EventCodes(), std::vector<UINT>{ EVENT_BUTTON_CLICKED }) << c.visible << c.enabled;
    }
}

TEST_F(Buttons, WithoutKeyboardInputOnlyButtonsGiveUpTheFocus)
{
    CDXUTButton* button = nullptr;
    CDXUTCheckBox* box = nullptr;
    CDXUTRadioButton* radio = nullptr;
    dialog.AddButton(1, L"b", 0, 0, 40, 20, 0, 0, 1, true, false, &button);
    dialog.AddCheckBox(2, L"c", 0, 30, 40, 20, false, 0, false, &box);
    dialog.AddRadioButton(3, 1, L"r", 0, 60, 40, 20, false, 0, false, &radio);
    // Keyboard input has not been enabled yet. In that state a clicked button ends up without the
    // focus, while a check box or radio button keeps it; after EnableKeyboardInput the same click
    // leaves the focus on the button.
    Click(5, 5);
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, nullptr);
    Click(5, 35);
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, box);
    Click(5, 65);
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, radio);
    dialog.EnableKeyboardInput(true);
    Click(5, 5);
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, button);
}

TEST_F(Buttons, CheckBoxTogglesByUserSilentlyByProgram)
{
    CDXUTCheckBox* box = nullptr;
    dialog.AddCheckBox(2, L"c", 0, 0, 80, 20, true, 'M', false, &box);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_TRUE(s_events.empty()) << "the initial state is a program change";
    box->SetChecked(false);
    EXPECT_TRUE(s_events.empty());
    Click(5, 5);
    EXPECT_TRUE(box->GetChecked());
    KeyDown('M');
    EXPECT_FALSE(box->GetChecked());
    // Space goes to the control with the focus, unlike the hotkey M. The state runs false, true by
    // click, false by M, true by Space, which makes the three events counted below.
    CDXUTDialog::RequestFocus(box);
    KeyDown(VK_SPACE);
    KeyUp(VK_SPACE);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(EventCodes(), std::vector<UINT>(3, EVENT_CHECKBOX_CHANGED));

    dialog.EnableNonUserEvents(true);
    // The box is already checked by the Space above, so this call changes nothing, yet it adds the
    // fourth event.
    box->SetChecked(true);
    EXPECT_EQ(s_events.size(), 4u) << "program changes arrive once asked for, even without a change";
}

TEST_F(Buttons, CheckBoxGeometry)
{
    CDXUTCheckBox* box = nullptr;
    dialog.AddCheckBox(2, L"c", 10, 10, 100, 20, false, 0, false, &box);
    // The square is as wide as the control is high: 20 pixels, from 10 to 30. The text starts 5
    // pixels to the right of it and runs to the control's right edge, 10 + 100 = 110.
    EXPECT_EQ(box->m_rcButton.left, 10);
    EXPECT_EQ(box->m_rcButton.right, 30);
    EXPECT_EQ(box->m_rcButton.bottom, 30);
    EXPECT_EQ(box->m_rcText.left, 35);
    EXPECT_EQ(box->m_rcText.right, 110);
}

TEST_F(Buttons, RadioGroups)
{
    CDXUTRadioButton *a = nullptr, *b = nullptr, *other = nullptr;
    // The second argument is the group: a and b share 7, other is alone in 8.
    dialog.AddRadioButton(1, 7, L"a", 0, 0, 40, 20, true, 0, false, &a);
    dialog.AddRadioButton(2, 7, L"b", 0, 30, 40, 20, false, 'B', false, &b);
    dialog.AddRadioButton(3, 8, L"o", 0, 60, 40, 20, true, 0, false, &other);
    EXPECT_TRUE(s_events.empty());

    // Clicking the checked button still reports, which is why the expected list starts with an
    // event for a. That b's click unchecks a is a program change and stays silent, so there is no
    // second entry for a.
    Click(5, 5);
    EXPECT_TRUE(a->GetChecked()) << "clicking the checked button leaves it checked";
    Click(5, 35);
    EXPECT_FALSE(a->GetChecked());
    EXPECT_TRUE(b->GetChecked());
    EXPECT_TRUE(other->GetChecked()) << "another group is left alone";
    const std::vector<RecordedEvent> expected = { { EVENT_RADIOBUTTON_CHANGED, 1, a },
                                                  { EVENT_RADIOBUTTON_CHANGED, 2, b } };
    EXPECT_EQ(s_events, expected);

    // A change by the program clears the group too, but adds no event. The count of 3 below is
    // made of the two clicks and the hotkey B.
    a->SetChecked(true);
    EXPECT_FALSE(b->GetChecked());
    KeyDown('B');
    EXPECT_TRUE(b->GetChecked());
    EXPECT_FALSE(a->GetChecked());
    EXPECT_EQ(s_events.size(), 3u);

    // The second argument false leaves the rest of the group alone, so b keeps its check although
    // a was set.
    a->SetChecked(true, false);
    EXPECT_TRUE(b->GetChecked()) << "checking without clearing the group";
}

TEST_F(Buttons, StaticTakesNoMouse)
{
    CDXUTButton* button = nullptr;
    CDXUTStatic* label = nullptr;
    dialog.AddStatic(1, L"over", 0, 0, 100, 100, false, &label);
    // The label was added first and covers the whole button, so hover and click reach the button
    // only because the label does not accept the mouse.
    dialog.AddButton(2, L"under", 0, 0, 40, 20, 0, 0, 1, true, false, &button);
    Mouse(WM_MOUSEMOVE, 5, 5);
    EXPECT_FALSE(label->m_bMouseOver);
    EXPECT_TRUE(button->m_bMouseOver);
    Click(5, 5);
    EXPECT_EQ(EventCodes(), std::vector<UINT>{ EVENT_BUTTON_CLICKED });
    EXPECT_FALSE(label->CanHaveFocus());
}

TEST_F(Buttons, TextsAreCut)
{
    CDXUTStatic* label = nullptr;
    dialog.AddStatic(1, nullptr, 0, 0, 10, 10, false, &label);
    EXPECT_STREQ(label->GetText(), L"");
    // Of 300 characters 259 are kept, which with the terminator fill 260 places.
    label->SetText(std::wstring(300, L'é').c_str());
    EXPECT_EQ(wcslen(label->GetText()), 259u);
}

TEST_F(Buttons, PressedColoursJumpAndFadeBack)
{
    CDXUTButton* button = nullptr;
    dialog.AddButton(1, L"b", 0, 0, 40, 20, 0, 0, 1, true, false, &button);
    CDXUTElement* highlight = button->GetElement(1);
    Mouse(WM_LBUTTONDOWN, 5, 5);
    // One short frame is enough to reach the full pressed colour; there is no fade on the way in.
    // The null device shows that blending runs without anything to draw on.
    button->Render(nullptr, 0.01f);
    EXPECT_EQ(DWORD(highlight->TextureColor.Current), 0x80FF0000u);
    Mouse(WM_LBUTTONUP, 100, 100);
    // A frame of 1/30 second leaves 0.8 of the old value. The alpha starts at 0x80, or 128/255 =
    // 0.502, and heads for 0, so it becomes about 0.402.
    button->Render(nullptr, 1.0f / 30.0f);
    EXPECT_NEAR(highlight->TextureColor.Current.a, 0.8f * (128.0f / 255.0f), 1e-4f)
        << "toward the transparent normal highlight at rate 0.8";
}
