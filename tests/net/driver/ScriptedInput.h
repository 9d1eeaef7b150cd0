#pragma once
// What the scripted player's hands do: window messages into the game's window, as a person's keyboard and
// mouse would send them. Where a click lands in the world is worked out from what the screen shows (the
// camera's view and the minimap); the commands themselves come only from the game's own handling of the
// messages.

#include "core/Types.h"
#include "d3dx9/D3DXMath.h"

#include <string>

class ScriptedInput
{
public:
    static void PressKey(u32 virtualKey);
    static void TypeText(const std::string& text);
    static void ClickAt(int x, int y);
    static void RightClickAt(int x, int y);

    // Clicks a control of the current screen: a button in its middle, a radio button on its box. False when
    // the screen shows no such control (a hidden one is only reached through its hot key).
    static bool Click(int id, u32 type);

    // The back-buffer pixel where a world point shows, when it shows in the open part of the view: away from
    // its edges, the heads-up buttons and the minimap.
    static bool ScreenPointOf(const D3DXVECTOR3& world, int* x, int* y);

    // A minimap pixel whose camera jump lands nearest the grid cell; false without a minimap.
    static bool MinimapPointOf(int column, int gridRow, int* x, int* y);

    // The grid cell to jump the camera to (it jumps above the cell) so that the world point shows in the
    // middle of the view, the camera keeping its height and direction.
    static void CameraCellFor(const D3DXVECTOR3& world, int* column, int* gridRow);

    // The world point at the centre of a grid cell, on the ground.
    static D3DXVECTOR3 CellCentre(int column, int gridRow);
};
