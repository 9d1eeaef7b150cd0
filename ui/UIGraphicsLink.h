#pragma once
// The renderer's link with the interface's part answered: the build tool, the wall's clicks and its preview
// line come from the UI manager; units and build radius stay the game's.

#include "game/UnitGraphicsLink.h"

class UIGraphicsLink : public UnitGraphicsLink
{
public:
    // UIState::m_buildToolOn.
    bool BuildToolOn() override;

    // UIState::m_wallClicks.
    int WallClicks() override;

    // The cells from the wall's first cell to (x, y).
    CellList WallLine(u32 x, u32 y) override;
};
