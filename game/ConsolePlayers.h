#pragma once
// What the "~" console changes in a running game: the application's players in colour order. The game installs
// its implementation with Values::SetPlayers while a game runs; without one the console only sets values.

#include "core/Types.h"

class ConsolePlayers
{
public:
    virtual ~ConsolePlayers() = default;

    // Returns the number of players in the list; the player of colour c exists when c is below it.
    virtual u32 Count() = 0;

    // Returns the local player's id (App::GetLocalPlayerId).
    virtual u32 LocalPlayerId() = 0;

    // Player::SetLives on the player of the colour.
    virtual void SetLives(u32 colour, s32 lives) = 0;

    // Player::SetTroopSpeed(speed, type, "Speed") on the player of the colour.
    virtual void SetTroopSpeed(u32 colour, float speed, int type) = 0;

    // Player::SetBullySpeed(speed, type, "Speed") on the player of the colour.
    virtual void SetBullySpeed(u32 colour, float speed, int type) = 0;

    // Player::Kill on the player of the colour: one life left, then taken.
    virtual void Kill(u32 colour) = 0;
};
