// Message routing, focus, hotkeys, events and drawing order of the dialog.

#include <string>

#include "DialogHarness.h"

namespace {

// A control that takes the focus and records when it is drawn.
class ProbeControl : public CDXUTControl
{
public:
    // The log belongs to the test and is shared by its probes, so it must exist whenever the
    // dialog is drawn.
    ProbeControl(CDXUTDialog* dialog, std::string* log, char name) : CDXUTControl(dialog), m_log(log), m_name(name) {}
    bool CanHaveFocus() override { return m_bVisible && m_bEnabled; }
    // Appends the probe's letter, so the log reads as the order of drawing across frames.
    void Render(IDirect3DDevice9*, float) override { *m_log += m_name; }

private:
    std::string* m_log;
    char m_name;
};

} // namespace

using Dialog = DialogHarness;

TEST_F(Dialog, EventsWithoutControlCarryTheirCodeAsId)
{
    // The second argument tells whether the user caused the event. With no control to take an id
    // from, the callback gets the code 30 in both places.
    dialog.SendEvent(30, true, nullptr);
    CDXUTButton* button = nullptr;
    dialog.AddButton(7, L"b", 0, 0, 10, 10, 0, 0, 1, true, false, &button);
    // This one is dropped, because it is marked as a program event and those are off at first. The
    // same call after EnableNonUserEvents gets through, which gives two entries in all.
    dialog.SendEvent(EVENT_BUTTON_CLICKED, false, button);
    dialog.EnableNonUserEvents(true);
    dialog.SendEvent(EVENT_BUTTON_CLICKED, false, button);
    const std::vector<RecordedEvent> expected = { { 30, 30, nullptr }, { EVENT_BUTTON_CLICKED, 7, button } };
    EXPECT_EQ(s_events, expected);
}

TEST_F(Dialog, GetControlLooksAtTypeAndId)
{
    CDXUTStatic* label = nullptr;
    CDXUTButton* button = nullptr;
    dialog.AddStatic(4, L"label", 0, 0, 10, 10, false, &label);
    // Both controls carry id 4, so a lookup by id alone would be ambiguous and the type has to
    // decide.
    dialog.AddButton(4, L"button", 0, 0, 10, 10, 0, 0, 1, true, false, &button);
    EXPECT_EQ(dialog.GetControl(4, DXUT_CONTROL_BUTTON), button);
    EXPECT_EQ(dialog.GetControl(4, DXUT_CONTROL_STATIC), label);
    EXPECT_EQ(dialog.GetControl(4, DXUT_CONTROL_CHECKBOX), nullptr);
    EXPECT_EQ(dialog.GetControl(5, DXUT_CONTROL_BUTTON), nullptr);
    // No type is passed here, so the order of adding decides: the label came before the button.
    dialog.SetControlEnabled(4, false);
    EXPECT_FALSE(label->GetEnabled()) << "the first control with the id, of any type";
    EXPECT_TRUE(button->GetEnabled());
}

TEST_F(Dialog, HotkeysFireOnHiddenAndDisabledButtonsFirstAddedWins)
{
    CDXUTButton *hidden = nullptr, *second = nullptr;
    // This button is created disabled and then hidden as well, yet it takes Space ahead of the
    // visible, enabled button added after it with the same hotkey.
    dialog.AddButton(1, L"a", 0, 0, 10, 10, VK_SPACE, 0, 1, false, false, &hidden);
    dialog.AddButton(2, L"b", 20, 0, 10, 10, VK_SPACE, 0, 1, true, false, &second);
    hidden->SetVisible(false);
    EXPECT_TRUE(KeyDown(VK_SPACE));
    const std::vector<RecordedEvent> expected = { { EVENT_BUTTON_CLICKED, 1, hidden } };
    EXPECT_EQ(s_events, expected);
    EXPECT_FALSE(KeyDown('Q')) << "no control has that hotkey";
}

TEST_F(Dialog, InvisibleDialogHandlesNothing)
{
    dialog.AddButton(1, L"a", 0, 0, 10, 10, VK_RETURN);
    dialog.SetVisible(false);
    EXPECT_FALSE(KeyDown(VK_RETURN));
    Click(5, 5);
    EXPECT_TRUE(s_events.empty());
}

TEST_F(Dialog, ClickOutsideOrOnDisabledControlDropsTheFocus)
{
    CDXUTCheckBox *box = nullptr, *disabled = nullptr;
    dialog.AddCheckBox(1, L"box", 0, 0, 50, 20, false, 0, false, &box);
    dialog.AddCheckBox(2, L"off", 0, 40, 50, 20, false, 0, false, &disabled);
    disabled->SetEnabled(false);
    // The first point hits no control at all, the second lies on the disabled box, which covers y
    // 40 to 59. Both passes begin by clicking the first box, so that there is a focus to lose.
    for (POINT pt : { POINT{ 200, 200 }, POINT{ 10, 45 } }) {
        Click(5, 5);
        ASSERT_EQ(CDXUTDialog::s_pControlFocus, box);
        // The press alone drops the focus; the release follows after the checks.
        Mouse(WM_LBUTTONDOWN, pt.x, pt.y);
        EXPECT_EQ(CDXUTDialog::s_pControlFocus, nullptr) << pt.x << "," << pt.y;
        EXPECT_FALSE(box->m_bHasFocus);
        Mouse(WM_LBUTTONUP, pt.x, pt.y);
    }
}

TEST_F(Dialog, FocusKeysNeedKeyboardInput)
{
    std::string log;
    ProbeControl* a = new ProbeControl(&dialog, &log, 'a');
    ProbeControl* b = new ProbeControl(&dialog, &log, 'b');
    dialog.AddControl(a);
    dialog.AddControl(b);
    // The mark decides where Tab starts when nothing has the focus; without it the first Tab below
    // would have no default control to go to.
    a->m_bIsDefault = true;

    // Until keyboard input is enabled, Tab is left unhandled and the focus stays empty.
    EXPECT_FALSE(KeyDown(VK_TAB));
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, nullptr);

    dialog.EnableKeyboardInput(true);
    EXPECT_TRUE(KeyDown(VK_TAB));
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, a) << "Tab without focus takes the default control";
    // The table starts with the focus on a. With two controls a step in either direction lands on
    // the other one, and the second and third steps also wrap around an end of the list: Tab goes
    // from b to a, Shift+Tab from a back to b. The order of the rows matters, as each expects the
    // focus left by the row before.
    struct Step { UINT key; bool shift; CDXUTControl* focus; } steps[] = {
        { VK_TAB, false, b }, { VK_TAB, false, a }, { VK_TAB, true, b }, { VK_LEFT, false, a },
        { VK_DOWN, false, b }, { VK_UP, false, a }, { VK_RIGHT, false, b },
    };
    for (const Step& s : steps) {
        // Shift is set as key state, not sent as a message, and is set for each row so that the
        // one row with Shift does not affect those after it.
        SetVirtualKeyDown(VK_SHIFT, s.shift);
        EXPECT_TRUE(KeyDown(s.key));
        EXPECT_EQ(CDXUTDialog::s_pControlFocus, s.focus) << s.key << (s.shift ? " with Shift" : "");
    }
    // The flags in the controls must agree with the shared focus pointer: one control gains it and
    // the other loses it.
    EXPECT_TRUE(b->m_bHasFocus);
    EXPECT_FALSE(a->m_bHasFocus);
}

TEST_F(Dialog, FocusCyclesAcrossTheRingOfDialogs)
{
    CDXUTDialog other;
    dialog.EnableKeyboardInput(true);
    other.EnableKeyboardInput(true);
    // A ring of two: in both dialogs the next and the previous link point to the other one.
    dialog.m_pNextDialog = dialog.m_pPrevDialog = &other;
    other.m_pNextDialog = other.m_pPrevDialog = &dialog;
    CDXUTButton *mine = nullptr, *theirs = nullptr;
    dialog.AddButton(1, L"a", 0, 0, 10, 10, 0, 0, 1, true, true, &mine);
    other.AddButton(2, L"b", 0, 0, 10, 10, 0, 0, 1, true, false, &theirs);
    KeyDown(VK_TAB);
    ASSERT_EQ(CDXUTDialog::s_pControlFocus, mine);
    // The first dialog has no further control after its own button, so the focus moves along the
    // ring to the button in the other dialog.
    KeyDown(VK_TAB);
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, theirs);
    EXPECT_TRUE(KeyDown(VK_TAB)) << "the focus now lies in the other dialog, which this one leaves alone";
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, theirs);
    // Removing the control that has the focus must also clear the shared pointer, or it would
    // point to a control that no longer belongs to any dialog.
    other.RemoveAllControls();
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, nullptr);
}

TEST_F(Dialog, FocusControlIsDrawnLast)
{
    std::string log;
    ProbeControl* a = new ProbeControl(&dialog, &log, 'a');
    dialog.AddControl(a);
    dialog.AddControl(new ProbeControl(&dialog, &log, 'b'));
    dialog.AddControl(new ProbeControl(&dialog, &log, 'c'));
    dialog.OnRender(0.01f);
    CDXUTDialog::RequestFocus(a);
    dialog.OnRender(0.01f);
    // The log holds both frames: abc in the order of adding, then bca, because a has the focus and
    // is put off to the end.
    EXPECT_EQ(log, "abcbca");
}

TEST_F(Dialog, CaptionOffsetsControlsAndMinimizes)
{
    dialog.SetLocation(100, 50);
    dialog.SetSize(200, 200);
    dialog.EnableCaption(true);
    std::string log;
    dialog.AddControl(new ProbeControl(&dialog, &log, 'p'));
    // The button is placed at 0,0 within the dialog. On the way in, clicks are moved by the
    // dialog's position and by the height of the caption bar, so a test has to add both to hit it.
    dialog.AddButton(1, L"b", 0, 0, 40, 20);

    Click(101, 51 + 18);    // the button's top-left pixel, below the caption bar
    EXPECT_EQ(EventCodes(), std::vector<UINT>{ EVENT_BUTTON_CLICKED });
    Click(101, 51 + 18 + 20);
    EXPECT_EQ(s_events.size(), 1u) << "just below the button";

    Click(150, 55);     // in the caption bar
    EXPECT_TRUE(dialog.GetMinimized());
    // Nothing has been drawn before this, so an empty log means that this very frame skipped the
    // probe.
    dialog.OnRender(0.01f);
    EXPECT_EQ(log, "") << "a minimized dialog draws no controls";
    Click(101, 51 + 18);
    EXPECT_EQ(s_events.size(), 1u) << "nor does it pass clicks to them";
    // The caption bar still takes clicks while minimized; otherwise there would be no way back
    // with the mouse.
    Click(150, 55);
    EXPECT_FALSE(dialog.GetMinimized());
}

TEST_F(Dialog, RefreshDropsFocusAndHover)
{
    CDXUTButton* button = nullptr;
    dialog.AddButton(1, L"b", 0, 0, 40, 20, 0, 0, 1, true, false, &button);
    // Hover exists only after a mouse move, so this sets up the state that Refresh has to clear,
    // both in the button and in the dialog's pointer to it.
    Mouse(WM_MOUSEMOVE, 5, 5);
    EXPECT_TRUE(button->m_bMouseOver);
    dialog.Refresh();
    EXPECT_FALSE(button->m_bMouseOver);
    EXPECT_EQ(dialog.m_pControlMouseOver, nullptr);
    // The same position as before counts as entering the button again, because Refresh forgot
    // which control was under the mouse.
    Mouse(WM_MOUSEMOVE, 5, 5);
    EXPECT_TRUE(button->m_bMouseOver) << "hover comes back with the next move";
    Mouse(WM_MOUSEMOVE, 100, 100);
    EXPECT_FALSE(button->m_bMouseOver);
}

// The interface rebuilds its screen from a button's event: every control goes while the button's handling
// is still on the stack.
TEST_F(Dialog, HandlerMayRemoveEveryControl)
{
    // The hook is a plain function pointer, so its lambda cannot capture the dialog and reaches it
    // through this static. The assignment is a separate statement because a static's initializer
    // would run just once, while the fixture's dialog is a new one for each run.
    static CDXUTDialog* s_dialog;
    s_dialog = &dialog;
    s_onEvent = [] { s_dialog->RemoveAllControls(); };
    struct Case { const char* name; bool programEvents; void (*act)(Dialog&); } cases[] = {
        { "click", false, [](Dialog& t) { t.Click(5, 5); } },
        { "hotkey", false, [](Dialog& t) { t.KeyDown('H'); } },
        { "space", false, [](Dialog& t) {
              // GetControlAt(0) is the button, the first control added in each pass. The focus is
              // needed for Space, and the event comes with the release, so the controls disappear
              // during KeyUp.
              CDXUTDialog::RequestFocus(t.dialog.GetControlAt(0));
              t.KeyDown(VK_SPACE);
              t.KeyUp(VK_SPACE);
          } },
        { "check box", false, [](Dialog& t) { t.Click(5, 35); } },
        { "radio button", false, [](Dialog& t) { t.Click(5, 65); } },
        { "radio group cleared", true, [](Dialog& t) { t.Click(5, 65); } },
        { "radio hotkey", true, [](Dialog& t) { t.KeyDown('R'); } },
    };
    for (const Case& c : cases) {
        s_events.clear();
        dialog.EnableKeyboardInput(true);
        // The hook is already installed, so an event during the setup would remove the controls
        // just added. Setting the initial state of check boxes and radio buttons is a program
        // change, which this keeps silent.
        dialog.EnableNonUserEvents(false);
        dialog.AddButton(1, L"b", 0, 0, 40, 20, 'H');
        dialog.AddCheckBox(2, L"c", 0, 30, 40, 20);
        dialog.AddRadioButton(3, 1, L"r", 0, 60, 40, 20);
        dialog.AddRadioButton(4, 1, L"s", 0, 90, 40, 20, false, 'R');
        // Turned on only after the last control is in. In the two cases that ask for it, program
        // changes within the radio group can report as well, so the number of events is checked as
        // a lower bound and not exactly.
        dialog.EnableNonUserEvents(c.programEvents);
        c.act(*this);
        EXPECT_EQ(dialog.GetNumControls(), 0) << c.name;
        EXPECT_GE(s_events.size(), 1u) << c.name;
        // If a case failed and left controls behind, they go here, so that index 0 is the new
        // button again in the next pass.
        dialog.RemoveAllControls();
    }
}

TEST_F(Dialog, ListAndTextHandlersMayRemoveEveryControl)
{
    static CDXUTDialog* s_dialog;
    s_dialog = &dialog;
    s_onEvent = [] { s_dialog->RemoveAllControls(); };
    struct Case { const char* name; void (*act)(Dialog&); } cases[] = {
        { "combo wheel", [](Dialog& t) { t.Wheel(-WHEEL_DELTA, 5, 5); } },
        { "combo closed by a click elsewhere", [](Dialog& t) {
              // The click opens the list and reports nothing; the press at y 400, between the list
              // box and the edit box, closes it and sends the one event.
              t.Click(5, 5);
              t.Mouse(WM_LBUTTONDOWN, 5, 400);
          } },
        { "list click", [](Dialog& t) {
              // A list box learns its line height when it is drawn, and before that a click cannot
              // select a line.
              t.dialog.OnRender(0.01f);
              t.Click(20, 210);
          } },
        { "list key", [](Dialog& t) {
              CDXUTDialog::RequestFocus(t.dialog.GetControl(2, DXUT_CONTROL_LISTBOX));
              t.KeyDown(VK_DOWN);
          } },
        { "edit enter", [](Dialog& t) {
              CDXUTDialog::RequestFocus(t.dialog.GetControl(3, DXUT_CONTROL_EDITBOX));
              t.Char(13);
          } },
        { "edit typing", [](Dialog& t) {
              CDXUTDialog::RequestFocus(t.dialog.GetControl(3, DXUT_CONTROL_EDITBOX));
              t.Char(L'ß');
          } },
    };
    for (const Case& c : cases) {
        s_events.clear();
        CDXUTComboBox* combo = nullptr;
        CDXUTListBox* list = nullptr;
        dialog.AddComboBox(1, 0, 0, 100, 30, 0, false, &combo);
        // Adding the first item also selects it, but silently, so the hook does not fire during
        // the setup.
        combo->AddItem(L"one", nullptr);
        combo->AddItem(L"two", nullptr);
        dialog.AddListBox(2, 0, 200, 100, 100, 0, &list);
        list->AddItem(L"first", nullptr);
        list->AddItem(L"second", nullptr);
        dialog.AddEditBox(3, L"text", 0, 500, 100, 30);
        c.act(*this);
        EXPECT_EQ(dialog.GetNumControls(), 0) << c.name;
        // Exactly one: after the hook has removed the controls, the handling still on the stack
        // must not report anything more.
        EXPECT_EQ(s_events.size(), 1u) << c.name;
        dialog.RemoveAllControls();
    }
}
