// The title screen's panels, the lobby rows, the chat log and the track list.

#include "audio/Audio.h"
#include "dxut/DXUTgui.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"

namespace {

// The three radio ids stand in one group next to kJoinRadio handling below; every id listed here
// is shown and hidden as one with its panel, so a control added to the panel needs its id here
// too.
const int kMultiplayerStatics[] = { 36, 41, 42, 43 };
const int kMultiplayerRadios[] = { 56, 57, 58 };
const int kRecordStatics[] = { 46, 47, 48 };
const int kRecordRadios[] = { 60, 61, 62 };

// Checks a radio button as the program, clearing its group; unchecking leaves the group alone.
void SetRadio(UIState* ui, int id, bool checked)
{
    // The lookup gives null when the button is not on the current screen, and then nothing is
    // checked.
    if (CDXUTRadioButton* radio = static_cast<CDXUTRadioButton*>(ui->GetControl(id, DXUT_CONTROL_RADIOBUTTON)))
        radio->SetCheckedInternal(checked, checked, false);
}

}

void UIState::ShowMultiplayerPanel(bool show)
{
    for (int id : kMultiplayerStatics)
        ShowControl(id, DXUT_CONTROL_STATIC, show);
    ShowControl(kServerList, DXUT_CONTROL_COMBOBOX, show);
    ShowControl(kNetworkCancel, DXUT_CONTROL_BUTTON, show);
    ShowControl(kNetworkOk, DXUT_CONTROL_BUTTON, show);
    for (int id : kMultiplayerRadios)
        ShowControl(id, DXUT_CONTROL_RADIOBUTTON, show);
    // Done on hiding as well as showing: ShowJoinIPPanel(true) leaves the server list disabled,
    // and this undoes it.
    EnableControl(kServerList, DXUT_CONTROL_COMBOBOX, true);
    SetRadio(this, kJoinRadio, show);
}

// The panel opens in its recording state: the record radio is checked, the list of old recordings
// is greyed because it only matters for a playback, and OK works without a selection.
void UIState::ShowRecordPanel(bool show)
{
    for (int id : kRecordStatics)
        ShowControl(id, DXUT_CONTROL_STATIC, show);
    for (int id : kRecordRadios)
        ShowControl(id, DXUT_CONTROL_RADIOBUTTON, show);
    ShowControl(kRecordingList, DXUT_CONTROL_COMBOBOX, show);
    ShowControl(kRecordCancel, DXUT_CONTROL_BUTTON, show);
    ShowControl(kRecordOk, DXUT_CONTROL_BUTTON, show);
    SetRadio(this, kRecordRadio, show);
    EnableControl(kRecordingList, DXUT_CONTROL_COMBOBOX, false);
    EnableControl(kRecordOk, DXUT_CONTROL_BUTTON, true);
}

// The address box and the server list take turns: when one is shown the other is hidden. OK is
// disabled together with the list, and the status line is set to the same text both ways.
void UIState::ShowJoinIPPanel(bool on)
{
    ShowControl(kAddressBox, DXUT_CONTROL_EDITBOX, on);
    if (CDXUTStatic* status = static_cast<CDXUTStatic*>(GetControl(kStatusLine, DXUT_CONTROL_STATIC)))
        status->SetText(L"Searching");
    ShowControl(kServerList, DXUT_CONTROL_COMBOBOX, !on);
    EnableControl(kServerList, DXUT_CONTROL_COMBOBOX, !on);
    EnableControl(kNetworkOk, DXUT_CONTROL_BUTTON, !on);
}

void UIState::ShowLobbySlot(int playerNumber, bool show)
{
    // Rows count from 1, so 0 and kLobbyRows + 1 are both refused before an id is worked out from
    // them.
    if (playerNumber < 1 || playerNumber > kLobbyRows)
        return;
    ShowControl(LobbyNameId(playerNumber), DXUT_CONTROL_STATIC, show);
    ShowControl(LobbyTeamListId(playerNumber), DXUT_CONTROL_COMBOBOX, show);
}

// Changes the log only; RefreshChatList brings it to the screen. The oldest line goes before the
// new one is added, so a log within kChatLogLines never grows past it.
void UIState::AddChatLine(const std::wstring& line)
{
    if (m_chatLog.size() >= kChatLogLines)
        m_chatLog.pop_front();
    m_chatLog.push_back(line);
}

void UIState::RefreshChatList()
{
    CDXUTListBox* list = static_cast<CDXUTListBox*>(GetControl(kChatList, DXUT_CONTROL_LISTBOX));
    if (!list)
        return;
    // The list is refilled on every layout of the screen, a device reset's too.
    list->RemoveAllItems();
    // An empty log has no last line: the selection below would be asked for index -1.
    if (m_chatLog.empty())
        return;
    for (const std::wstring& line : m_chatLog)
        list->AddItem(line.c_str(), nullptr);
    // Selecting the newest line also scrolls to it; with five lines that is index 4.
    list->SelectItem(int(m_chatLog.size()) - 1);
}

void UIState::FillTrackList()
{
    CDXUTComboBox* list = static_cast<CDXUTComboBox*>(GetControl(kTrackList, DXUT_CONTROL_COMBOBOX));
    if (!list)
        return;
    list->RemoveAllItems();
    const Audio* audio = Audio::Instance();
    const std::vector<std::wstring>& names = audio->GetTrackNames();
    // Names and entries are matched by index, so both lists must keep the same order and length.
    // The entry number itself travels in the item's data pointer, which must never be
    // dereferenced.
    for (size_t i = 0; i < names.size(); ++i)
        list->AddItem(names[i].c_str(), reinterpret_cast<void*>(uintptr_t(audio->GetTrackEntries()[i])));
}
