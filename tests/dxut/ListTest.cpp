// Scroll bars, list boxes and combo boxes driven by clicks, keys and the wheel.

#include "DialogHarness.h"
#include "framework/DXUTState.h"

namespace {

const int kLineHeight = 16;    // the skin's font 0

// Sets the shared clock that the arrow repeat reads. The state outlives a test, so one that moves
// the clock has to set it back to zero.
void SetFrameTime(double seconds) { GetDXUTState().time = seconds; }

} // namespace

using Lists = DialogHarness;

TEST_F(Lists, ScrollBarThumbFollowsThePosition)
{
    CDXUTScrollBar bar(&dialog);
    dialog.InitControl(&bar);
    bar.SetLocation(0, 0);
    bar.SetSize(16, 132);          // 16-pixel arrows around a 100-pixel track
    bar.SetTrackRange(0, 20);
    bar.SetPageSize(10);
    // A page of 10 out of 20 items takes half of the 100-pixel track, so the thumb runs from 16 to
    // 66.
    EXPECT_EQ(bar.m_rcThumb.top, 16);
    EXPECT_EQ(bar.m_rcThumb.bottom, 66);
    bar.Scroll(10);
    EXPECT_EQ(bar.m_rcThumb.bottom, 116) << "the last page puts the thumb at the bottom";
    // The highest position is the range less one page, 20 - 10 = 10, so that the last page stays
    // full.
    bar.Scroll(5);
    EXPECT_EQ(bar.GetTrackPos(), 10) << "capped";
    bar.Scroll(-100);
    // Item 19 is visible as the last line of the page starting at 19 - 10 + 1 = 10. The item below
    // the range, -4, is brought back to 0.
    bar.ShowItem(19);
    EXPECT_EQ(bar.GetTrackPos(), 10);
    bar.ShowItem(-4);
    EXPECT_EQ(bar.GetTrackPos(), 0);

    // In proportion the thumb would be 100 * 10 / 1000 = 1 pixel high, so the minimum size
    // applies.
    bar.SetTrackRange(0, 1000);
    EXPECT_EQ(bar.m_rcThumb.bottom - bar.m_rcThumb.top, SCROLLBAR_MINTHUMBSIZE);
    // Five items fit on a page of 10, which hides the thumb and leaves its rectangle empty.
    bar.SetTrackRange(0, 5);
    EXPECT_FALSE(bar.m_bShowThumb) << "nothing to scroll";
    EXPECT_EQ(bar.m_rcThumb.bottom, bar.m_rcThumb.top);
}

TEST_F(Lists, ScrollBarArrowRepeatsWhileHeld)
{
    CDXUTScrollBar bar(&dialog);
    dialog.InitControl(&bar);
    bar.SetLocation(0, 0);
    bar.SetSize(16, 132);
    bar.SetTrackRange(0, 100);
    bar.SetPageSize(10);
    bar.Scroll(50);
    SetFrameTime(100.0);
    EXPECT_TRUE(bar.HandleMouse(WM_LBUTTONDOWN, POINT{ 5, 5 }, 0, 0));
    EXPECT_EQ(bar.GetTrackPos(), 49);
    // The press itself scrolled once, from 50 to 49. The first repeat needs a longer wait: 0.30
    // seconds is too short, 0.34 is enough. After that the time counts from the last repeat, where
    // 0.04 seconds is too short and 0.06 is enough.
    struct Step { double time; int position; } steps[] = {
        { 100.30, 49 }, { 100.34, 48 }, { 100.38, 48 }, { 100.40, 47 }, { 100.46, 46 },
    };
    for (const Step& s : steps) {
        SetFrameTime(s.time);
        // Repeats happen while drawing, not through mouse messages, so a held arrow moves only if
        // the bar is rendered.
        bar.Render(nullptr, 0.01f);
        EXPECT_EQ(bar.GetTrackPos(), s.position) << s.time;
    }
    // The button is still down, but the point is now below the arrow. By 101.0 another repeat
    // would be long overdue, so its absence comes from the mouse position.
    bar.HandleMouse(WM_MOUSEMOVE, POINT{ 5, 60 }, 0, 0);
    SetFrameTime(101.0);
    bar.Render(nullptr, 0.01f);
    EXPECT_EQ(bar.GetTrackPos(), 46) << "no repeat with the mouse off the arrow";
    bar.HandleMouse(WM_LBUTTONUP, POINT{ 5, 60 }, 0, 0);
    EXPECT_EQ(bar.m_Arrow, CLEAR);
    SetFrameTime(0.0);
}

TEST_F(Lists, ScrollBarThumbDragsToTheNearestItem)
{
    CDXUTScrollBar bar(&dialog);
    dialog.InitControl(&bar);
    bar.SetLocation(0, 0);
    bar.SetSize(16, 132);
    bar.SetTrackRange(0, 20);
    bar.SetPageSize(10);
    EXPECT_TRUE(bar.HandleMouse(WM_LBUTTONDOWN, POINT{ 5, 20 }, 0, 0));
    // The press at 20 gripped the thumb 4 pixels below its top, so the top moves to 39, 23 pixels
    // down the track. The thumb has 50 pixels of room for 10 positions, 5 pixels apiece, and 23 /
    // 5 = 4.6 rounds to 5.
    EXPECT_TRUE(bar.HandleMouse(WM_MOUSEMOVE, POINT{ 5, 43 }, 0, 0));
    EXPECT_EQ(bar.GetTrackPos(), 5);
    EXPECT_TRUE(bar.HandleMouse(WM_MOUSEMOVE, POINT{ 5, 500 }, 0, 0));
    EXPECT_EQ(bar.GetTrackPos(), 10);
    EXPECT_EQ(bar.m_rcThumb.bottom, 116) << "pushed back inside the track";
    bar.HandleMouse(WM_LBUTTONUP, POINT{ 5, 500 }, 0, 0);
    // The release ends the drag, so the same kind of move is no longer handled.
    EXPECT_FALSE(bar.HandleMouse(WM_MOUSEMOVE, POINT{ 5, 20 }, 0, 0));
    EXPECT_TRUE(bar.HandleMouse(WM_LBUTTONDOWN, POINT{ 5, 20 }, 0, 0)) << "track above the thumb pages up";
    // Paging moves by one line less than a page, 10 - 9 = 1, which keeps one line in view as
    // context.
    EXPECT_EQ(bar.GetTrackPos(), 1);
}

class ListBoxes : public DialogHarness
{
protected:
    ListBoxes()
    {
        // Eight items with indices 0 to 7 in a box 100 pixels high, more than one page holds, so
        // that scrolling and clamping can be seen.
        dialog.AddListBox(5, 0, 0, 200, 100, 0, &list);
        for (const WCHAR* text : { L"zero", L"one", L"two", L"three", L"four", L"five", L"six", L"seven" })
            list->AddItem(text, nullptr);
    }

    // The top of line n of the page; the text area starts at the border.
    int LineY(int n) const { return list->m_rcText.top + n * kLineHeight + 1; }

    CDXUTListBox* list = nullptr;
};

TEST_F(ListBoxes, ClicksNeedALineHeightFromTheFirstDraw)
{
    // The press is handled but selects nothing, because the line height is not known until the
    // list has been drawn and no row can be worked out from the point.
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 20, LineY(1)));
    Mouse(WM_LBUTTONUP, 20, LineY(1));
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    dialog.OnRender(0.01f);
    Click(20, LineY(1));
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(EventCodes(), std::vector<UINT>{ EVENT_LISTBOX_SELECTION });
    Mouse(WM_LBUTTONDBLCLK, 20, LineY(1));
    EXPECT_EQ(s_events.back().code, EVENT_LISTBOX_ITEM_DBLCLK);
    // The text area is 88 pixels high, which gives 5 whole lines; the remaining half line does not
    // count.
    EXPECT_EQ(list->m_ScrollBar.GetPageSize(), (100 - 12) / kLineHeight);
}

TEST_F(ListBoxes, SelectItemClampsAndAlwaysReports)
{
    // The order matters: 7 is requested right after 100 has already selected it, which shows that
    // an unchanged selection is reported too.
    struct Case { int request, selected; } cases[] = { { -5, 0 }, { 100, 7 }, { 7, 7 }, { 3, 3 } };
    for (const Case& c : cases) {
        s_events.clear();
        list->SelectItem(c.request);
        EXPECT_EQ(list->GetSelectedIndex(), c.selected) << c.request;
        EXPECT_EQ(EventCodes(), std::vector<UINT>{ EVENT_LISTBOX_SELECTION }) << c.request;
    }
    list->SelectItem(7);
    // With 5 lines to a page, item 7 becomes the last line when the page starts at 7 - 5 + 1 = 3.
    EXPECT_EQ(list->m_ScrollBar.GetTrackPos(), 3) << "scrolled into view";
}

TEST_F(ListBoxes, KeysMoveTheSelection)
{
    CDXUTDialog::RequestFocus(list);
    // The steps build on one another, starting with nothing selected (-1), which Up brings to 0.
    // Page keys move by one line less than the page: 7 - 4 = 3 and 0 + 4 = 4.
    struct Step { UINT key; int selected; } steps[] = {
        { VK_UP, 0 }, { VK_END, 7 }, { VK_DOWN, 7 }, { VK_PRIOR, 3 }, { VK_HOME, 0 }, { VK_NEXT, 4 },
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(KeyDown(s.key));
        EXPECT_EQ(list->GetSelectedIndex(), s.selected) << s.key;
    }
    EXPECT_EQ(s_events.size(), 5u) << "Down at the last line changes nothing";
    EXPECT_FALSE(KeyDown(VK_LEFT));
}

TEST_F(ListBoxes, WheelScrollsByTheSystemLines)
{
    dialog.OnRender(0.01f);
    EXPECT_TRUE(Wheel(-WHEEL_DELTA, 20, 20));
    // One notch down moves three lines. That is also the last position here, 8 items less a page
    // of 5.
    EXPECT_EQ(list->m_ScrollBar.GetTrackPos(), 3);
    EXPECT_TRUE(Wheel(WHEEL_DELTA / 2, 20, 20));
    EXPECT_EQ(list->m_ScrollBar.GetTrackPos(), 3) << "less than a notch scrolls nothing";
    Wheel(WHEEL_DELTA, 20, 20);
    EXPECT_EQ(list->m_ScrollBar.GetTrackPos(), 0);
}

TEST_F(ListBoxes, MultiSelectionWithModifiers)
{
    list->SetStyle(MULTISELECTION);
    dialog.OnRender(0.01f);
    // Reads the flags of the items themselves, since a single index cannot describe a multiple
    // selection.
    auto selected = [&] {
        std::vector<int> lines;
        for (int i = 0; i < list->GetSize(); ++i)
            if (list->GetItem(i)->bSelected)
                lines.push_back(i);
        return lines;
    };
    Click(20, LineY(1));
    EXPECT_EQ(selected(), (std::vector<int>{ 1 }));
    // Shift selects the range from the line of the last plain click, 1, to the line clicked.
    // Control then flips one line, and a plain click drops the rest.
    Click(20, LineY(4), MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{ 1, 2, 3, 4 }));
    Click(20, LineY(2), MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{ 1, 3, 4 }));
    Click(20, LineY(0));
    EXPECT_EQ(selected(), (std::vector<int>{ 0 }));
}

class ComboBoxes : public DialogHarness
{
protected:
    ComboBoxes()
    {
        dialog.AddComboBox(6, 0, 0, 200, 30, 'C', false, &combo);
        for (const WCHAR* text : { L"Red", L"Blue", L"Green", L"Yellow", L"Orange", L"Violet" })
            combo->AddItem(text, nullptr);
        // The button lies at y 300, clear of the opened list, so a click on it is a click outside
        // the combo box.
        dialog.AddButton(7, L"elsewhere", 0, 300, 50, 20);
    }

    CDXUTComboBox* combo = nullptr;
};

TEST_F(ComboBoxes, FirstItemSelectedSilently)
{
    EXPECT_EQ(combo->m_iSelected, 0);
    EXPECT_TRUE(s_events.empty());
    // A null text is refused before anything is added, so the count stays at six.
    EXPECT_EQ(combo->AddItem(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(combo->GetNumItems(), 6u);
}

TEST_F(ComboBoxes, FindItemIsCaseSensitive)
{
    EXPECT_EQ(combo->FindItem(L"Green"), 2);
    EXPECT_EQ(combo->FindItem(L"green"), -1);
    // The search begins at the given index and does not wrap, so "Green" at 2 is missed from 3. A
    // start beyond the last item is a plain miss.
    EXPECT_EQ(combo->FindItem(L"Green", 3), -1);
    EXPECT_EQ(combo->FindItem(L"Red", 99), -1);
    EXPECT_FALSE(combo->ContainsItem(nullptr));
    EXPECT_EQ(combo->SetSelectedByText(L"yellow"), E_FAIL);
    EXPECT_EQ(combo->m_iSelected, 0);
    EXPECT_EQ(combo->SetSelectedByText(L"Yellow"), S_OK);
    EXPECT_EQ(combo->m_iSelected, 3);
    EXPECT_TRUE(s_events.empty()) << "a program change";
    // Removing the items takes the selection along, so the selected item becomes null.
    combo->RemoveAllItems();
    EXPECT_EQ(combo->GetSelectedItem(), nullptr);
    EXPECT_EQ(combo->SetSelectedByData(nullptr), E_FAIL);
}

TEST_F(ComboBoxes, WheelOverTheClosedBox)
{
    // The steps continue from one another, beginning with item 0. The last one is already at the
    // top: it is handled but changes nothing, which leaves four events for five turns.
    struct Step { int delta, selected; } steps[] = {
        { 30, 1 }, { -WHEEL_DELTA, 2 }, { WHEEL_DELTA, 1 }, { 2 * WHEEL_DELTA, 0 }, { WHEEL_DELTA, 0 },
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(Wheel(s.delta, 20, 10));
        EXPECT_EQ(combo->m_iSelected, s.selected) << s.delta;
    }
    EXPECT_EQ(s_events.size(), 4u);
}

TEST_F(ComboBoxes, F4OpensAndClosesWithAnEvent)
{
    CDXUTDialog::RequestFocus(combo);
    EXPECT_TRUE(KeyDown(VK_F4));
    EXPECT_TRUE(combo->m_bOpened);
    // The high word of the message's LPARAM carries the key flags, hence the shift by 16. A repeat
    // is handled but must not toggle the list.
    EXPECT_TRUE(KeyDown(VK_F4, LPARAM(KF_REPEAT) << 16));
    EXPECT_TRUE(combo->m_bOpened) << "a held key does not flicker";
    EXPECT_TRUE(KeyDown(VK_F4));
    EXPECT_FALSE(combo->m_bOpened);
    // Opening reports nothing. Closing reports once, even though the selection is still the first
    // item.
    EXPECT_EQ(EventCodes(), std::vector<UINT>{ EVENT_COMBOBOX_SELECTION_CHANGED });
    EXPECT_EQ(CDXUTDialog::s_pControlFocus, nullptr) << "no keyboard input: the focus goes on closing";
}

TEST_F(ComboBoxes, DropdownChoosesByMouseAndEnter)
{
    dialog.OnRender(0.01f);
    Click(20, 10);
    ASSERT_TRUE(combo->m_bOpened);
    // The item rectangles are read after this draw, which follows the opening, because drawing
    // lays the items out.
    dialog.OnRender(0.01f);
    const RECT third = combo->GetItem(2)->rcActive;
    Mouse(WM_MOUSEMOVE, third.left + 2, third.top + 2);
    // Hovering moves the highlight alone; m_iSelected stays as it was until Enter or a press on an
    // item.
    EXPECT_EQ(combo->m_iFocused, 2);
    EXPECT_TRUE(KeyDown(VK_RETURN));
    EXPECT_EQ(combo->m_iSelected, 2);
    EXPECT_FALSE(combo->m_bOpened);

    Click(20, 10);
    dialog.OnRender(0.01f);
    const RECT second = combo->GetItem(1)->rcActive;
    // The press alone chooses and closes, without waiting for the release.
    Mouse(WM_LBUTTONDOWN, second.left + 2, second.top + 2);
    EXPECT_EQ(combo->m_iSelected, 1);
    EXPECT_FALSE(combo->m_bOpened);
    EXPECT_EQ(s_events.size(), 2u);
}

// The press that closes the list is the press of the control under the point too: one click, not two.
TEST_F(ComboBoxes, ClickOutsideRestoresTheHighlightReportsAndReachesTheControlThere)
{
    // The button covers x 0 to 50 and y 300 to 320, so the first point hits it and the second
    // passes to its right. The combo box reports before the button does.
    struct Case { const char* name; int x, y; std::vector<UINT> events; } cases[] = {
        { "on the button", 10, 305, { EVENT_COMBOBOX_SELECTION_CHANGED, EVENT_BUTTON_CLICKED } },
        { "on nothing", 300, 305, { EVENT_COMBOBOX_SELECTION_CHANGED } },
    };
    for (const Case& c : cases) {
        s_events.clear();
        Click(20, 10);
        dialog.OnRender(0.01f);
        const RECT fourth = combo->GetItem(3)->rcActive;
        Mouse(WM_MOUSEMOVE, fourth.left + 2, fourth.top + 2);
        EXPECT_EQ(combo->m_iFocused, 3) << c.name;
        Click(c.x, c.y);
        EXPECT_FALSE(combo->m_bOpened) << c.name;
        // The highlight on item 3 was never confirmed, so it returns to the selected item 0, which
        // also gives the second case the same start.
        EXPECT_EQ(combo->m_iFocused, 0) << c.name;
        EXPECT_EQ(EventCodes(), c.events) << c.name;
    }
}

TEST_F(ComboBoxes, OnlyItemsThatFitAreLaidOut)
{
    // A dropdown text area of 3.5 lines: 56 pixels high, 0.8 of the dropdown's 70 (box 30 + drop 40).
    combo->m_nDropHeight = 40;
    // The height was set directly on the field, so the rectangles have to be computed again by
    // hand.
    combo->UpdateRects();
    ASSERT_EQ(combo->m_rcDropdownText.bottom - combo->m_rcDropdownText.top, 56);
    dialog.OnRender(0.01f);
    // Three lines take 48 of the 56 pixels. A fourth would end at 64, so items 3 to 5 are marked
    // as not visible.
    for (UINT i = 0; i < combo->GetNumItems(); ++i)
        EXPECT_EQ(combo->GetItem(i)->bVisible, i < 3) << i;
}

TEST_F(ComboBoxes, HotkeyStepsAndWraps)
{
    // Starts at the last item, 5, so the first key press has to wrap to 0. This call raises no
    // event, which leaves two for the two presses.
    combo->SetSelectedByText(L"Violet");
    KeyDown('C');
    EXPECT_EQ(combo->m_iSelected, 0);
    KeyDown('C');
    EXPECT_EQ(combo->m_iSelected, 1);
    EXPECT_EQ(s_events.size(), 2u);
}
