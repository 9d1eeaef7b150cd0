#pragma once
// A game without a window for the player and unit tests: the tuning values, a terrain of the map's size
// without a mesh, a renderer whose models are not loaded making the game's units, a 64-cell map with Red and
// Blue routes, the routes built, and a display that records what the players show.

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ProcessManager.h"
#include "core/ResourceArchive.h"
#include "game/BidiPathfinder.h"
#include "core/BuildTowerData.h"
#include "game/Bully.h"
#include "scene/ObjectType.h"
#include "game/Pathfinder.h"
#include "game/Player.h"
#include "game/PlayerDisplay.h"
#include "core/SendTroopData.h"
#include "game/UnitGraphicsLink.h"
#include "game/Unit.h"
#include "game/Values.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "net/TurnManager.h"
#include "scene/Graphics.h"
#include "scene/GraphicsLink.h"
#include "scene/GraphicsWorldScene.h"
#include "scene/Terrain.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/GameWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Records the heads-up lines, the floating messages and the shown sprites.
class RecordingDisplay : public PlayerDisplay
{
public:
    struct Line { int x, y; std::string text; };

    int AddLine(int x, int y, float, float, float, float) override
    {
        lines.push_back({ x, y, "" });
        return int(lines.size()) - 1;
    }
    void SetLine(int index, const std::string& text) override
    {
        if (index >= 0)
            lines[size_t(index)].text = text;
    }
    void MoveLine(int index, int x, int y) override
    {
        if (index >= 0) {
            lines[size_t(index)].x = x;
            lines[size_t(index)].y = y;
        }
    }
    void AddFloatingText(const std::string& text, int, int, int, float) override { floating.push_back(text); }
    int BackBufferWidth() override { return width; }
    void ShowSprite(const std::string& name, bool visible) override { sprites[name] = visible; }

    // True when a line shows exactly the text.
    bool Shows(const std::string& text) const
    {
        for (const Line& line : lines)
            if (line.text == text)
                return true;
        return false;
    }

    std::vector<Line> lines;
    std::vector<std::string> floating;
    std::map<std::string, bool> sprites;
    int width = 1024;
};

// The tuning values of the shipped defaults.
inline const char* const kTestValues =
    "Red Lives: 20;\r\nBlue Lives: 20;\r\nGreen Lives: 20;\r\nYellow Lives: 20;\r\n"
    "Red Money: 50;\r\nBlue Money: 50;\r\nGreen Money: 50;\r\nYellow Money: 50;\r\n"
    "Red Income: 10;\r\nBlue Income: 10;\r\nGreen Income: 10;\r\nYellow Income: 10;\r\n"
    "Red Money Time: 10;\r\nBlue Money Time: 10;\r\nGreen Money Time: 10;\r\nYellow Money Time: 10;\r\n"
    "1st Grader Speed: 4.5;\r\n2nd Grader Speed: 7.5;\r\n3rd Grader Speed: 6;\r\nBully Speed: 7.5;\r\n";

// Red walks from near its base (61, 61) to the Blue base's gate side, Blue the other way.
inline const char* const kTestRoutes = "R\r\n56,56\r\n30,30\r\n6,6\r\nB\r\n6,6\r\n30,30\r\n56,56\r\nG\r\nY\r\n";

constexpr u32 kTestSide = 64;

class PlayerFixture : public ::testing::Test
{
protected:
    void SetUp() override { StartGame({}, kTestRoutes, ""); }

    void TearDown() override { EndGame(); }

    // Loads the values (the defaults, then extra, whose names are new), the map rows and routes, and the routes.
    void StartGame(const std::vector<std::string>& rows, const std::string& routes, const std::string& extraValues)
    {
        display = RecordingDisplay();
        const std::string values = extraValues + kTestValues;
        Values::Instance()->LoadText(reinterpret_cast<const u8*>(values.data()), values.size());
        SetUpGameScene(kTestSide, &m_scene, &m_link);
        PlayerDisplay::Set(&display);
        ASSERT_TRUE(LoadTestMap(kTestSide, rows, routes));
        WaypointManager::Instance()->Build();
    }

    // Ends the game; a turn manager that runs goes first, writing its recording, if any.
    void EndGame()
    {
        if (TurnManager::Exists())
            delete TurnManager::Instance();
        players.clear();
        delete EventManager::Instance();
        delete ProcessManager::Instance();
        DeleteGameWorld();
        delete Values::Instance();
        delete ResourceArchive::Instance();
        PlayerDisplay::Set(nullptr);
    }

    // Ends the game and starts another with the extra values and map rows.
    void Restart(const std::string& extraValues, const std::vector<std::string>& rows = {})
    {
        EndGame();
        StartGame(rows, kTestRoutes, extraValues);
    }

    // Makes a player of the class and registers its handlers.
    template <class T>
    T* AddPlayer(u32 id)
    {
        T* player = new T(id, false);
        player->RegisterHandlers();
        players.emplace_back(player);
        return player;
    }

    // The game's unit of the type for owner on cell (x, y), made by the factory; null when it is not a T.
    template <class T = Unit>
    static T* Place(int type, u32 owner, s32 x, s32 y)
    {
        const Terrain* terrain = Terrain::Instance();
        const float wx = terrain->CellCenter(x), wz = terrain->FlippedCellCenter(y);
        Object3D* object = nullptr;
        Graphics::Instance()->CreateObject(wx, terrain->GetObjectHeight(wx, wz, type), wz, type, false, &object,
                                           owner);
        return dynamic_cast<T*>(object);
    }

    // A map with castles in the two base centres and routes that pass close by both bases; few lives, given
    // as extra values, make a short game.
    void StartCastleGame(const std::string& extraValues)
    {
        std::vector<std::string> rows(62, "");
        rows[2] = "008";
        rows[61] = std::string(61, '0') + "8";
        StartGame(rows, "R\r\n56,56\r\n30,30\r\n12,12\r\n6,6\r\nB\r\n6,6\r\n30,30\r\n50,50\r\n56,56\r\nG\r\nY\r\n",
                  extraValues);
    }

    // The commands of Red's (5000) scripted human on the turn: a troop every 30 turns, and a tower every 200
    // turns by its base along the other side's route of the castle game.
    static std::vector<Event*> ScriptedHumanCommands(u32 turn)
    {
        std::vector<Event*> commands;
        if (turn % 30 == 0) {
            SendTroopData* troop = new SendTroopData;
            troop->playerId = kRedPlayerId;
            troop->troopKind = turn % 90 == 0 ? kObjectSecondGrader : kObjectFirstGrader;
            commands.push_back(new Event(Events::SendTroop, troop, 0));
        }
        static const s32 kTowerCells[][2] = { { 52, 48 }, { 48, 52 }, { 54, 50 }, { 50, 54 }, { 46, 46 } };
        if (turn % 200 == 100) {
            const s32* cell = kTowerCells[(turn / 200) % 5];
            commands.push_back(new Event(Events::BuildTower,
                                         new BuildTowerData(kRedPlayerId, cell[0], cell[1], kObjectAttackTower), 0));
        }
        return commands;
    }

    // A map whose row 50 is a corridor between two full rows of cones, which Red's one segment walks west
    // from (56, 50) to (30, 50).
    void StartCorridor(const std::string& extraValues = "")
    {
        EndGame();
        std::vector<std::string> rows(52, "");
        rows[49] = rows[51] = std::string(kTestSide, '1');
        StartGame(rows, "R\r\n50,56\r\n50,30\r\nB\r\n6,6\r\n10,10\r\nG\r\nY\r\n", extraValues);
    }

    // Dispatches a command now, as a turn would, and frees it.
    static void Send(EventType type, EventData* data, u32 value = 0) { Send(new Event(type, data, value)); }

    static void Send(Event* e)
    {
        EventManager::Instance()->Trigger(e);
        Event::Free(e);
    }

    // Dispatches everything queued so far (the computer player's commands, lives taken).
    static void DispatchQueued() { EventManager::Instance()->Tick(1.0e9f); }

    static Cell& CellAt(s32 x, s32 y) { return World::Instance()->GetCells()[size_t(y)][size_t(x)]; }

    // The number of objects of the type in the render set.
    static size_t CountOfType(int type)
    {
        Graphics::ObjectSet::iterator first, last;
        Graphics::Instance()->FindObjectsOfType(type, &first, &last);
        return size_t(std::distance(first, last));
    }

    RecordingDisplay display;
    std::vector<std::unique_ptr<Player>> players;

private:
    GraphicsWorldScene m_scene;
    UnitGraphicsLink m_link;
};
