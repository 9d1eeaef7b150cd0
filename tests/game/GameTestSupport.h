#pragma once
// Test stand-ins for the game's module tests: a scene that records what the world asks of it, an archive built
// from in-memory entries, and grids written as text.

#include "core/ResourceArchive.h"
#include "game/World.h"
#include "game/WorldScene.h"
#include "tests/core/ZipBytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Records painted colours and the objects made; objects are tokens that are never dereferenced.
class FakeScene : public WorldScene
{
public:
    struct Made { u32 x, y; int type; Object3D* object; };

    explicit FakeScene(u32 side) : m_side(side) { WorldScene::Set(this); }
    ~FakeScene() override { WorldScene::Set(nullptr); }

    u32 CellsPerSide() override { return m_side; }
    void PaintCell(u32 x, u32 y, u32 colour) override
    {
        painted[{ x, y }] = colour;
        ++paintCount;
    }
    Object3D* CreateMapObject(u32 x, u32 y, int type) override { return Make(mapObjects, x, y, type); }
    Object3D* CreateFlag(u32 x, u32 y, int type) override { return Make(flags, x, y, type); }
    void DeleteFlag(Object3D* flag) override
    {
        for (auto it = flags.begin(); it != flags.end(); ++it)
            if (it->object == flag) {
                flags.erase(it);
                return;
            }
        ADD_FAILURE() << "deleted a flag that is not alive";
    }

    // The colour last painted on (x, y), or none when it was never painted.
    u32 ColourAt(u32 x, u32 y) const
    {
        const auto found = painted.find({ x, y });
        return found == painted.end() ? 0xDEAD : found->second;
    }

    std::vector<Made> mapObjects;
    std::vector<Made> flags;   // the flags alive
    std::map<std::pair<u32, u32>, u32> painted;
    int paintCount = 0;

private:
    Object3D* Make(std::vector<Made>& list, u32 x, u32 y, int type)
    {
        m_tokens.push_back(std::make_unique<char>());
        Object3D* object = reinterpret_cast<Object3D*>(m_tokens.back().get());
        list.push_back({ x, y, type, object });
        return object;
    }

    u32 m_side;
    std::vector<std::unique_ptr<char>> m_tokens;
};

// Writes an archive of the entries, with the world's message table, to a file of the test process's own and
// opens it as the game's archive (which reads the file again for every entry).
inline bool OpenTestArchive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    ZipBytes zip;
    zip.Add("world.txt", "No map for this terrain\nMap file missing\nRoute point outside the grid\n"
                         "No route points for a colour\nRoute too long for a map\n", false);
    for (const auto& entry : entries)
        zip.Add(entry.first, entry.second, entry.second.size() > 64);
    const std::string path = std::string(VNH_BUILD_DIR) + "/game-test-" + std::to_string(getpid()) + ".zip";
    WriteBytes(path, zip.Finish());
    return ResourceArchive::Instance()->Open(path.c_str());
}

// A map text of side rows of '0' with the given rows replaced, then the route sections.
inline std::string MapText(u32 side, const std::map<u32, std::string>& rows, const std::string& sections)
{
    std::string text;
    for (u32 y = 0; y < side; ++y) {
        const auto found = rows.find(y);
        text += (found != rows.end() ? found->second : std::string(side, '0')) + "\r\n";
    }
    return text + "W\r\n" + sections;
}

// Loads a map of side cells per side whose rows are given as text ('1' a cone, '0' free, shorter rows padded
// with free cells), with the route sections that follow the grid; true when the world took it.
inline bool LoadTestMap(u32 side, const std::vector<std::string>& rows, const std::string& sections = "")
{
    std::map<u32, std::string> grid;
    for (u32 y = 0; y < rows.size(); ++y)
        grid[y] = rows[y] + std::string(side > rows[y].size() ? side - rows[y].size() : 0, '0');
    const char* name = World::MapFileName(side);
    return OpenTestArchive({ { name, MapText(side, grid, sections) } }) && World::Instance()->LoadMap(0);
}
