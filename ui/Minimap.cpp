// The minimap: troop dots, unit outlines and the camera frame over the map image, and the cell under the mouse.
// Its arithmetic works in the rotated frame u = x + y, v = x - y, in which the map diamond is an upright box.

#include "app/App.h"   // up: the local player's colour decides the map's way up
#include "framework/DXUT.h"
#include "framework/DXUTMisc.h"
#include "scene/ObjectType.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "scene/RenderState.h"
#include "scene/Terrain.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"

namespace {

// The diamond's left and right corners, from the image's top-left corner.
const float kLeftCornerX = 17.0f, kRightCornerX = 160.0f, kSideCornerY = 89.0f;
// The camera frame stands this far above the camera's point on the screen.
const float kFrameLift = 9.5f;
const float kFrameHalfHeight = 8.5f, kFrameHalfWidth = 10.5f;
const D3DCOLOR kFrameColour = 0xFF000000;
const int kRedPlayer = 5000, kBluePlayer = 5001, kGreenPlayer = 5002, kYellowPlayer = 5003;

// What MinimapColorForType picks: a single point, a small diamond reaching 1 pixel from its
// centre, or a square of 4 pixels a side.
enum MinimapShape { kNoShape = 0, kTroopDot = 1, kUnitOutline = 2, kBullyOutline = 3 };

const D3DCOLOR kColourOfIndex[kColourCount] = { 0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFFFFFF00 };

// A point in the rotated frame: u grows towards the lower right of the screen, v towards the upper
// right.
struct Rotated { float u, v; };

Rotated Rotate(float x, float y)
{
    return { x + y, x - y };
}

// The inverse of Rotate: x = (u + v) / 2 and y = (u - v) / 2. The screen point (17, 89) rotates to
// (106, -72) and comes back as (17, 89).
mapVertex Unrotate(float u, float v, D3DCOLOR colour)
{
    return mapVertex((u + v) * 0.5f, (u - v) * 0.5f, colour);
}

// Blue and Yellow see the map turned by 180 degrees.
bool IsMirroredSide()
{
    const int id = App::Instance()->GetLocalPlayerId();
    return id == kBluePlayer || id == kYellowPlayer;
}

// The shape an object type is drawn in, and its colour when it has one.
int MinimapColorForType(int type, D3DCOLOR* colour)
{
    int shape = kNoShape;
    if (type >= kObjectAttackTower && type < kObjectBully)
        shape = kUnitOutline;
    else if (type >= kObjectBully && type < kObjectFirstGrader)
        shape = kBullyOutline;
    else if (type >= kObjectFirstGrader && type < kObjectBall)
        shape = kTroopDot;
    // The types count through the colours from kObjectAttackTower on, so the remainder picks the
    // colour: kObjectAttackTower + 1 gives index 1, blue. Without a shape the caller's colour
    // stays untouched.
    if (shape != kNoShape)
        *colour = kColourOfIndex[(type - kObjectAttackTower) % kColourCount];
    return shape;
}

// Objects the minimap leaves out: the castle, projectiles, trees, flags and the props.
bool IsLeftOut(int type)
{
    return type == kObjectCastle || type == kObjectProjectile || type == kObjectTree
        || (type >= kObjectWaypointFlag && type < kObjectAttackTower) || type >= kObjectBall;
}

}

void UIState::SetMinimapSide(int playerId)
{
    // An id that is none of the four players leaves the image as it is.
    if (playerId == kRedPlayer || playerId == kGreenPlayer)
        m_screenSprites.Replace("minimap_flip.png", "minimap.png");
    else if (playerId == kBluePlayer || playerId == kYellowPlayer)
        m_screenSprites.Replace("minimap.png", "minimap_flip.png");
}

void UIState::GetMinimapBounds(Vector3* lo, Vector3* hi)
{
    const ScreenSprite* image = m_screenSprites.Get("minimap.png");
    if (!image || !lo || !hi)
        return;
    // With the image at (0, 0) the left corner gives (106, -72) and the right one (249, 71), so
    // the diamond becomes a box of 143 by 143 in u and v, and these two corners describe it fully.
    const Rotated low = Rotate(image->pos.x + kLeftCornerX, image->pos.y + kSideCornerY);
    const Rotated high = Rotate(image->pos.x + kRightCornerX, image->pos.y + kSideCornerY);
    *lo = Vector3(low.u, low.v, 0.0f);
    *hi = Vector3(high.u, high.v, 0.0f);
}

// Converts a world position in place: p.x and p.y come back as u and v, not as screen pixels, so
// drawing still needs Unrotate; p.z keeps its world value.
void UIState::MinimapWorldToMap(Vector3& p)
{
    World* world = World::Instance();
    // The reciprocals are worked out when the world first has a size and then reused; the test
    // also keeps a division by zero out.
    if (m_inverseWorldWidth == 0.0f && world->GetWidth() > 0 && world->GetHeight() > 0) {
        m_inverseWorldWidth = 1.0f / float(world->GetWidth());
        m_inverseWorldHeight = 1.0f / float(world->GetHeight());
    }
    const Terrain* terrain = Terrain::Instance();
    int column = terrain->WorldToCell(p.x), row = terrain->WorldToCell(p.z);
    if (IsMirroredSide()) {
        column = terrain->FlipIndex(column);
        row = terrain->FlipIndex(row);
    }
    Vector3 lo, hi;
    GetMinimapBounds(&lo, &hi);
    p.x = lo.x + (hi.x - lo.x) * (float(column) * m_inverseWorldWidth);
    p.y = lo.y + (hi.y - lo.y) * (float(row) * m_inverseWorldHeight);
}

bool UIState::MinimapHitTest(float x, float y, int* cellX, int* cellY, bool centre)
{
    const ScreenSprite* image = m_screenSprites.Get("minimap.png");
    if (!image || x < image->pos.x || y < image->pos.y)
        return false;
    Vector3 lo, hi;
    GetMinimapBounds(&lo, &hi);
    Rotated point = Rotate(x, y);
    if (point.u < lo.x || point.u > hi.x || point.v < lo.y || point.v > hi.y)
        return false;
    // A hit shows the map's help even when the caller asks for no cell.
    m_hintDialog.SetText(GetHelpText(kMinimapHelp));
    if (!cellX || !cellY)
        return true;
    // Undoes the lift of MinimapViewFrame: 9.5 pixels down the screen is +9.5 in u and -9.5 in v,
    // so the chosen cell brings the frame around the mouse.
    if (centre) {
        point.u += kFrameLift;
        point.v -= kFrameLift;
    }
    const int width = int(World::Instance()->GetWidth()), height = int(World::Instance()->GetHeight());
    int column = int(float(width) * (point.u - lo.x) / (hi.x - lo.x));
    int row = int(float(height) * (point.v - lo.y) / (hi.y - lo.y));
    // The far edge counts as a hit, and the lift can push the point beyond the box. On a map 100
    // cells wide, u = hi.x gives 100, which is clamped to 99.
    column = std::max(std::min(column, width - 1), 0);
    row = std::max(std::min(row, height - 1), 0);
    if (IsMirroredSide()) {
        column = width - column - 1;
        row = height - row - 1;
    }
    *cellX = column;
    *cellY = row;
    return true;
}

// Returns true with the dot filled, or false with the four outline corners filled; the other
// output is not written.
bool UIState::MinimapObjectGeometry(Object3D* object, mapVertex* dot, mapVertex* outline)
{
    Vector3 p = object->GetBody().position;
    MinimapWorldToMap(p);
    D3DCOLOR colour = 0;
    const int shape = MinimapColorForType(object->GetType(), &colour);
    if (shape == kTroopDot) {
        *dot = Unrotate(p.x, p.y, colour);
        return true;
    }
    Rotated a, b, c, d;
    if (shape == kUnitOutline) {
        // On the screen these corners lie 1 pixel above, right, left and below the centre, a
        // diamond; those of the other branch make an upright square reaching 2 pixels each way.
        a = { p.x - 1, p.y + 1 }, b = { p.x + 1, p.y + 1 }, c = { p.x - 1, p.y - 1 }, d = { p.x + 1, p.y - 1 };
    } else {
        a = { p.x - 4, p.y }, b = { p.x, p.y + 4 }, c = { p.x, p.y - 4 }, d = { p.x + 4, p.y };
    }
    // The order a, c, d, b runs around the edge. DrawMinimap joins neighbours, and a, b, c, d
    // would draw lines across the shape.
    outline[0] = Unrotate(a.u, a.v, colour);
    outline[1] = Unrotate(c.u, c.v, colour);
    outline[2] = Unrotate(d.u, d.v, colour);
    outline[3] = Unrotate(b.u, b.v, colour);
    return false;
}

void UIState::MinimapViewFrame(mapVertex* out, float halfHeight, float halfWidth, D3DCOLOR colour)
{
    if (!out || !Graphics::Exists())
        return;
    Vector3 eye(Graphics::Instance()->GetCamera().GetPosition());
    MinimapWorldToMap(eye);
    const Rotated centre = { eye.x - kFrameLift, eye.y + kFrameLift };
    // Equal steps in u and v move across the screen, opposite ones down it: (10.5, 10.5) is 10.5
    // pixels right and (8.5, -8.5) is 8.5 pixels down.
    const Rotated across = { halfWidth, halfWidth }, down = { halfHeight, -halfHeight };
    auto corner = [&](float acrossSign, float downSign) {
        return Unrotate(centre.u + downSign * down.u + acrossSign * across.u,
                        centre.v + downSign * down.v + acrossSign * across.v, colour);
    };
    out[0] = corner(-1, -1);
    out[1] = corner(-1, 1);
    out[2] = corner(1, 1);
    out[3] = corner(1, -1);
}

void UIState::UpdateMinimap(std::vector<mapVertex>& dots, std::vector<mapVertex>& outlines)
{
    if (!Graphics::Exists())
        return;
    for (Object3D* object : Graphics::Instance()->GetRenderSet()) {
        if (IsLeftOut(object->GetType()))
            continue;
        mapVertex dot, outline[4];
        if (MinimapObjectGeometry(object, &dot, outline))
            dots.push_back(dot);
        else
            outlines.insert(outlines.end(), outline, outline + 4);
    }
    mapVertex frame[4];
    MinimapViewFrame(frame, kFrameHalfHeight, kFrameHalfWidth, kFrameColour);
    outlines.insert(outlines.end(), frame, frame + 4);
}

void UIState::DrawMinimap()
{
    std::vector<mapVertex> dots, outlines;
    UpdateMinimap(dots, outlines);
    // Outlines are split into separate lines so that one call draws them all: four corners become
    // eight vertices, and the remainder joins corner 3 back to corner 0.
    std::vector<mapVertex> lines;
    lines.reserve(outlines.size() * 2);
    for (size_t first = 0; first + 4 <= outlines.size(); first += 4)
        for (size_t corner = 0; corner < 4; ++corner) {
            lines.push_back(outlines[first + corner]);
            lines.push_back(outlines[first + (corner + 1) % 4]);
        }
    IDirect3DDevice9* gfx = DXUTGetD3DDevice();
    if (!gfx)
        return;
    RenderState::Instance()->SetPreset(RenderState::kScreenColour, gfx);
    // The draw calls count primitives, not vertices: a dot is one vertex, a line two. Empty lists
    // are skipped below.
    const UINT dotSize = UINT(dots.size()), sqrSize = UINT(lines.size() / 2);
    if (dotSize > 0) {
        HRESULT hr = gfx->DrawPrimitiveUP(D3DPT_POINTLIST, dotSize, dots.data(), sizeof(mapVertex));
        if (FAILED(hr))
            DXUTTrace("UIState", __LINE__, hr,
                      L"gfx->DrawPrimitiveUP( D3DPT_POINTLIST, dotSize, dotArray, sizeof(mapVertex))", true);
    }
    if (sqrSize > 0) {
        HRESULT hr = gfx->DrawPrimitiveUP(D3DPT_LINELIST, sqrSize, lines.data(), sizeof(mapVertex));
        if (FAILED(hr))
            DXUTTrace("UIState", __LINE__, hr,
                      L"gfx->DrawPrimitiveUP( D3DPT_LINELIST, sqrSize, sqrArray, sizeof(mapVertex))", true);
    }
}
