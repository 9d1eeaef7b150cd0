#include "core/App.h"

#include "audio/Audio.h"
#include "core/Callback.h"
#include "core/ErrorLog.h"
#include "core/EventManager.h"
#include "core/ProcessManager.h"
#include "core/ResourceArchive.h"
#include "game/AI.h"
#include "game/BidiPathfinder.h"
#include "game/Pathfinder.h"
#include "game/Values.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "net/Network.h"
#include "net/TurnManager.h"

static const char* const kArchiveName = "vnh.dll";
static const char* const kDefaultValuesFile = "defaultvalues.vnv";

// A single-player game has two colours on the map: the human's and the computer's.
static const int kSinglePlayerColours = 2;

// Deletes a module that exists. Going through the getter would first build a module that a game never made,
// only to delete it, and some constructors reach the archive or the log file.
template <class T>
static void DeleteModule()
{
    if (T::Exists())
        delete T::Instance();
}

App::App()
{
    if (!ResourceArchive::Instance()->Open(kArchiveName)) {
        NotFound(kArchiveName);
        return;
    }
    EventManager::Instance();
    Network::Instance()->RegisterHandlers();
    TurnManager::Instance();
    Values::Instance()->Init(kDefaultValuesFile);
    Audio::Instance()->Init();
}

App::~App()
{
    Shutdown();
    DeleteModule<TurnManager>();
    DeleteModule<Values>();
    DeleteModule<Audio>();
    DeleteModule<Network>();
    DeleteModule<EventManager>();
    DeleteModule<ResourceArchive>();
}

bool App::LoadStep(int* step)
{
    if (*step > kLastLoadStep)
        return true;
    switch (*step) {
    case 0:
        ProcessManager::Instance();
        TurnManager::Instance();
        break;
    case 4:
        Pathfinder::Instance();
        BidiPathfinder::Instance();
        AI::Instance();
        break;
    case 5:
        World::Instance()->LoadMap(m_playerCount > 1 ? m_playerCount : kSinglePlayerColours);
        break;
    case 6:
        WaypointManager::Instance()->Build();
        break;
    case kLastLoadStep:
        g_gameLoaded = true;
        break;
    default:
        break;
    }
    ++*step;
    return false;
}

void App::Update(float elapsedSeconds)
{
    if (m_paused)
        return;
    ProcessManager::Instance()->UpdateProcesses(elapsedSeconds);
    TurnManager::Instance()->Update(elapsedSeconds);
}

void App::Pause()
{
    m_paused = true;
}

void App::Unpause()
{
    m_paused = false;
}

void App::Shutdown()
{
    DeletePlayers();
    if (EventManager::Exists())
        EventManager::Instance()->Clear();
    g_gameLoaded = false;
    if (Audio::Exists()) {
        Audio::Instance()->StopMusic();
        Audio::Instance()->RegisterHandlers();
    }
    if (Network::Exists())
        Network::Instance()->RegisterHandlers();
    DeleteGameModules();
    // The interface queues "RecordGame" and "ReplayGame" before the next game's first loading step:
    // the next turn manager must be there to hear them.
    if (EventManager::Exists())
        TurnManager::Instance();
}

void App::DeletePlayers()
{
    m_players.clear();
    m_playerCount = 0;
    m_localPlayer = nullptr;
}

void App::DeleteGameModules()
{
    DeleteModule<WaypointManager>();
    DeleteModule<Pathfinder>();
    DeleteModule<BidiPathfinder>();
    DeleteModule<AI>();
    DeleteModule<World>();
    DeleteModule<ProcessManager>();
    DeleteModule<TurnManager>();
}

void App::OnLostDevice()
{
}

void App::OnResetDevice()
{
}

void App::SetLocalPlayerId(int id)
{
    m_localPlayerId = id;
}
