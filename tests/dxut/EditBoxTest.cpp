// The edit box's typing, keys, selection and limits, driven by WM_CHAR and WM_KEYDOWN, and its text buffer.
// Without a device nothing can be measured: every position lies at x 0, as when the script library is missing.

#include <string>

#include "DialogHarness.h"

class EditBoxes : public DialogHarness
{
protected:
    EditBoxes()
    {
        // The box starts with five characters and an empty event list, since text given at
        // creation is not reported.
        dialog.AddEditBox(9, L"hello", 0, 0, 300, 40, false, &edit);
        // Characters and keys sent to the dialog go to the control with the focus; without this
        // they would not reach the box.
        CDXUTDialog::RequestFocus(edit);
    }

    void Type(const std::wstring& text)
    {
        for (WCHAR c : text)
            Char(c);
    }

    // The modifier is set as key state around the key press, with no message of its own. It is
    // released again at once, so later keys in the same test are plain.
    void KeyWith(UINT modifier, UINT key)
    {
        SetVirtualKeyDown(int(modifier), true);
        KeyDown(key);
        SetVirtualKeyDown(int(modifier), false);
    }

    CDXUTEditBox* edit = nullptr;
};

TEST_F(EditBoxes, TypingInsertsAtTheCaret)
{
    EXPECT_EQ(edit->m_nCaret, 5) << "a text given at creation puts the caret at its end";
    KeyDown(VK_HOME);
    // Three characters, each sent as its own message, make three change events.
    Type(L"é日 ");
    EXPECT_STREQ(edit->GetText(), L"é日 hello");
    EXPECT_EQ(EventCodes(), std::vector<UINT>(3, EVENT_EDITBOX_CHANGE));
}

TEST_F(EditBoxes, ControlCodesAndNulAreIgnored)
{
    // Codes without a function here are still taken, so they return true, but change neither text
    // nor event list.
    for (WCHAR c : { WCHAR(0), WCHAR(2), WCHAR(27), WCHAR(29) })
        EXPECT_TRUE(Char(c)) << int(c);
    EXPECT_STREQ(edit->GetText(), L"hello");
    EXPECT_TRUE(s_events.empty());
    EXPECT_TRUE(Char(13));
    EXPECT_EQ(EventCodes(), std::vector<UINT>{ EVENT_EDITBOX_STRING });
    EXPECT_STREQ(edit->GetText(), L"hello") << "Enter leaves clearing to the owner";
}

TEST_F(EditBoxes, ShiftLeftSelectsAndBackspaceDeletesIt)
{
    KeyWith(VK_SHIFT, VK_LEFT);
    EXPECT_EQ(edit->m_nCaret, 4);
    // The selection start stays where the caret was, and the caret moves away from it. The
    // selected text is what lies between 4 and 5, the letter o.
    EXPECT_EQ(edit->m_nSelStart, 5);
    // With a selection, Backspace removes just that: hell remains, not hel. One event is sent for
    // it.
    Char(8);
    EXPECT_STREQ(edit->GetText(), L"hell");
    EXPECT_EQ(EventCodes(), std::vector<UINT>{ EVENT_EDITBOX_CHANGE });
    KeyDown(VK_LEFT);
    EXPECT_EQ(edit->m_nSelStart, edit->m_nCaret) << "a move without Shift drops the selection";
}

TEST_F(EditBoxes, BackspaceAtTheStartChangesNothing)
{
    KeyDown(VK_HOME);
    Char(8);
    EXPECT_STREQ(edit->GetText(), L"hello");
    EXPECT_TRUE(s_events.empty());
    KeyDown(VK_END);
    KeyDown(VK_DELETE);
    EXPECT_TRUE(s_events.empty()) << "Delete at the end removes nothing";
    KeyDown(VK_HOME);
    KeyDown(VK_DELETE);
    EXPECT_STREQ(edit->GetText(), L"ello");
    EXPECT_EQ(s_events.size(), 1u);
}

TEST_F(EditBoxes, SelectAllOnlyWithoutASelection)
{
    KeyDown(VK_HOME);
    // Code 1 is what Ctrl+A produces as a character. It selects from 0 to 5, with the caret at the
    // end.
    Char(1);
    EXPECT_EQ(edit->m_nSelStart, 0);
    EXPECT_EQ(edit->m_nCaret, 5);
    // The plain Left drops the selection and puts the caret at 4; Shift+Left then selects from 4
    // to 3. That small selection is what the second Ctrl+A must leave alone.
    KeyDown(VK_LEFT);
    KeyWith(VK_SHIFT, VK_LEFT);
    Char(1);
    EXPECT_EQ(edit->m_nCaret, 3) << "a selection stays as it was";
    EXPECT_EQ(edit->m_nSelStart, 4);
    EXPECT_TRUE(s_events.empty());
}

TEST_F(EditBoxes, KeysItConsumesAndKeysItLeaves)
{
    // This button has Space as its hotkey, so the Space row would send a click event if the key
    // got past the box.
    dialog.AddButton(1, L"b", 0, 100, 40, 20, VK_SPACE);
    struct Case { UINT key; bool taken; } cases[] = {
        { VK_ESCAPE, false }, { VK_TAB, true }, { VK_F1, true }, { VK_PRIOR, true }, { VK_UP, true },
        { VK_SPACE, true }, { 'A', true },
    };
    // Tab moves the focus between controls once this is on, so without it the Tab row would prove
    // nothing about the box keeping the key.
    dialog.EnableKeyboardInput(true);
    for (const Case& c : cases)
        EXPECT_EQ(KeyDown(c.key), c.taken) << c.key;
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, edit) << "Tab stays in the box";
    EXPECT_TRUE(s_events.empty()) << "hotkeys do not fire while the box has the focus";
}

TEST_F(EditBoxes, OverwriteReplacesUntilTheEnd)
{
    KeyDown(VK_INSERT);
    EXPECT_FALSE(edit->m_bInsertMode);
    KeyDown(VK_HOME);
    // The first five characters replace hello one by one, and the two exclamation marks are
    // appended, as there is nothing left to overwrite.
    Type(L"HELLO!!");
    EXPECT_STREQ(edit->GetText(), L"HELLO!!");
    KeyDown(VK_INSERT);
    KeyDown(VK_HOME);
    Type(L"x");
    EXPECT_STREQ(edit->GetText(), L"xHELLO!!");
}

TEST_F(EditBoxes, SetTextPlacesTheCaretAndSelects)
{
    // The text has 18 characters. The second argument selects all of them, so the selection starts
    // at 0 while the caret goes to the end.
    edit->SetText(L"a longer chat line", true);
    EXPECT_EQ(edit->m_nCaret, 18);
    EXPECT_EQ(edit->m_nSelStart, 0);
    Type(L"z");
    EXPECT_STREQ(edit->GetText(), L"z") << "typing replaces the selection";
    edit->SetText(L"");
    EXPECT_EQ(edit->m_nCaret, 0);
    EXPECT_EQ(edit->m_nFirstVisible, 0);
}

TEST_F(EditBoxes, TextsStopShortOfTheLimit)
{
    // The limit is 65535, so this text has 65533 characters, the most that SetText accepts. One
    // more is refused as a whole and leaves the old text in place.
    const std::wstring longest(DXUT_MAX_EDITBOXLENGTH - 2, L'a');
    edit->SetText((longest + L"a").c_str());
    EXPECT_STREQ(edit->GetText(), L"hello") << "65534 characters are refused";
    edit->SetText(longest.c_str());
    EXPECT_EQ(edit->GetTextLength(), DXUT_MAX_EDITBOXLENGTH - 2);
    // The b brings the length to 65534 and the c no longer fits, yet both send a change event.
    Type(L"bc");
    EXPECT_EQ(edit->GetTextLength(), DXUT_MAX_EDITBOXLENGTH - 1) << "typing fills the last place";
    EXPECT_EQ(s_events.size(), 2u) << "a refused character still reports";
}

TEST_F(EditBoxes, HiddenOrDisabledTakesNothing)
{
    edit->SetEnabled(false);
    // The calls go to the box itself, because the dialog might already hold input back from a
    // disabled or hidden control.
    EXPECT_FALSE(edit->MsgProc(WM_CHAR, 'x', 0));
    EXPECT_FALSE(edit->HandleKeyboard(WM_KEYDOWN, VK_HOME, 0));
    edit->SetEnabled(true);
    edit->SetVisible(false);
    EXPECT_FALSE(edit->HandleMouse(WM_LBUTTONDOWN, POINT{ 5, 5 }, 0, 0));
    EXPECT_STREQ(edit->GetText(), L"hello");
}

TEST(UniBuffer, GrowthDoublesUpToTheLimit)
{
    CUniBuffer buffer;
    EXPECT_EQ(buffer.GetBufferSize(), 1);
    // A request of -1, or one below twice the present size, doubles the present size: 1 becomes 2,
    // and 3 gives 4. A larger request is itself doubled: 600 gives 1200. Then 2400 follows for -1,
    // and 40000 would give 80000 but is held at the limit. The rows build on each other.
    struct Step { int request, capacity; } steps[] = {
        { -1, 2 }, { 3, 4 }, { 600, 1200 }, { -1, 2400 }, { 40000, DXUT_MAX_EDITBOXLENGTH },
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(buffer.SetBufferSize(s.request)) << s.request;
        EXPECT_EQ(buffer.GetBufferSize(), s.capacity) << s.request;
    }
    // At the limit there is no room to grow, and the call reports failure.
    EXPECT_FALSE(buffer.SetBufferSize(-1));
}

TEST(UniBuffer, EditsRefuseBadIndices)
{
    CUniBuffer buffer;
    EXPECT_TRUE(buffer.SetText(L"ab"));
    // The text has length 2, so 3 is beyond its end. RemoveChar already refuses 2, where no
    // character stands.
    EXPECT_FALSE(buffer.InsertChar(3, L'x'));
    EXPECT_FALSE(buffer.InsertChar(-1, L'x'));
    EXPECT_FALSE(buffer.RemoveChar(2));
    EXPECT_FALSE(buffer.InsertString(3, L"x"));
    // The last argument limits the insertion to the first two of the three characters.
    EXPECT_TRUE(buffer.InsertString(1, L"日本語", 2));
    EXPECT_STREQ(buffer.GetBuffer(), L"a日本b");
    EXPECT_TRUE(buffer.RemoveChar(0));
    EXPECT_STREQ(buffer.GetBuffer(), L"日本b");
    // Starts at 7 so that the 0 below shows the call writing its result even when it fails.
    int x = 7;
    EXPECT_TRUE(FAILED(buffer.CPtoX(1, FALSE, &x))) << "no font to measure with";
    EXPECT_EQ(x, 0);
}
