// The physics module's mouse handlers: the pointer's ray hits the ground or an object, and the interface's tool
// or mode turns the click into a command for the turn manager.

#include "scene/Picker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/App.h"   // up: a pick becomes the local player's command
#include "app/Callback.h"   // up: the projection the program builds at start
#include "core/EventNames.h"
#include "core/MemoryPool.h"
#include "core/BuildTowerData.h"
#include "core/BuildWallData.h"
#include "core/BullyCommandData.h"
#include "game/Input.h"   // up: the viewport and tool state of the input module
#include "scene/ObjectType.h"
#include "game/Path.h"   // up: the routes' paths, searched for a picked flag
#include "core/PickData.h"
#include "core/PositionEventData.h"
#include "game/WaypointManager.h"   // up: a picked flag is found on its route
#include "net/TurnManager.h"   // up: placement commands go through the turns
#include "scene/Graphics.h"
#include "scene/Object3D.h"
#include "scene/Physics.h"
#include "scene/Terrain.h"

namespace {

// The heads-up buttons of the four build tools.
const int kAttackTowerButton = 17;
const int kSlowTowerButton = 18;
const int kSplashTowerButton = 19;
const int kWallButton = 20;

// Keeps the modes until the UI manager installs itself; there are no buttons or hints to change.
class PlainPickerLink : public PickerLink
{
public:
    ToolModes& Modes() override { return m_modes; }
    void SetBuildTool(bool on, int) override
    {
        m_modes.m_buildToolOn = on;
        if (Graphics::Exists())
            Graphics::Instance()->SetPlacementMode(on);
    }
    void SetSelectingFlag(bool on) override { m_modes.m_selectingFlag = on; }
    void SetPlacingFlag(bool on) override { m_modes.m_placingFlag = on; }
    void SetSelectingTree(bool on) override { m_modes.m_selectingTree = on; }
    void SetPlacingTree(bool on) override { m_modes.m_placingTree = on; }

private:
    ToolModes m_modes;
};

PlainPickerLink s_plainLink;
PickerLink* s_link = &s_plainLink;

// The last hover cell (column, terrain row), kept for the whole run.
bool s_hoverKnown = false;
int s_hoverColumn = 0, s_hoverRow = 0;

int LocalPlayer()
{
    return App::Exists() ? App::Instance()->GetLocalPlayerId() : kFirstPlayerId;
}

// The point ahead of the camera where the ray meets the ground plane y = 0. The coordinates are kept within
// one cell beyond the terrain, so that a far hit converts to a cell index without overflowing and still
// lies outside the grid.
bool GroundHit(const Ray& ray, Vector3* hit)
{
    Plane ground;
    ground.Set(0.0f, 1.0f, 0.0f, 0.0f);
    if (!RayPlaneIntersect(ray, ground, hit) || (*hit - ray.origin).Dot(ray.direction) <= 0.0f)
        return false;
    if (!std::isfinite(hit->x) || !std::isfinite(hit->z))
        return false;
    const float limit = float(Terrain::Instance()->nCellsPerSide) * Terrain::Instance()->fCellSize + 1.0f;
    hit->x = std::clamp(hit->x, -1.0f, limit);
    hit->z = std::clamp(hit->z, -1.0f, limit);
    return true;
}

// The grid cell of a ground point: column from x, grid row from z.
void GridCellOf(const Vector3& hit, int* column, int* row)
{
    const Terrain* terrain = Terrain::Instance();
    *column = terrain->WorldToCell(hit.x);
    *row = terrain->WorldToFlippedCell(hit.z);
}

// Hands a command to the turn manager; its payload is made only when the pool has an event to carry it.
template <class MakeData>
void SendCommand(EventType type, MakeData makeData)
{
    void* block = EventPool.Allocate();
    if (block)
        TurnManager::Instance()->QueueLocalEvent(new (block) Event(type, makeData(), 0));
}

PickData* MakePick(float x, float z)
{
    PickData* pick = new PickData;
    pick->x = x;
    pick->y = z;
    pick->playerId = u32(LocalPlayer());
    return pick;
}

// Improves *result with the object's sphere when the ray meets it nearer; true when it did.
bool PickObject(const Ray& ray, Object3D* object, PickResult* result)
{
    if (!IsValidPointer(object))
        return false;
    PhysicsBody& body = object->GetBody();
    Sphere sphere;
    sphere.centre = body.position;
    sphere.radius = body.radius;
    Vector3 hits[2];
    float t = 0.0f;
    if (RaySphereIntersect(ray, sphere, hits) == 0 || !ray.ParamOfPoint(hits[0], &t) || t >= result->best)
        return false;
    result->best = t;
    result->body = &body;
    return true;
}

}

PickerLink* PickerLink::Get()
{
    return s_link;
}

void PickerLink::Set(PickerLink* link)
{
    s_link = link ? link : &s_plainLink;
}

CellLine GetCellLine(int x0, int y0, int x, int y)
{
    CellLine cells;
    const int dx = std::abs(x - x0), sx = x < x0 ? -1 : 1;
    const int dy = std::abs(y - y0), sy = y < y0 ? -1 : 1;
    int cx = x0, cy = y0;
    if (dx < dy) {
        int e = 2 * dx - dy;
        while (cy != y) {
            cells.emplace_back(cx, cy);
            if (e >= 0) {
                cx += sx;
                e -= 2 * dy;
            }
            cy += sy;
            e += 2 * dx;
        }
    } else {
        int e = 2 * dy - dx;
        while (cx != x) {
            cells.emplace_back(cx, cy);
            if (e >= 0) {
                cy += sy;
                e -= 2 * dx;
            }
            cx += sx;
            e += 2 * dy;
        }
    }
    cells.emplace_back(cx, cy);
    return cells;
}

CellLine GetCellLine(int x, int y)
{
    const ToolModes& modes = PickerLink::Get()->Modes();
    return GetCellLine(modes.m_wallStartX, modes.m_wallStartY, x, y);
}

bool Physics::MouseRay(const Event* e, Ray* ray) const
{
    const PositionEventData* mouse = e ? dynamic_cast<const PositionEventData*>(e->GetData()) : nullptr;
    const D3DVIEWPORT9& viewport = Input::Instance()->GetViewport();
    if (!mouse || !ray || viewport.Width == 0 || viewport.Height == 0)
        return false;
    const float dx = (2.0f * mouse->m_position.x / float(viewport.Width) - 1.0f) / g_projection._11;
    const float dy = (-2.0f * mouse->m_position.y / float(viewport.Height) + 1.0f) / g_projection._22;
    const float dz = 1.0f;
    D3DXMATRIX m;
    D3DXMatrixInverse(&m, nullptr, &Graphics::Instance()->GetCamera().GetViewMatrix());
    ray->origin = Vector3(m._41, m._42, m._43);
    ray->direction = Vector3(dx * m._11 + dy * m._21 + dz * m._31, dx * m._12 + dy * m._22 + dz * m._32,
                             dx * m._13 + dy * m._23 + dz * m._33);
    return true;
}

// The hover cell is a terrain row; the renderer flips it where it needs a grid row.
bool Physics::OnOverCell(Event* e)
{
    Ray ray;
    Vector3 hit;
    if (!MouseRay(e, &ray) || !GroundHit(ray, &hit))
        return false;
    const Terrain* terrain = Terrain::Instance();
    const int column = terrain->WorldToCell(hit.x);
    const int row = terrain->WorldToCell(hit.z);
    if (!s_hoverKnown) {
        s_hoverKnown = true;
        s_hoverColumn = column;
        s_hoverRow = row;
    }
    if (column == s_hoverColumn && row == s_hoverRow)
        return false;
    const int last = std::max(int(terrain->nCellsPerSide) - 1, 0);
    s_hoverColumn = std::clamp(column, 0, last);
    s_hoverRow = std::clamp(row, 0, last);
    Graphics::Instance()->SetHoverCell(u32(s_hoverColumn), u32(s_hoverRow));
    return true;
}

bool Physics::OnPicker(Event* e)
{
    Ray ray;
    Vector3 hit;
    if (!e || !MouseRay(e, &ray) || !GroundHit(ray, &hit))
        return false;
    if (e->GetType() == Events::Move.Value()) {
        int column = 0, row = 0;
        GridCellOf(hit, &column, &row);
        const Terrain* terrain = Terrain::Instance();
        if (!terrain->IsValidCell(column) || !terrain->IsValidCell(row))
            return false;
        SendCommand(Events::MoveBully, [&] { return new BullyCommandData(u32(LocalPlayer()), column, row, kObjectBully); });
        return true;
    }
    if (e->GetType() != Events::Picker.Value())
        return false;
    if (PickerLink::Get()->Modes().m_buildToolOn)
        return OnBuildClick(hit.x, hit.z);
    return OnModeClick(ray, hit.x, hit.z);
}

// The cell is not range-tested here: the player's handler refuses cells outside its reach.
bool Physics::OnBuildClick(float x, float z)
{
    int column = 0, row = 0;
    GridCellOf(Vector3(x, 0.0f, z), &column, &row);
    if (PickerLink::Get()->Modes().m_toolObjectType == kObjectWall)
        return OnWallClick(column, row);
    return OnTowerClick(column, row);
}

bool Physics::OnWallClick(int column, int row)
{
    PickerLink* link = PickerLink::Get();
    ToolModes& modes = link->Modes();
    ++modes.m_wallClicks;
    if (modes.m_wallClicks == 1) {
        modes.m_wallStartX = column;
        modes.m_wallStartY = row;
    } else if (modes.m_wallClicks == 2) {
        modes.m_wallEndX = column;
        modes.m_wallEndY = row;
        link->SetBuildTool(false, kWallButton);
        const BuildWallData wall(modes.m_wallStartX, modes.m_wallStartY, column, row, u32(LocalPlayer()), kObjectWall);
        SendCommand(Events::BuildWall, [&] { return new BuildWallData(wall); });
        modes.m_wallClicks = 0;
        modes.m_wallStartX = modes.m_wallStartY = modes.m_wallEndX = modes.m_wallEndY = 0;
    }
    return true;
}

// A tool of no tower kind is switched off and builds nothing.
bool Physics::OnTowerClick(int column, int row)
{
    static const struct { int type, button; } kTowerTools[] = {
        { kObjectAttackTower, kAttackTowerButton },
        { kObjectSlowTower, kSlowTowerButton },
        { kObjectSplashTower, kSplashTowerButton },
    };
    PickerLink* link = PickerLink::Get();
    const int type = link->Modes().m_toolObjectType;
    for (const auto& tool : kTowerTools) {
        if (tool.type != type)
            continue;
        link->SetBuildTool(false, tool.button);
        SendCommand(Events::BuildTower, [&] { return new BuildTowerData(u32(LocalPlayer()), column, row, type); });
        return true;
    }
    link->SetBuildTool(false, kAttackTowerButton);
    return true;
}

// The flag and tree modes, in this order of precedence; a selection that hits nothing falls through.
bool Physics::OnModeClick(const Ray& ray, float x, float z)
{
    PickerLink* link = PickerLink::Get();
    const ToolModes& modes = link->Modes();
    PickResult pick;
    Graphics* graphics = Graphics::Instance();
    if (modes.m_selectingFlag && PickFlag(ray, &pick)) {
        const Vector3 at = pick.body->position;
        SendCommand(Events::SelectWYP, [&] { return MakePick(at.x, at.z); });
        graphics->SetPlacementMode(true);
        link->SetSelectingFlag(false);
        link->SetPlacingFlag(true);
        return true;
    }
    if (modes.m_placingFlag) {
        SendCommand(Events::PlaceWYP, [&] { return MakePick(x, z); });
        graphics->SetPlacementMode(false);
        link->SetPlacingFlag(false);
        link->SetSelectingFlag(false);
        return true;
    }
    pick = PickResult();
    if (modes.m_selectingTree && PickTree(ray, &pick)) {
        const Vector3 at = pick.body->position;
        SendCommand(Events::SelectTree, [&] { return MakePick(at.x, at.z); });
        graphics->SetPlacementMode(true);
        link->SetSelectingTree(false);
        link->SetPlacingTree(true);
        return true;
    }
    if (modes.m_placingTree) {
        SendCommand(Events::PlaceTree, [&] { return MakePick(x, z); });
        graphics->SetPlacementMode(false);
        link->SetPlacingTree(false);
        link->SetSelectingTree(false);
        return true;
    }
    return false;
}

bool Physics::PickFlag(const Ray& ray, PickResult* result) const
{
    const int colour = std::max(LocalPlayer() - kFirstPlayerId, 0);
    WaypointManager::Routes& routes = WaypointManager::Instance()->GetPaths();
    if (size_t(colour) >= routes.size())
        return false;
    bool picked = false;
    for (const Waypoint& segment : routes[size_t(colour)]) {
        if (!segment.path)
            continue;
        for (Object3D* object : segment.path->GetObjects())
            picked = PickObject(ray, object, result) || picked;
    }
    return picked;
}

bool Physics::PickTree(const Ray& ray, PickResult* result) const
{
    Graphics::ObjectSet::iterator first, last;
    Graphics::Instance()->FindObjectsOfType(kObjectTree, &first, &last);
    bool picked = false;
    for (; first != last; ++first)
        picked = PickObject(ray, *first, result) || picked;
    return picked;
}
