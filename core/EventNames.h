#pragma once
// The event names that modules post and handle, hashed at compile time (Events::SendTroop).

#include "core/Event.h"

namespace Events {

// Game commands, scheduled through the turn manager.
inline constexpr EventType BuildTower("BuildTower");
inline constexpr EventType BuildWall("BuildWall");
inline constexpr EventType SendTroop("SendTroop");
inline constexpr EventType CreateBully("CreateBully");
inline constexpr EventType MoveBully("MoveBully");
inline constexpr EventType SelectWYP("SelectWYP");
inline constexpr EventType PlaceWYP("PlaceWYP");
inline constexpr EventType SelectTree("SelectTree");
inline constexpr EventType PlaceTree("PlaceTree");

// Player notices.
inline constexpr EventType ReduceLife("ReduceLife");
inline constexpr EventType PlayerDied("PlayerDied");

// Picking, movement and effects; their payload is one position.
inline constexpr EventType Picker("Picker");
inline constexpr EventType Move("Move");
inline constexpr EventType OverCell("OverCell");
inline constexpr EventType Collision("Collision");
inline constexpr EventType Fireworks("Fireworks");

// Turns.
inline constexpr EventType TurnDone("TurnDone");
inline constexpr EventType PauseTurns("PauseTurns");
inline constexpr EventType UnPauseTurns("UnPauseTurns");

// The network module's control events and notices.
inline constexpr EventType Multiplayer("Multiplayer");
inline constexpr EventType HostGame("HostGame");
inline constexpr EventType JoinGame("JoinGame");
inline constexpr EventType ConnectToIP("ConnectToIP");
inline constexpr EventType BeginGame("BeginGame");
inline constexpr EventType CancelNetwork("CancelNetwork");
inline constexpr EventType ServerFound("ServerFound");
inline constexpr EventType ConnectedToServer("ConnectedToServer");
inline constexpr EventType NewNetworkConnection("NewNetworkConnection");
inline constexpr EventType PlayerDisconnect("PlayerDisconnect");
inline constexpr EventType UpdateNetConnections("UpdateNetConnections");
inline constexpr EventType ChatText("ChatText");

// Recorded games and music.
inline constexpr EventType ReplayGame("ReplayGame");
inline constexpr EventType RecordGame("RecordGame");
// Turn-0 lines of a recording that describe the game rather than a command: the computer player's seed and
// the number of players of a network game. Never posted.
inline constexpr EventType AISeed("AISeed");
inline constexpr EventType PlayerCount("PlayerCount");
inline constexpr EventType NextTrack("NextTrack");
inline constexpr EventType PrevTrack("PrevTrack");

}
