// The multiplayer lobby: one row per player (name in the player's colour, team list) and the chat.

#include "dxut/DXUTgui.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"

namespace {

const int kBackToTitleX = 420, kBackToTitleY = 50;

struct Row
{
    D3DCOLOR colour;
    const wchar_t* team;
};

// Indexed by player number minus one, so player 3 takes entry 2: green, Team 1.
const Row kRows[UIState::kLobbyRows] = {
    { 0xFFFF0000, L"Team 1" },   // red
    { 0xFF0000FF, L"Team 2" },   // blue
    { 0xFF00FF00, L"Team 1" },   // green
    { 0xFFFFFF00, L"Team 2" },   // yellow
};

}

int UIState::LobbyNameId(int playerNumber)
{
    // Player numbers start at 1: player 1 gets the first id itself, player 4 the first id plus 3.
    return kFirstLobbyName + playerNumber - 1;
}

int UIState::LobbyTeamListId(int playerNumber)
{
    return kFirstTeamList + playerNumber - 1;
}

void UIState::SetupLobby(bool chatAndBegin)
{
    ShowControl(kChatList, DXUT_CONTROL_LISTBOX, chatAndBegin);
    ShowControl(kChatEdit, DXUT_CONTROL_EDITBOX, chatAndBegin);
    for (int n = 1; n <= kLobbyRows; ++n) {
        if (CDXUTControl* name = GetControl(LobbyNameId(n), DXUT_CONTROL_STATIC))
            name->SetTextColor(kRows[n - 1].colour);
        // Rows start hidden and appear through FillLobbyRow once their player is known.
        ShowLobbySlot(n, false);
    }
    PlaceControl(kBackToTitle, DXUT_CONTROL_BUTTON, kBackToTitleX, kBackToTitleY);
    ShowControl(kBegin, DXUT_CONTROL_BUTTON, chatAndBegin);
    for (int n = 1; n <= kLobbyRows; ++n)
        if (CDXUTComboBox* team = static_cast<CDXUTComboBox*>(GetControl(LobbyTeamListId(n), DXUT_CONTROL_COMBOBOX)))
            team->AddItem(kRows[n - 1].team, nullptr);
}

void UIState::FillLobbyRow(int playerNumber, const std::wstring& name)
{
    if (CDXUTStatic* row = static_cast<CDXUTStatic*>(GetControl(LobbyNameId(playerNumber), DXUT_CONTROL_STATIC)))
        row->SetText(name.c_str());
    // Showing the row also marks it as taken, because IsLobbyRowShown reads this visibility.
    ShowLobbySlot(playerNumber, true);
}

void UIState::EmptyLobbyRow(int playerNumber)
{
    if (CDXUTStatic* row = static_cast<CDXUTStatic*>(GetControl(LobbyNameId(playerNumber), DXUT_CONTROL_STATIC)))
        row->SetText(L"");
    ShowLobbySlot(playerNumber, false);
}

// The visibility of the name static stands for "this row has a player". OnNewConnection relies on
// it to count a player once, so showing a row without filling it would make the next notice for
// that player go uncounted.
bool UIState::IsLobbyRowShown(int playerNumber)
{
    CDXUTControl* row = GetControl(LobbyNameId(playerNumber), DXUT_CONTROL_STATIC);
    return row && row->GetVisible();
}
