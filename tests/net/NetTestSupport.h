#pragma once
// A fresh event manager and turn manager per test, frames run as the application runs them, and a log of every
// game command that the event manager dispatches, stamped with the turn it ran on.

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/BuildTowerData.h"
#include "core/BuildWallData.h"
#include "core/BullyCommandData.h"
#include "core/PickData.h"
#include "core/SendTroopData.h"
#include "net/Network.h"
#include "net/TurnManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Plays host or client without a network thread; a host always counts as running one.
struct NetworkTestAccess
{
    static void Become(bool host, bool running)
    {
        Network* network = Network::Instance();
        network->m_isHost = host;
        network->m_running = running || host;
        network->m_state = network->m_running ? ThreadStartUpDone : ThreadIdle;
    }

    // The own key: the hash of the host name, or a joined client's player id.
    static u32 OwnKey() { return Network::Instance()->m_ownKey; }

    // Moves the module's fixed ports to a block of the test's own, so that parallel test runs do not meet.
    static void UsePorts(u16 hostPort)
    {
        Network* network = Network::Instance();
        network->m_hostPort = hostPort;
        network->m_firstClientPort = u16(hostPort + 1);
        network->m_lastClientPort = u16(hostPort + 4);
    }
};

namespace nettest {

constexpr float kUnlimited = INFINITY;

const EventType kCommandTypes[] = {
    Events::BuildTower, Events::BuildWall, Events::SendTroop, Events::CreateBully, Events::MoveBully,
    Events::SelectWYP,  Events::PlaceWYP,  Events::SelectTree, Events::PlaceTree,
};

inline Event* Troop(u32 player, s32 kind)
{
    SendTroopData* data = new SendTroopData;
    data->playerId = player;
    data->troopKind = kind;
    return new Event(Events::SendTroop, data, 0);
}

inline Event* Tower(u32 player, s32 x, s32 y, s32 kind)
{
    return new Event(Events::BuildTower, new BuildTowerData(player, x, y, kind), 0);
}

inline Event* Wall(s32 x0, s32 y0, s32 x1, s32 y1, u32 player)
{
    return new Event(Events::BuildWall, new BuildWallData(x0, y0, x1, y1, player, 25), 0);
}

inline Event* Bully(const EventType& type, u32 player, s32 x, s32 y)
{
    return new Event(type, new BullyCommandData(player, x, y, 29), 0);
}

inline Event* Pick(const EventType& type, float x, float y, u32 player)
{
    PickData* data = new PickData;
    data->x = x;
    data->y = y;
    data->playerId = player;
    return new Event(type, data, 0);
}

// The command's name and payload fields, as a player would read them.
inline std::string Describe(const Event& e)
{
    std::ostringstream out;
    const EventData* data = e.GetData();
    if (auto* p = dynamic_cast<const SendTroopData*>(data))
        out << "SendTroop " << p->playerId << ' ' << p->troopKind;
    else if (auto* p = dynamic_cast<const BuildTowerData*>(data))
        out << "BuildTower " << p->playerId << ' ' << p->x << ' ' << p->y << ' ' << p->towerKind;
    else if (auto* p = dynamic_cast<const BuildWallData*>(data))
        out << "BuildWall " << p->x0 << ' ' << p->y0 << ' ' << p->x1 << ' ' << p->y1 << ' ' << p->playerId << ' '
            << p->wallKind;
    else if (auto* p = dynamic_cast<const BullyCommandData*>(data))
        out << (e.GetType() == Events::CreateBully.Value() ? "CreateBully " : "MoveBully ") << p->playerId << ' ' << p->x
            << ' ' << p->y << ' ' << p->bullyKind;
    else if (auto* p = dynamic_cast<const PickData*>(data)) {
        const char* name = e.GetType() == Events::SelectWYP.Value()    ? "SelectWYP "
                           : e.GetType() == Events::PlaceWYP.Value()   ? "PlaceWYP "
                           : e.GetType() == Events::SelectTree.Value() ? "SelectTree "
                                                                       : "PlaceTree ";
        out.precision(9);
        out << name << p->playerId << ' ' << p->x << ' ' << p->y;
    } else
        out << "event " << e.GetType();
    return out.str();
}

// Calls a function for every event of the types it is registered for.
class ScriptedHandler : public IEventHandler
{
public:
    explicit ScriptedHandler(std::function<void(Event*)> script) : m_script(std::move(script)) {}
    bool HandleEvent(Event* e) override
    {
        m_script(e);
        return false;
    }

private:
    std::function<void(Event*)> m_script;
};

class TurnsTest : public testing::Test
{
protected:
    void SetUp() override { StartGame(); }

    void TearDown() override
    {
        delete TurnManager::Instance();
        delete EventManager::Instance();
        delete Network::Instance();
    }

    // Ends the game as the application does (handlers cleared, turn manager deleted) and starts the next.
    void NewGame()
    {
        delete TurnManager::Instance();
        StartGame();
    }

    // One frame: the event manager dispatches what is queued, then the turn manager updates.
    bool Frame(float dt = TurnManager::kTurnLength)
    {
        events->Tick(kUnlimited);
        return turns->Update(dt);
    }

    // Runs frames until the turn has run and its commands are dispatched.
    void RunUntilTurn(u32 turn)
    {
        for (int guard = 0; turns->GetCurrentTurn() < turn && guard < 100000; ++guard)
            Frame();
        events->Tick(kUnlimited);
    }

    EventManager* events = nullptr;
    TurnManager* turns = nullptr;
    std::vector<std::string> log;  // "turn command fields" per dispatched command
    int turnDoneCount = 0;         // "TurnDone" events dispatched

private:
    void StartGame()
    {
        events = EventManager::Instance();
        events->Clear();
        auto* logger = new ScriptedHandler([this](Event* e) {
            log.push_back(std::to_string(TurnManager::Instance()->GetCurrentTurn()) + ' ' + Describe(*e));
        });
        for (const EventType& type : kCommandTypes)
            events->RegisterHandler(type, logger);
        events->RegisterHandler(Events::TurnDone, new ScriptedHandler([this](Event*) { ++turnDoneCount; }));
        turns = TurnManager::Instance();
    }
};

}
