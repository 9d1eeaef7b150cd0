#pragma once
// One whole single-player game without a window: the game's archive, tuning values and map, the real world,
// players, units, computer player and turn manager, advanced frame by frame as the application advances them
// at 60 frames a second. Modules are singletons, so one game exists at a time.

#include "core/Types.h"
#include "game/UnitGraphicsLink.h"
#include "scene/GraphicsWorldScene.h"

#include <memory>
#include <string>
#include <vector>

class Event;
class Player;
class ScriptedHuman;

class HeadlessGame
{
public:
    // The rendered frame the game is advanced by: a turn runs every third frame, as on a 60 Hz display.
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    struct Result
    {
        u32 winner = 0;       // the player id left standing; 0 when the game reached its time limit
        u32 endTurn = 0;
        float endMinutes = 0; // game time, frames x kFrameSeconds
        s32 humanLives = 0, computerLives = 0;
        s64 troopSpend = 0, towerSpend = 0, wallSpend = 0; // the human's
    };

    // Opens the archive, loads the values (the archive's "defaultvalues.vnv", or valuesText when given), the
    // map of the terrain's size and its routes; the human is Red and the computer Blue, seeded with seed.
    HeadlessGame(const std::string& archivePath, const std::string& valuesText, u32 seed);
    ~HeadlessGame();

    // Plays until a player has no lives left or maxMinutes of game time have passed; the human acts after
    // every turn.
    Result Play(ScriptedHuman& human, float maxMinutes);

    // A command of the human, issued as its keys and clicks issue it.
    static void Issue(Event* e);

    Player& Human() { return *m_players[0]; }

private:
    bool Frame();
    bool OnPlayerDied(Event* e);
    bool BeforeWall(Event* e);
    bool AfterWall(Event* e);

    GraphicsWorldScene m_scene;
    UnitGraphicsLink m_link;
    std::vector<std::unique_ptr<Player>> m_players;
    u32 m_loser = 0;
    s64 m_moneyBeforeWall = 0;
    s64 m_wallSpend = 0;
};
