#pragma once
// The "~" console's view of a running game: the application's player list, index = colour, and its local id.
// The application installs one with Values::SetPlayers for the length of a game.

#include "game/ConsolePlayers.h"

#include <vector>

class Player;

class PlayerConsole : public ConsolePlayers
{
public:
    // Reads the list and the id where they live, so later joins and id changes are seen.
    PlayerConsole(const std::vector<Player*>& players, const int& localPlayerId)
        : m_players(players), m_localPlayerId(localPlayerId) {}

    // The number of players in the list.
    u32 Count() override;

    // The local player's id.
    u32 LocalPlayerId() override;

    // The player calls of the same names on the player of the colour; nothing for a missing one.
    void SetLives(u32 colour, s32 lives) override;
    void SetTroopSpeed(u32 colour, float speed, int type) override;
    void SetBullySpeed(u32 colour, float speed, int type) override;
    void Kill(u32 colour) override;

private:
    Player* At(u32 colour) const;

    const std::vector<Player*>& m_players;
    const int& m_localPlayerId;
};
