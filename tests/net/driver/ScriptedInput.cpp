#include "tests/net/driver/ScriptedInput.h"

#include "app/Callback.h"
#include "dxut/DXUTgui.h"
#include "framework/DXUT.h"
#include "game/Input.h"
#include "scene/Camera.h"
#include "scene/Graphics.h"
#include "scene/Terrain.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"
#include "win32/WinMessages.h"

#include <cstdio>
#include <limits>

namespace {

// The view is clicked this far in from its edges (the mouse at an edge scrolls the camera), and below the
// track list at the top.
const int kEdgeMargin = 15, kTopMargin = 60;
// The minimap is searched in steps of this many pixels.
const int kMinimapStep = 2;
// A radio button's box is clicked this far in from its corner.
const int kRadioBoxInset = 5;

UIState* UI()
{
    return UIState::Instance();
}

void Deliver(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DXUTStaticWndProc(DXUTGetHWND(), message, wParam, lParam);
}

}

void ScriptedInput::PressKey(u32 virtualKey)
{
    Deliver(WM_KEYDOWN, virtualKey);
    Deliver(WM_KEYUP, virtualKey);
}

// Characters as the keyboard's translation hands them to the focused edit box, then Enter.
void ScriptedInput::TypeText(const std::string& text)
{
    for (char c : text)
        Deliver(WM_CHAR, WPARAM(u8(c)));
    Deliver(WM_CHAR, VK_RETURN);
}

void ScriptedInput::ClickAt(int x, int y)
{
    Deliver(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Deliver(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Deliver(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void ScriptedInput::RightClickAt(int x, int y)
{
    Deliver(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Deliver(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    Deliver(WM_RBUTTONUP, 0, MAKELPARAM(x, y));
}

bool ScriptedInput::Click(int id, u32 type)
{
    CDXUTControl* control = UI()->GetControl(id, type);
    if (!control || !control->GetVisible()) {
        std::fprintf(stderr, "driver: no control %d shows on screen %d\n", id, UI()->GetCurrentScreenId());
        return false;
    }
    const bool box = type == DXUT_CONTROL_RADIOBUTTON;
    ClickAt(UI()->hud.m_x + control->m_x + (box ? kRadioBoxInset : control->m_width / 2),
            UI()->hud.m_y + control->m_y + (box ? kRadioBoxInset : control->m_height / 2));
    return true;
}

bool ScriptedInput::ScreenPointOf(const D3DXVECTOR3& world, int* x, int* y)
{
    const D3DVIEWPORT9& viewport = Input::Instance()->GetViewport();
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &Graphics::Instance()->GetCamera().GetViewMatrix(), &g_projection);
    const float clipW = world.x * viewProjection._14 + world.y * viewProjection._24 + world.z * viewProjection._34 +
                        viewProjection._44;
    if (clipW <= 0.0f)
        return false;
    D3DXVECTOR3 ndc;
    D3DXVec3TransformCoord(&ndc, &world, &viewProjection);
    *x = int((ndc.x + 1.0f) * 0.5f * float(viewport.Width));
    *y = int((1.0f - ndc.y) * 0.5f * float(viewport.Height));
    if (*x < kEdgeMargin || *x >= int(viewport.Width) - kEdgeMargin || *y < kTopMargin ||
        *y >= int(viewport.Height) - kEdgeMargin)
        return false;
    // Where the game's input would take the click for a button or the minimap, the view is not open.
    return !UI()->ShowHelpAt(float(*x), float(*y)) && !UI()->MinimapHitTest(float(*x), float(*y), nullptr, nullptr, false);
}

bool ScriptedInput::MinimapPointOf(int column, int gridRow, int* x, int* y)
{
    const int width = int(UI()->m_backBufferWidth), height = int(UI()->m_backBufferHeight);
    const int terrainRow = Terrain::Instance()->FlipIndex(gridRow);
    int best = std::numeric_limits<int>::max();
    for (int px = width - kMinimapInset; px < width; px += kMinimapStep)
        for (int py = height - kMinimapInset; py < height; py += kMinimapStep) {
            int c = 0, r = 0;
            if (!UI()->MinimapHitTest(float(px), float(py), &c, &r, true))
                continue;
            const int distance = (c - column) * (c - column) + (r - terrainRow) * (r - terrainRow);
            if (distance < best) {
                best = distance;
                *x = px;
                *y = py;
            }
        }
    return best != std::numeric_limits<int>::max();
}

void ScriptedInput::CameraCellFor(const D3DXVECTOR3& world, int* column, int* gridRow)
{
    const Camera& camera = Graphics::Instance()->GetCamera();
    const D3DXMATRIX& view = camera.GetViewMatrix();
    const D3DXVECTOR3 look(view._13, view._23, view._33);
    const float height = camera.GetPosition().y - world.y;
    // How far ahead of the camera its line of sight meets the point's height.
    const float ahead = look.y < 0.0f ? height / -look.y : 0.0f;
    const Terrain* terrain = Terrain::Instance();
    *column = terrain->WorldToCell(world.x - look.x * ahead);
    *gridRow = terrain->WorldToFlippedCell(world.z - look.z * ahead);
}

D3DXVECTOR3 ScriptedInput::CellCentre(int column, int gridRow)
{
    const Terrain* terrain = Terrain::Instance();
    return D3DXVECTOR3(terrain->CellCenter(column), 0.0f, terrain->FlippedCellCenter(gridRow));
}
