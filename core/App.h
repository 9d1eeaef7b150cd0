#pragma once
// The application object: creates the game's modules, loads a game in thirteen steps over thirteen frames,
// advances it every frame, pauses it, and deletes the per-game modules when the game ends.

#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"

class Player;
class PlayerConsole;
class UIGraphicsLink;
class UIPlayerDisplay;

// The local player's id before the interface or the network assigns one: the single-player human.
const int kFirstPlayerId = 5000;

// The last loading step; the call after it reports the game loaded.
const int kLastLoadStep = 12;

class App : public Singleton<App>
{
public:
    // Opens the archive (a missing one is reported and ends the program) and creates the lasting modules.
    App();

    // Ends any game, then deletes the modules that outlive a game.
    ~App() override;

    // Runs the loading step *step and advances the counter, returning false; true once every step has run, or
    // as soon as a step has failed (see GetLoadError).
    bool LoadStep(int* step);

    // What stopped the game from loading, for the player; empty while loading goes well.
    const std::wstring& GetLoadError() const { return m_loadError; }

    // The per-frame game update: input, camera, listener, and unless paused physics, processes and turns.
    void Update(float elapsedSeconds);

    // Stops and resumes physics, processes and turns; input and the camera keep going.
    void Pause();
    void Unpause();

    // Ends the current game: players, handlers and per-game modules go; the lasting modules listen again.
    void Shutdown();

    // Device loss and reset for the modules that hold device objects.
    void OnLostDevice();
    void OnResetDevice();

    // The local player's id (5000 to 5003).
    int GetLocalPlayerId() const { return m_localPlayerId; }
    void SetLocalPlayerId(int id);

    // Places every player's heads-up lines for the current screen layout.
    void PlacePlayerHudTexts();

    // Lobby joins and leaves.
    void IncPlayerCount() { ++m_playerCount; }
    void DecPlayerCount() { --m_playerCount; }

    bool m_paused = false;
    Player* m_localPlayer = nullptr;
    int m_playerCount = 1;   // 1: a single-player game against the computer
    int m_localPlayerId = kFirstPlayerId;
    int m_pauseTextIndex = 0;
    std::vector<Player*> m_players;   // index = id - 5000; owned

private:
    std::unique_ptr<PlayerConsole> m_console;   // the "~" console's view of m_players
    std::unique_ptr<UIGraphicsLink> m_graphicsLink;   // what the renderer asks of the game and interface
    std::unique_ptr<UIPlayerDisplay> m_playerDisplay;   // where the players show their lines and icons
    std::wstring m_loadError;

    void RunLoadStep(int step);
    void AddHudTexts();
    void AddPlayer(Player* player);
    void CreatePlayers();
    void AddHumanPlayers();
    void StartScene();
    void DeletePlayers();
    void DeleteGameModules();
};
