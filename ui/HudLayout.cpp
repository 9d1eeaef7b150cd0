// The layouts of the two game screens for the back-buffer size: the heads-up display and the in-game options.

#include "app/App.h"   // up: the application places the players' heads-up lines
#include "dxut/DXUTgui.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"

namespace {

// The command buttons in their row above the bottom edge, left to right.
struct CommandPlace { int id; int x; };
const CommandPlace kCommandRow[] = {
    { 14, 0 }, { 15, 90 }, { 16, 180 }, { 20, 270 }, { 17, 360 }, { 18, 450 }, { 19, 540 }, { 21, 630 }, { 22, 720 },
};
const int kMoveTreeFromRight = 100, kMoveTreeFromBottom = 300;
const int kTrackListLeftOfCentre = 175;
const int kRightColumnFromRight = 150;
// The hint bar along the bottom, above the command buttons, and its text within it.
const int kHintX = 10, kHintFromBottom = 188, kHintWidth = 840, kHintHeight = 60;
const int kHintTextWidth = 835, kHintTextHeight = 55;

}

void UIState::LayoutCommonControls()
{
    const int W = int(m_backBufferWidth), H = int(m_backBufferHeight);
    for (const CommandPlace& place : kCommandRow)
        PlaceControl(place.id, DXUT_CONTROL_BUTTON, place.x, H - kCommandRowFromBottom);
    PlaceControl(kMoveTree, DXUT_CONTROL_BUTTON, W - kMoveTreeFromRight, H - kMoveTreeFromBottom);
    // The T key still acts through the hidden button's hotkey.
    ShowControl(kMoveTree, DXUT_CONTROL_BUTTON, false);
    PlaceControl(kTrackList, DXUT_CONTROL_COMBOBOX, int(float(W) * 0.5f - float(kTrackListLeftOfCentre)), 0);
    if (m_musicOn)
        FillTrackList();
    const CDXUTComboBox* tracks = static_cast<CDXUTComboBox*>(GetControl(kTrackList, DXUT_CONTROL_COMBOBOX));
    ShowControl(kTrackList, DXUT_CONTROL_COMBOBOX, m_musicOn && tracks && tracks->GetNumItems() > 0);
}

void UIState::LayoutHintBar()
{
    m_hintDialog.SetLocation(kHintX, int(m_backBufferHeight) - kHintFromBottom);
    m_hintDialog.SetSize(kHintWidth, kHintHeight);
    if (CDXUTControl* text = m_hintDialog.GetControl(HintDialog::kTextId, DXUT_CONTROL_STATIC))
        text->SetSize(kHintTextWidth, kHintTextHeight);
}

void UIState::LayoutHud()
{
    const int W = int(m_backBufferWidth);
    PlaceControl(kHudOptions, DXUT_CONTROL_BUTTON, W - kRightColumnFromRight, 0);
    PlaceControl(kChatList, DXUT_CONTROL_LISTBOX, W - kChatFromRight, kChatListY);
    PlaceControl(kChatEdit, DXUT_CONTROL_EDITBOX, W - kChatFromRight, kChatEditY);
    ShowControl(kChatList, DXUT_CONTROL_LISTBOX, false);
    ShowControl(kChatEdit, DXUT_CONTROL_EDITBOX, false);
    RefreshChatList();
    LayoutCommonControls();
    // The Pause key alone acts, through the hidden button's hotkey.
    PlaceControl(kPause, DXUT_CONTROL_BUTTON, W - kRightColumnFromRight, 75);
    ShowControl(kPause, DXUT_CONTROL_BUTTON, false);
    LayoutHintBar();
    m_screenSprites.PlaceGameSprites(m_backBufferWidth, m_backBufferHeight);
    App::Instance()->PlacePlayerHudTexts();
}

void UIState::LayoutInGameOptions()
{
    const int x = int(m_backBufferWidth) - kRightColumnFromRight;
    const int column[] = { kFullScreen, kSettings, kBackToTitle, kPause, kBackToGame };
    for (int row = 0; row < int(std::size(column)); ++row)
        PlaceControl(column[row], DXUT_CONTROL_BUTTON, x, 25 * row);
    ShowControl(kPause, DXUT_CONTROL_BUTTON, true);
    PlaceControl(kChatList, DXUT_CONTROL_LISTBOX, int(m_backBufferWidth) - kChatFromRight, kChatListY);
    PlaceControl(kChatEdit, DXUT_CONTROL_EDITBOX, int(m_backBufferWidth) - kChatFromRight, kChatEditY);
    ShowControl(kChatList, DXUT_CONTROL_LISTBOX, false);
    ShowControl(kChatEdit, DXUT_CONTROL_EDITBOX, false);
    LayoutCommonControls();
    LayoutHintBar();
    m_screenSprites.PlaceGameSprites(m_backBufferWidth, m_backBufferHeight);
    App::Instance()->PlacePlayerHudTexts();
}
