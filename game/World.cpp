#include "game/World.h"

#include "core/ErrorLog.h"
#include "core/ResourceArchive.h"
#include "game/ObjectType.h"
#include "game/WorldScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Lines of the world's message table ("world.txt").
enum MapError
{
    kErrorNoMapForSize = 0,
    kErrorMapMissing = 1,
    kErrorPointOutside = 2,
    kErrorNoRoute = 3,
    kErrorRouteTooLong = 4,
};

// The routes are found at load, in one frame: these bounds keep that short. A real map has a dozen points per
// colour and routes about twice the side long; a map beyond either bound is refused.
u32 MaxRoutePoints(u32 side)
{
    return side;
}
u64 MaxRouteLength(u32 side)
{
    return 4ull * side;
}

// The cells walked from point to point, counted along the columns and the rows.
u64 RouteLength(const std::vector<MapPoint>& points)
{
    u64 length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += u64(std::abs(s64(points[i].x) - points[i - 1].x)) + u64(std::abs(s64(points[i].y) - points[i - 1].y));
    return length;
}

// Each team's base is the square of this radius around its centre, (2, 2) and (N - 3, N - 3).
const int kBaseRadius = 2;
const int kBaseInset = 2;

}

const char* World::MapFileName(u32 side)
{
    switch (side) {
    case 64: return "map64.vnh";
    case 128: return "map128.vnh";
    case 256: return "map256.vnh";
    default: return nullptr;
    }
}

bool World::LoadMap(u32 colourCount)
{
    m_rows.clear();
    m_width = m_height = 0;
    m_loadError.clear();
    const u32 side = WorldScene::Get()->CellsPerSide();
    const char* name = MapFileName(side);
    if (!name)
        return Fail(kErrorNoMapForSize, "no map for a terrain of " + std::to_string(side) + " cells per side");
    MapFile map;
    if (!ReadMapFile(name, side, map) || !CheckMap(map, side, colourCount))
        return false;
    m_width = m_height = side;
    BuildCells(map.GetCodes());
    m_mapPoints = map.GetPoints();
    return true;
}

bool World::ReadMapFile(const char* name, u32 side, MapFile& map)
{
    u32 size = 0;
    const u8* data = ResourceArchive::Instance()->GetFile(name, &size);
    if (!data)
        return Fail(kErrorMapMissing, std::string("map file ") + name + " is missing");
    // The archive buffer has no terminator and holds leftovers of larger entries: parse exactly the entry.
    const std::vector<u8> bytes(data, data + size);
    map.Parse(bytes.data(), bytes.size(), side);
    return true;
}

// The routes, the players and the bully index the grid with the route points, so every point must lie inside it,
// and every colour in the game needs the point where its troops appear.
bool World::CheckMap(const MapFile& map, u32 side, u32 colourCount)
{
    static const char* const kColourNames[4] = { "Red", "Blue", "Green", "Yellow" };
    for (u32 colour = 0; colour < 4; ++colour) {
        const std::vector<MapPoint>& points = map.GetPoints()[colour];
        if (colour < colourCount && points.empty())
            return Fail(kErrorNoRoute, std::string("the map has no route points for ") + kColourNames[colour]);
        for (const MapPoint& p : points)
            if (p.x < 0 || p.y < 0 || u32(p.x) >= side || u32(p.y) >= side)
                return Fail(kErrorPointOutside, std::string(kColourNames[colour]) + " route point (" + std::to_string(p.x) + ", " +
                            std::to_string(p.y) + ") lies outside the " + std::to_string(side) + " cell grid");
        if (points.size() > MaxRoutePoints(side))
            return Fail(kErrorRouteTooLong, std::string(kColourNames[colour]) + " has " + std::to_string(points.size()) +
                        " route points, more than the " + std::to_string(MaxRoutePoints(side)) + " a map may have");
        if (RouteLength(points) > MaxRouteLength(side))
            return Fail(kErrorRouteTooLong, std::string(kColourNames[colour]) + "'s route runs " +
                        std::to_string(RouteLength(points)) + " cells, more than the " +
                        std::to_string(MaxRouteLength(side)) + " a map may have");
    }
    return true;
}

// The log is made only for a failure, so that a game whose map loads never needs the world's message table.
bool World::Fail(int code, const std::string& error)
{
    m_loadError = error;
    fprintf(stderr, "World::LoadMap: %s\n", error.c_str());
    ErrorLog log("world");
    log.SetFunction("LoadMap");
    log.Log(code, true);
    return false;
}

void World::BuildCells(const MapFile::CodeTable& codes)
{
    m_rows.clear();
    m_rows.resize(m_height);
    for (u32 y = 0; y < m_height; ++y) {
        std::vector<Cell>& row = m_rows[y];
        row.reserve(m_width);
        for (u32 x = 0; x < m_width; ++x) {
            Cell cell;
            cell.row = y;
            cell.column = x;
            cell.mapCode = y < codes.size() && x < codes[y].size() ? codes[y][x] : 0;
            CreateMapObject(cell);
            row.push_back(std::move(cell));
        }
    }

    SetBlockedSquare(kBaseInset, kBaseInset, kBaseRadius, 1);
    OpenGate(3, 2);
    OpenGate(4, 2);
    OpenGate(2, 3);
    OpenGate(2, 4);

    const int n = int(m_height);
    SetBlockedSquare(n - 1 - kBaseInset, n - 1 - kBaseInset, kBaseRadius, 1);
    OpenGate(n - 4, n - 3);
    OpenGate(n - 5, n - 3);
    OpenGate(n - 3, n - 4);
    OpenGate(n - 3, n - 5);
}

// The map's fixed obstacles block their cells even when the renderer makes no object for them, so that every
// machine walks the same grid.
void World::CreateMapObject(Cell& cell)
{
    const int type = MapCodeToObjectType(cell.mapCode);
    switch (type) {
    case kObjectBox: case kObjectCastle: case kObjectTree: case kObjectBall: case kObjectCone: case kObjectHelmet:
        break;
    default:
        return;
    }
    if (Object3D* object = WorldScene::Get()->CreateMapObject(cell.column, cell.row, type))
        cell.objects.push_back(object);
    cell.blocked = 1;
}

void World::OpenGate(int x, int y)
{
    if (x < 0 || y < 0 || u32(y) >= m_rows.size() || u32(x) >= m_rows[y].size())
        return;
    m_rows[y][x].blocked = 0;
    m_rows[y][x].noBuild = 1;
}

void World::SetBlockedSquare(int x, int y, int r, u8 value)
{
    if (r < 0)
        return;
    const s64 rowCount = s64(m_rows.size());
    for (s64 row = std::max<s64>(s64(y) - r, 0); row <= s64(y) + r && row < rowCount; ++row) {
        std::vector<Cell>& cells = m_rows[row];
        for (s64 column = std::max<s64>(s64(x) - r, 0); column <= s64(x) + r && column < s64(cells.size()); ++column)
            cells[column].blocked = value;
    }
}

void World::AddObjectToCell(u32 x, u32 y, Object3D* object)
{
    if (y < m_rows.size() && x < m_rows[y].size())
        m_rows[y][x].objects.push_back(object);
}

void World::RemoveObjectFromCell(u32 x, u32 y, Object3D* object)
{
    if (y >= m_rows.size() || x >= m_rows[y].size())
        return;
    std::vector<Object3D*>& objects = m_rows[y][x].objects;
    const auto found = std::find(objects.begin(), objects.end(), object);
    if (found != objects.end())
        objects.erase(found);
}

void World::MarkCell(u32 x, u32 y, u32 op)
{
    if (y >= m_rows.size() || x >= m_rows[y].size())
        return;
    Cell& cell = m_rows[y][x];
    if (op < 4)
        cell.marks |= 1u << op;
    else if (op == kMarkOpHighlight)
        cell.marks |= kMarkHighlight;
    else if (op == kMarkOpUnhighlight)
        cell.marks &= ~kMarkHighlight;
    else if (op == kMarkOpReleaseRoute) {
        const u32 routes = cell.marks & kMarkRoutes;
        cell.marks &= ~(routes & (~routes + 1));   // the lowest set route bit
    } else if (op == kMarkOpClear)
        cell.marks &= ~(kMarkRoutes | kMarkHighlight);
    PaintCell(cell);
}

void World::RepaintCells()
{
    for (const std::vector<Cell>& row : m_rows)
        for (const Cell& cell : row)
            PaintCell(cell);
}

void World::ClearMarks()
{
    for (std::vector<Cell>& row : m_rows)
        for (Cell& cell : row) {
            cell.marks &= ~(kMarkRoutes | kMarkHighlight);
            PaintCell(cell);
        }
}

void World::PaintCell(const Cell& cell)
{
    WorldScene::Get()->PaintCell(cell.column, cell.row, CellMarkColour(cell.marks));
}
