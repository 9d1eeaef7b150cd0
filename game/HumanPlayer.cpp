/*
 * Updates the heads-up display before the units each frame, and places the lives line by the
 * back-buffer width alone.
 */
#include "game/HumanPlayer.h"

#include "game/PlayerDisplay.h"

HumanPlayer::HumanPlayer(u32 id, bool computer) : Player(id, computer)
{
}

void HumanPlayer::Update(float dt, u32 turn)
{
    UpdateHud(dt, turn);
    UpdateUnits(dt);
}

void HumanPlayer::PlaceHudText()
{
    PlayerDisplay* display = PlayerDisplay::Get();
    int x = 0, y = 0;
    LivesLinePlace(display->BackBufferWidth(), &x, &y);
    display->MoveLine(GetLivesLine(), x, y);
}
