#pragma once
// The world grid: one Cell per terrain cell, the fixed map objects and the four colours' route points.

#include "core/Singleton.h"
#include "core/Types.h"
#include "game/Cell.h"
#include "game/MapFile.h"

#include <string>
#include <vector>

// Operations of World::MarkCell besides 0 to 3, which set the route bit of that colour.
constexpr u32 kMarkOpHighlight = 4;
constexpr u32 kMarkOpUnhighlight = 5;
constexpr u32 kMarkOpReleaseRoute = 6;  // clears the lowest route bit, whichever colour set it
constexpr u32 kMarkOpClear = 7;

class World : public Singleton<World>
{
public:
    typedef std::vector<std::vector<Cell>> Rows;   // rows[y][x]

    // Reads the map of the terrain's size from the archive and builds the grid. A missing or broken map (a route
    // point outside the grid, no points for one of the first colourCount colours, more points or a longer route
    // for a colour than the routes can be found for within a frame) is reported and not used: the grid stays
    // empty, width and height 0, and the answer is false.
    bool LoadMap(u32 colourCount);

    // Builds the grid of the current width and height from the codes (0 where the table has none), makes the
    // map objects and blocks the two bases, leaving their gates open but not buildable.
    void BuildCells(const MapFile::CodeTable& codes);

    // Sets the blocked byte of every cell in the square of radius r around (x, y) that lies inside the grid.
    void SetBlockedSquare(int x, int y, int r, u8 value);

    // Appends the object to the objects of cell (x, y); nothing outside the grid.
    void AddObjectToCell(u32 x, u32 y, Object3D* object);

    // Removes the object's first entry from the objects of cell (x, y); nothing when it is not there.
    void RemoveObjectFromCell(u32 x, u32 y, Object3D* object);

    // Changes the marks of cell (x, y) by op (0 to 3 set that colour's route bit, the kMarkOp* constants) and repaints it;
    // nothing outside the grid.
    void MarkCell(u32 x, u32 y, u32 op);

    // Paints every cell with the colour of its marks, rows outer, columns inner.
    void RepaintCells();

    // Clears the route and highlight bits of every cell and paints each.
    void ClearMarks();

    // Returns the grid by reference.
    Rows& GetCells() { return m_rows; }

    // Returns the route points of Red, Blue, Green and Yellow.
    const MapFile::PointLists& GetMapPoints() const { return m_mapPoints; }

    // Returns the route points of one colour (0 to 3) for changing: a moved waypoint flag moves its point.
    std::vector<MapPoint>& GetRoutePoints(u32 colour) { return m_mapPoints[colour]; }

    // Returns the cells per row.
    u32 GetWidth() const { return m_width; }

    // Returns the number of rows.
    u32 GetHeight() const { return m_height; }

    // Returns what made the last LoadMap fail; empty after a success.
    const std::string& GetLoadError() const { return m_loadError; }

    // Returns the archive name of the map for a terrain of side cells per side; null when there is none.
    static const char* MapFileName(u32 side);

private:
    bool ReadMapFile(const char* name, u32 side, MapFile& map);
    bool CheckMap(const MapFile& map, u32 side, u32 colourCount);
    void CreateMapObject(Cell& cell);
    void OpenGate(int x, int y);
    void PaintCell(const Cell& cell);
    bool Fail(int code, const std::string& error);

    u32 m_width = 0, m_height = 0;
    Rows m_rows;
    MapFile::PointLists m_mapPoints;
    std::string m_loadError;
};
