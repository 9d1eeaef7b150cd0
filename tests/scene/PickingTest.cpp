#include "scene/Picker.h"

#include <gtest/gtest.h>

#include "core/EventNames.h"
#include "game/Input.h"
#include "game/PositionEventData.h"
#include "scene/Physics.h"

TEST(Picking, CellLineRunsAlongTheMajorAxisWithBothEnds)
{
    const struct { int x0, y0, x, y; CellLine cells; } cases[] = {
        { 0, 0, 4, 2, { { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 2 }, { 4, 2 } } },
        { 0, 0, 2, 4, { { 0, 0 }, { 1, 1 }, { 1, 2 }, { 2, 3 }, { 2, 4 } } },
        { 3, 3, 0, 0, { { 3, 3 }, { 2, 2 }, { 1, 1 }, { 0, 0 } } },
        { 5, 7, 5, 7, { { 5, 7 } } },
        { 2, 1, 2, 4, { { 2, 1 }, { 2, 2 }, { 2, 3 }, { 2, 4 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCellLine(c.x0, c.y0, c.x, c.y), c.cells) << c.x0 << "," << c.y0 << " to " << c.x << "," << c.y;
}

TEST(Picking, CellLineStartsAtTheWallsFirstCell)
{
    ToolModes& modes = PickerLink::Get()->Modes();
    modes.m_wallStartX = 0;
    modes.m_wallStartY = 0;
    EXPECT_EQ(GetCellLine(4, 2), GetCellLine(0, 0, 4, 2));
}

TEST(Picking, ClicksWithoutAPointerOrViewportAreRefused)
{
    Physics physics;
    Event bare(Events::Picker, nullptr, 0);
    EXPECT_FALSE(physics.OnPicker(&bare));
    PositionEventData* mouse = new PositionEventData(Vector3(100, 100, 1));
    Event click(Events::Picker, mouse, 0);
    Ray ray;
    EXPECT_FALSE(physics.MouseRay(&click, &ray)) << "no viewport to measure the point against";
    EXPECT_FALSE(physics.OnPicker(&click));
    click.DeleteData();
    delete Input::Instance();
}
