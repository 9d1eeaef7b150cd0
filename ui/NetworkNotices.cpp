// What the network module tells the interface: servers found, players joining and leaving the lobby, the
// confirmed connection, and the start of the game on every machine.

#include "core/App.h"
#include "core/Callback.h"
#include "core/EventNames.h"
#include "core/TextConversion.h"
#include "dxut/DXUTgui.h"
#include "game/Player.h"
#include "net/ConnectionEventData.h"
#include "net/Network.h"
#include "net/TextEventData.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"

namespace {

const wchar_t* const kNoPlaceNotice = L"The game could not give this machine a player.";
const char* const kHostLeftNotice = "The host has left the game.";

// The lobby row (1 to 4) of a player id, or 0 for an id that is no player's.
int RowOfPlayer(u32 playerId)
{
    const u32 first = u32(kFirstPlayerId);
    return playerId >= first && playerId < first + UIState::kLobbyRows ? int(playerId - first) + 1 : 0;
}

std::wstring WidenName(const char* name)
{
    std::wstring wide;
    AnsiToWide(wide, name);
    return wide;
}

const ConnectionEventData* Connection(Event* e)
{
    return dynamic_cast<const ConnectionEventData*>(e->GetData());
}

}

bool UIState::OnNetworkEvent(Event* e)
{
    const u32 type = e->GetType();
    if (type == Events::ServerFound.Value())
        OnServerFound(e);
    else if (type == Events::BeginGame.Value())
        return OnBeginGame(Connection(e));
    else if (type == Events::ConnectedToServer.Value())
        OnConnectedToServer();
    else if (type == Events::NewNetworkConnection.Value())
        OnNewConnection(Connection(e));
    else if (type == Events::UpdateNetConnections.Value())
        OnUpdateConnections(Connection(e));
    else if (type == Events::PlayerDisconnect.Value())
        OnPlayerDisconnect(e->GetValue());
    return false;
}

void UIState::OnServerFound(Event* e)
{
    const TextEventData* server = dynamic_cast<const TextEventData*>(e->GetData());
    std::wstring name;
    if (!server || !AnsiToWide(name, server->text))
        return;
    if (CDXUTComboBox* list = static_cast<CDXUTComboBox*>(GetControl(kServerList, DXUT_CONTROL_COMBOBOX)))
        list->AddItem(name.c_str(), reinterpret_cast<void*>(uintptr_t(e->GetValue())));
}

// Only the lobby of a running network game starts one; a machine that was given no player of the game goes
// back to the title instead of loading a game it cannot play.
bool UIState::OnBeginGame(const ConnectionEventData* game)
{
    if (g_gameLoaded || !game || GetCurrentScreenId() != kLobbyScreen || !Network::Instance()->IsRunning())
        return false;
    const int row = RowOfPlayer(game->playerId);
    if (row == 0 || game->playerCount < 1 || game->playerCount > u32(kLobbyRows) || u32(row) > game->playerCount) {
        hud.SendEvent(kBackToTitle, true, nullptr);
        ShowNotice(kNoPlaceNotice);
        return false;
    }
    App* app = App::Instance();
    app->m_playerCount = int(game->playerCount);
    app->SetLocalPlayerId(int(game->playerId));
    ShowControl(kLoadingLabel, DXUT_CONTROL_STATIC, true);
    ShowControl(kLoadingText, DXUT_CONTROL_STATIC, true);
    SetLoadingText(L"Process Module");
    m_loading = true;
    return true;
}

void UIState::OnConnectedToServer()
{
    if (!Network::Instance()->IsServer())
        SetupLobby(true);
}

// A player is counted once, on the first notice that shows its row.
void UIState::OnNewConnection(const ConnectionEventData* player)
{
    const int row = player ? RowOfPlayer(player->playerId) : 0;
    if (row == 0 || GetCurrentScreenId() != kLobbyScreen || IsLobbyRowShown(row))
        return;
    App::Instance()->IncPlayerCount();
    FillLobbyRow(row, WidenName(player->name));
}

// The list after a departure names every player that stays; rows beyond its count belong to nobody now.
void UIState::OnUpdateConnections(const ConnectionEventData* player)
{
    const int row = player ? RowOfPlayer(player->playerId) : 0;
    if (row == 0 || GetCurrentScreenId() != kLobbyScreen)
        return;
    FillLobbyRow(row, WidenName(player->name));
    if (player->playerCount >= 1 && player->playerCount <= u32(kLobbyRows))
        for (int n = int(player->playerCount) + 1; n <= kLobbyRows; ++n)
            EmptyLobbyRow(n);
}

void UIState::OnPlayerDisconnect(u32 playerId)
{
    const int screen = GetCurrentScreenId();
    App* app = App::Instance();
    if (screen == kLobbyScreen) {
        for (int n = 1; n <= app->m_playerCount && n <= kLobbyRows; ++n)
            EmptyLobbyRow(n);
        if (app->m_playerCount > 0)
            app->DecPlayerCount();
    } else if (screen == kHudScreen || screen == kInGameOptionsScreen) {
        const int row = RowOfPlayer(playerId);
        Player* player = row != 0 && size_t(row) <= app->m_players.size() ? app->m_players[size_t(row - 1)] : nullptr;
        if (!player || player->IsDisconnected())
            return;
        player->SetDisconnected();
        // A client without its host has no more turns to run: its game ends as a finished game does.
        if (playerId == u32(kFirstPlayerId) && !Network::Instance()->IsServer())
            FadeToTitle(kHostLeftNotice);
    }
}

void UIState::ShowNotice(const wchar_t* text)
{
    SetLoadingText(text);
    ShowControl(kLoadingText, DXUT_CONTROL_STATIC, true);
}
