#pragma once
// The network module. This machine plays alone: no network thread runs, so to the turn manager it is
// neither the host nor a client of a network game.

#include "core/Singleton.h"

#include <atomic>

class Network : public Singleton<Network>
{
public:
    // Makes the module as the host of a game or as a machine that joins one; no thread runs yet.
    explicit Network(bool host);

    // Returns the module, constructing it as a non-host on first use; null when that allocation fails.
    static Network* Instance();

    // Registers the module's event handlers again after the event manager dropped them all.
    void RegisterHandlers();

    // True while a network thread runs; a running machine that is not the host is a client.
    bool IsRunning() const;

    // True when this machine hosts the game.
    bool IsServer() const;

private:
    friend struct NetworkTestAccess; // lets tests play host or client without a thread

    bool m_isHost;
    std::atomic<bool> m_running { false };
};
