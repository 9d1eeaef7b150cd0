/*
 * Passes console commands on to the player at a colour index of a list it only refers to, so the
 * list and the local id must outlive this object.
 */
#include "game/PlayerConsole.h"

#include "game/Player.h"

u32 PlayerConsole::Count()
{
    return u32(m_players.size());
}

u32 PlayerConsole::LocalPlayerId()
{
    return u32(m_localPlayerId);
}

Player* PlayerConsole::At(u32 colour) const
{
    // An index past the end gives null, which every caller treats as nothing to do.
    return colour < m_players.size() ? m_players[colour] : nullptr;
}

void PlayerConsole::SetLives(u32 colour, s32 lives)
{
    if (Player* player = At(colour))
        player->SetLives(lives);
}

void PlayerConsole::SetTroopSpeed(u32 colour, float speed, int type)
{
    if (Player* player = At(colour))
        player->SetTroopSpeed(speed, type, "Speed");
}

void PlayerConsole::SetBullySpeed(u32 colour, float speed, int type)
{
    if (Player* player = At(colour))
        player->SetBullySpeed(speed, type, "Speed");
}

void PlayerConsole::Kill(u32 colour)
{
    if (Player* player = At(colour))
        player->Kill();
}
