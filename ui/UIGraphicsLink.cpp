/*
 * Answers the renderer with the UI manager's values, read at each call.
 */
#include "ui/UIGraphicsLink.h"

#include "scene/Picker.h"
#include "ui/UIState.h"

bool UIGraphicsLink::BuildToolOn()
{
    return UIState::Instance()->m_buildToolOn;
}

int UIGraphicsLink::WallClicks()
{
    return UIState::Instance()->m_wallClicks;
}

GraphicsLink::CellList UIGraphicsLink::WallLine(u32 x, u32 y)
{
    CellList cells;
    // Cells with a negative coordinate are dropped, since -1 as u32 would become 4294967295.
    for (const auto& cell : GetCellLine(int(x), int(y)))
        if (cell.first >= 0 && cell.second >= 0)
            cells.emplace_back(u32(cell.first), u32(cell.second));
    return cells;
}
