#pragma once
// A player driven by commands: the local player's keys and clicks, or a remote player's turn packets.

#include "game/Player.h"

class HumanPlayer : public Player
{
public:
    // The base player of the id.
    HumanPlayer(u32 id, bool computer);

    // The heads-up update and income countdown, then the troops, the towers and the bully.
    void Update(float dt, u32 turn) override;

    // Moves the lives line to its place for the current back-buffer width.
    void PlaceHudText() override;
};
