// The players' command handlers: every player hears every command and acts only on its own.

#include "game/Player.h"

#include "core/App.h"
#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/BidiPathfinder.h"
#include "game/BuildTowerData.h"
#include "game/BuildWallData.h"
#include "game/Bully.h"
#include "game/BullyCommandData.h"
#include "game/ObjectType.h"
#include "game/Path.h"
#include "game/Pathfinder.h"
#include "game/PickData.h"
#include "game/SendTroopData.h"
#include "game/Troop.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "net/ReplayRecord.h"
#include "scene/Graphics.h"
#include "scene/Terrain.h"

#include <cstdlib>

namespace {

// A wall line may be at most this many grid sides long.
const s64 kMaxWallLineSides = 2;

// Both ends count. Callers pass the first type of a group and the first type of the next group
// minus one, so a kind from a payload that lands outside the group once the colour is added is
// refused.
bool InRange(int type, int first, int last)
{
    return type >= first && type <= last;
}

// The cells of a flag move's new segment path are marked and carry the segment's flag.
Path* NewSegmentPath(s32 fromX, s32 fromY, s32 toX, s32 toY, int squareType, int flagType)
{
    const PathNode* found = Pathfinder::Instance()->FindPath(fromX, fromY, toX, toY);
    // A null search result gives null, and a path that is returned belongs to the caller.
    // MoveWaypointFlag either stores it in the route or deletes it.
    return found ? new Path(found, true, squareType, true, flagType) : nullptr;
}

// A detour made from an A* search, without marks and flag; null when the search finds nothing.
Path* NewDetour(s32 fromX, s32 fromY, s32 toX, s32 toY)
{
    const PathNode* found = Pathfinder::Instance()->FindPath(fromX, fromY, toX, toY);
    return found ? new Path(found, false, 0, false, 0) : nullptr;
}

}

// Ten event types share nine methods, because OnBullyCommand serves both CreateBully and MoveBully
// and tells them apart by the event's type. The table is static and common to all players; the
// handlers are new on each call and bound to this player, so a second call would register a second
// set.
void Player::RegisterHandlers()
{
    typedef EventHandler<Player> Handler;
    static const struct { const EventType* type; Handler::Method method; } kHandlers[] = {
        { &Events::BuildTower, &Player::OnBuildTower },     { &Events::BuildWall, &Player::OnBuildWall },
        { &Events::SendTroop, &Player::OnSendTroop },       { &Events::CreateBully, &Player::OnBullyCommand },
        { &Events::MoveBully, &Player::OnBullyCommand },    { &Events::SelectWYP, &Player::OnSelectWaypoint },
        { &Events::PlaceWYP, &Player::OnPlaceWaypoint },    { &Events::ReduceLife, &Player::OnReduceLife },
        { &Events::SelectTree, &Player::OnSelectTree },     { &Events::PlaceTree, &Player::OnPlaceTree },
    };
    EventManager* events = EventManager::Instance();
    for (const auto& entry : kHandlers)
        events->RegisterHandler(*entry.type, new Handler(this, entry.method));
}

// Commands come from this machine, the network and recordings alike: the recorder's payload check (known
// kinds, cells in the largest grid, finite picks) is the first one, then this player's id.
bool Player::IsValidCommand(const Event* e, u32 type, u32 playerId) const
{
    if (!e || e->GetType() != type)
        return false;
    ReplayRecord record;
    // The record is read only after FromEvent has filled it, so the order of these tests matters.
    // The id comes last: a well-formed command for another player is refused here too.
    return ReplayRecord::FromEvent(*e, 0, record) && record.HasValidPayload() && playerId == m_id;
}

bool Player::IsInGrid(s32 x, s32 y) const
{
    World* world = World::Instance();
    // The row is tested before the column because the column's limit is the size of that very row.
    // The sign tests come before the casts, since -1 as u32 would be a huge number.
    return y >= 0 && u32(y) < world->GetCells().size() && x >= 0 && u32(x) < world->GetCells()[y].size();
}

bool Player::IsFreeForBuilding(s32 x, s32 y) const
{
    if (!IsInGrid(x, y))
        return false;
    const Cell& cell = World::Instance()->GetCells()[y][x];
    return !cell.blocked && !cell.noBuild;
}

bool Player::PickedCell(float x, float z, s32* column, s32* row) const
{
    // The pick's second coordinate is the world z, and its row is counted in the flipped
    // direction. Both outputs are written even when the result is false, so callers use them only
    // after true.
    const Terrain* terrain = Terrain::Instance();
    *column = terrain->WorldToCell(x);
    *row = terrain->WorldToFlippedCell(z);
    return IsInGrid(*column, *row);
}

bool Player::OnBuildTower(Event* e)
{
    // The cast gives null for a missing payload and for one of another class, so a handler reads
    // its fields only when the payload is of its own kind.
    const BuildTowerData* data = dynamic_cast<const BuildTowerData*>(e ? e->GetData() : nullptr);
    if (!data || !IsValidCommand(e, Events::BuildTower.Value(), data->playerId))
        return false;
    // A group holds one type per colour in a row, and the payload names the first. For colour 2
    // the kind kObjectAttackTower becomes kObjectAttackTower + 2.
    const int type = data->towerKind + int(m_colour);
    // CanBuy stands last because it takes the money at once: a command refused for its cell, type
    // or distance costs nothing.
    if (!IsFreeForBuilding(data->x, data->y) || !InRange(type, kObjectAttackTower, kObjectWall - 1) ||
        !InBuildRadius(data->x, data->y) || !CanBuy(type, true))
        return false;
    if (Object3D* tower = MakeOnCell(data->x, data->y, type, m_id))
        m_towers.push_back(tower);
    // The radius grows after the reach test above, so a tower is judged by the radius that held
    // before it was built.
    GrowBuildRadius(data->x, data->y);
    return false;
}

bool Player::OnBuildWall(Event* e)
{
    const BuildWallData* data = dynamic_cast<const BuildWallData*>(e ? e->GetData() : nullptr);
    if (!data || !IsValidCommand(e, Events::BuildWall.Value(), data->playerId))
        return false;
    const int type = data->wallKind + int(m_colour);
    // Length in cells, ends included: from (2, 3) to (7, 5) it is max(5, 2) + 1 = 6. The widening
    // to 64 bits comes before the subtraction, so far-apart coordinates cannot overflow.
    const s64 length = std::max(std::llabs(s64(data->x1) - data->x0), std::llabs(s64(data->y1) - data->y0)) + 1;
    const s64 side = std::max<s64>(World::Instance()->GetWidth(), World::Instance()->GetHeight());
    // Money is only compared with the price of one cell here; BuildWallLine does the charging,
    // cell by cell. The length limit bounds that loop: on a grid of 40 by 30 a line may have up to
    // 80 cells.
    if (!InRange(type, kObjectWall, kObjectBully - 1) || m_money < kWallPrice || length > kMaxWallLineSides * side)
        return false;
    BuildWallLine(data->x0, data->y0, data->x1, data->y1, type, m_id);
    return false;
}

// Walks the line in whole numbers, one cell per step along the longer axis, with the error term
// deciding when the shorter axis moves too. From (0, 0) to (4, 2) the error starts at 0 and the
// cells are (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
void Player::BuildWallLine(int x0, int y0, int x1, int y1, int type, u32 owner)
{
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool xMain = dx >= dy;
    const int mainLength = xMain ? dx : dy, sideLength = xMain ? dy : dx;
    int x = x0, y = y0;
    int error = 2 * sideLength - mainLength;
    for (int step = 0; step <= mainLength; ++step) {
        // Payment comes before the test of the cell, so blocked or distant cells on the line are
        // charged as well. With 7 money the first two cells are paid and the third ends the line
        // with 1 left.
        if (!CanBuy(type, true))
            return;
        if (IsFreeForBuilding(x, y) && InBuildRadius(x, y))
            if (Object3D* wall = MakeOnCell(x, y, type, owner))
                m_walls.push_back(wall);
        if (step == mainLength)
            break;
        // A step aside takes 2 * mainLength off the error and every step adds 2 * sideLength,
        // which spreads the side steps evenly. A straight line has sideLength 0, so its error
        // stays negative and it never turns aside, while a single cell has left the loop already.
        if (error >= 0) {
            (xMain ? y : x) += xMain ? sy : sx;
            error -= 2 * mainLength;
        }
        error += 2 * sideLength;
        (xMain ? x : y) += xMain ? sx : sy;
    }
}

bool Player::OnSendTroop(Event* e)
{
    const SendTroopData* data = dynamic_cast<const SendTroopData*>(e ? e->GetData() : nullptr);
    if (!data || !IsValidCommand(e, Events::SendTroop.Value(), data->playerId))
        return false;
    const int type = data->troopKind + int(m_colour);
    // Troops start on the first map point of the colour. An empty list or a point off the grid is
    // refused before CanBuy, so neither costs money.
    const std::vector<MapPoint>& points = World::Instance()->GetMapPoints()[m_colour];
    if (!InRange(type, kObjectFirstGrader, kObjectBall - 1) || points.empty() || !IsInGrid(points[0].x, points[0].y) ||
        !CanBuy(type, true))
        return false;
    if (Object3D* troop = MakeOnCell(points[0].x, points[0].y, type, m_id))
        m_troops.push_back(troop);
    return false;
}

bool Player::OnBullyCommand(Event* e)
{
    const BullyCommandData* data = dynamic_cast<const BullyCommandData*>(e ? e->GetData() : nullptr);
    if (!data)
        return false;
    if (IsValidCommand(e, Events::CreateBully.Value(), data->playerId)) {
        const int type = data->bullyKind + int(m_colour);
        if (!InRange(type, kObjectBully, kObjectFirstGrader - 1) || !CanBuy(type, true))
            return false;
        s32 x = 0, y = 0;
        // A bully with no vitality is first put on the cell that BullyCell gives; one that still
        // has some stays where it is and is only restored to full. The test must run before
        // SetVitality, which would hide the difference.
        if (m_bully && m_bully->GetVitality() == 0 && BullyCell(&x, &y))
            m_bully->MoveToCell(x, y);
        if (m_bully)
            m_bully->SetVitality(kBullyVitality);
        return true;
    }
    if (!IsValidCommand(e, Events::MoveBully.Value(), data->playerId) || !m_bully || m_bully->GetVitality() == 0)
        return false;
    // A cell off the grid has no way to it: the bully stops, as for any cell it cannot reach.
    const GridCell from = m_bully->GetGridCell();
    // The off-grid test comes first, so the search is never given a goal outside the cells.
    PathNode* found =
        IsInGrid(data->x, data->y) ? BidiPathfinder::Instance()->FindPath(from.x, from.y, data->x, data->y) : nullptr;
    Path* path = nullptr;
    if (found) {
        path = new Path(found, false, kObjectRouteSquare + int(m_colour), false, kObjectWaypointFlag + int(m_colour));
        // The chain from this search is freed here, once the path has been built from it. The
        // search may return a node within the chain, so the start is looked up first.
        FreeNodeChain(ChainStart(found));
    }
    m_bully->SetPath(path);
    return false;
}

void Player::ClearSelection()
{
    // No picked cell can equal (-1, -1), so with nothing selected the same-cell test of the place
    // commands refuses nothing.
    m_selectedX = m_selectedY = -1;
    m_selectedFlag = nullptr;
    m_selectedTree = nullptr;
}

bool Player::OnSelectWaypoint(Event* e)
{
    const PickData* data = dynamic_cast<const PickData*>(e ? e->GetData() : nullptr);
    s32 x = 0, y = 0;
    // A failed test here, lack of money included, leaves the earlier selection as it was; a valid
    // pick on a cell without a flag of this colour clears it. Nothing is charged until the flag is
    // placed.
    if (!data || !IsValidCommand(e, Events::SelectWYP.Value(), data->playerId) || !PickedCell(data->x, data->y, &x, &y) ||
        m_money < kFlagMovePrice)
        return false;
    const int flagType = kObjectWaypointFlag + int(m_colour);
    for (Object3D* object : World::Instance()->GetCells()[y][x].objects)
        if (object->GetType() == flagType) {
            m_selectedX = x;
            m_selectedY = y;
            m_selectedFlag = object;
            m_selectedTree = nullptr;
            return false;
        }
    ClearSelection();
    return false;
}

bool Player::OnPlaceWaypoint(Event* e)
{
    const PickData* data = dynamic_cast<const PickData*>(e ? e->GetData() : nullptr);
    s32 x = 0, y = 0;
    // A blocked target or the flag's own cell is refused with the selection kept, so another cell
    // can be picked without selecting again.
    if (!data || !IsValidCommand(e, Events::PlaceWYP.Value(), data->playerId) || !PickedCell(data->x, data->y, &x, &y) ||
        World::Instance()->GetCells()[y][x].blocked || (x == m_selectedX && y == m_selectedY))
        return false;
    const int flagType = kObjectWaypointFlag + int(m_colour), squareType = kObjectRouteSquare + int(m_colour);
    if (m_selectedFlag && CanBuy(flagType, true) && MoveWaypointFlag(m_selectedX, m_selectedY, x, y, flagType, squareType)) {
        if (Terrain::Exists())
            Terrain::Instance()->ResetCellColours();
        // Clearing removes the marks of all colours, not just this one, so all routes are marked
        // again before the cells are repainted from them.
        World::Instance()->ClearMarks();
        RemarkRoutes();
        World::Instance()->RepaintCells();
    }
    ClearSelection();
    return false;
}

// Every colour in the game marks its route again; without the application, this player's colours up to its own.
void Player::RemarkRoutes()
{
    const u32 colours = App::Exists() ? u32(App::Instance()->m_players.size()) : m_colour + 1;
    for (u32 colour = 0; colour < colours; ++colour)
        MarkPathCells(colour);
}

// Works in two stages: both new paths are made first, and only when both exist is the route
// changed. In a route A to B to C, moving B finds i = 1 and replaces B to C and A to B; moving A
// finds i = 0 and replaces one segment. The end of the last segment starts none, so it is not
// found and the result is false.
bool Player::MoveWaypointFlag(int fromX, int fromY, int toX, int toY, int flagType, int squareType)
{
    std::vector<Waypoint>& route = WaypointManager::Instance()->GetPaths()[m_colour];
    size_t i = 0;
    while (i < route.size() && !(s32(route[i].fromX) == fromX && s32(route[i].fromY) == fromY))
        ++i;
    if (i == route.size())
        return false;
    Path* pathI = NewSegmentPath(toX, toY, s32(route[i].toX), s32(route[i].toY), squareType, flagType);
    if (!pathI || !pathI->GetFirstNode()) {
        delete pathI;
        return false;
    }
    Path* pathBefore = nullptr;
    if (i > 0) {
        pathBefore = NewSegmentPath(s32(route[i - 1].fromX), s32(route[i - 1].fromY), toX, toY, squareType, flagType);
        if (!pathBefore || !pathBefore->GetFirstNode()) {
            delete pathBefore;
            delete pathI;
            return false;
        }
    }

    World* world = World::Instance();
    // The cell is held in the route points as well as in the segments, so both have to change
    // together.
    for (MapPoint& point : world->GetRoutePoints(m_colour))
        if (point.x == fromX && point.y == fromY)
            point = MapPoint{ toX, toY };
    // The old paths are kept aside because troops may still hold nodes of them; they are deleted
    // only after RepathTroops has run for both segments.
    Path* oldI = route[i].path;
    Path* oldBefore = i > 0 ? route[i - 1].path : nullptr;
    route[i].fromX = u32(toX);
    route[i].fromY = u32(toY);
    route[i].path = pathI;
    route[i].firstNode = pathI->GetFirstNode();
    route[i].lastNode = pathI->GetLastNode();
    route[i].valid = 1;
    if (i > 0) {
        route[i - 1].toX = u32(toX);
        route[i - 1].toY = u32(toY);
        route[i - 1].path = pathBefore;
        route[i - 1].firstNode = pathBefore->GetFirstNode();
        route[i - 1].lastNode = pathBefore->GetLastNode();
        route[i - 1].valid = 1;
    }

    // Segment i keeps its end and has a new start, so its troops head for the old end; those of
    // the segment before it head for the flag's new cell.
    RepathTroops(u32(i), s32(route[i].toX), s32(route[i].toY));
    if (i > 0)
        RepathTroops(u32(i - 1), toX, toY);
    delete oldI;
    delete oldBefore;
    return true;
}

// Every troop of the segment that walks or waits, and is not dying, gets an A* detour to the segment's new end
// before the old path goes, so that none keeps a node of it. A walking troop starts from its current node's cell,
// a waiting one from its pending node's cell, or from its previous cell without one.
void Player::RepathTroops(u32 segment, s32 goalX, s32 goalY)
{
    for (Object3D* object : m_troops) {
        Troop* troop = dynamic_cast<Troop*>(object);
        if (!troop || troop->IsDying() || !troop->IsAlive() || troop->GetWaypointIndex() != s32(segment))
            continue;
        GridCell start;
        if (const PathNode* current = troop->GetCurrentNode())
            start = GridCell{ current->x, current->y };
        else if (troop->IsWaiting())
            start = troop->GetPendingNode() ? GridCell{ troop->GetPendingNode()->x, troop->GetPendingNode()->y }
                                            : troop->GetPreviousCell();
        else
            continue;
        // When the search finds nothing the troop is given a null path, which still takes it off
        // the old one.
        troop->SetPath(NewDetour(start.x, start.y, goalX, goalY));
    }
}

bool Player::OnSelectTree(Event* e)
{
    const PickData* data = dynamic_cast<const PickData*>(e ? e->GetData() : nullptr);
    s32 x = 0, y = 0;
    if (!data || !IsValidCommand(e, Events::SelectTree.Value(), data->playerId) || !PickedCell(data->x, data->y, &x, &y))
        return false;
    Graphics::ObjectSet::iterator first, last;
    // Trees are found through the renderer's objects by type, not through the grid cell as flags
    // are. The tree type has no colour added, so a player can select any tree.
    Graphics::Instance()->FindObjectsOfType(kObjectTree, &first, &last);
    for (; first != last; ++first)
        if (s32((*first)->GetCellX()) == x && s32((*first)->GetCellZ()) == y) {
            m_selectedX = x;
            m_selectedY = y;
            m_selectedTree = *first;
            m_selectedFlag = nullptr;
            return true;
        }
    ClearSelection();
    return false;
}

bool Player::OnPlaceTree(Event* e)
{
    const PickData* data = dynamic_cast<const PickData*>(e ? e->GetData() : nullptr);
    s32 x = 0, y = 0;
    if (!data || !IsValidCommand(e, Events::PlaceTree.Value(), data->playerId) || !PickedCell(data->x, data->y, &x, &y) ||
        World::Instance()->GetCells()[y][x].blocked || (x == m_selectedX && y == m_selectedY))
        return false;
    // Moving a tree costs nothing. Without a selected tree the command only clears the selection,
    // a selected flag included.
    if (m_selectedTree)
        m_selectedTree->PlaceOnCell(u32(x), u32(y));
    ClearSelection();
    return false;
}

bool Player::OnReduceLife(Event* e)
{
    // This event carries the player's id as its plain value, not in a payload, so IsValidCommand
    // is not used.
    if (e && e->GetType() == Events::ReduceLife.Value() && e->GetValue() == m_id)
        ReduceLife();
    return false;
}
