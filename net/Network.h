#pragma once
// The network module: a thread of its own that finds hosts, hosts a game for up to three clients or joins one,
// keeps the lobby's player list, starts the game on every machine together and carries the turn packets.
// The interface drives it with events in the event manager's network queue; the thread answers with events
// queued for the main thread. The thread never touches the turn manager: it posts each host turn and each
// client's commands as "NetworkTurn", which the main thread files.

#include "core/Event.h"
#include "core/Singleton.h"
#include "core/Timer.h"
#include "core/Types.h"
#include "net/DataStream.h"
#include "net/TurnPacket.h"
#include "win32/WinThread.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Events {
// The network thread hands a received turn or a client's commands to the main thread.
inline constexpr EventType NetworkTurn("NetworkTurn");
}

enum class NetworkMode : u32 {
    StartUp,
    Search,
    ServerLobby,
    ClientConnecting,
    ClientLobby,
    ServerStarting,
    GameRunning,
    Disconnect,
    Reset,
};

enum NetworkThreadState : u32 {
    ThreadIdle = 2,
    ThreadStarted = 4,
    ThreadStartUpDone = 8,
};

class Network : public Singleton<Network>
{
public:
    static constexpr u16 kHostPort = 8001;
    static constexpr u16 kFirstClientPort = 8002;
    static constexpr u16 kLastClientPort = 8005;
    // StopThread waits this long for the thread to end.
    static constexpr DWORD kStopTimeoutMs = 10000;

    // Makes the module as the host of a game or as a machine that joins one; no thread runs yet.
    explicit Network(bool host);

    // Stops a running thread, waiting for as long as it takes, then closes the socket and Winsock.
    ~Network() override;

    // Returns the module, constructing it as a non-host on first use; null when that allocation fails.
    static Network* Instance();

    // Registers the handler of "Multiplayer" and "NetworkTurn"; once per event manager and after every Clear.
    void RegisterHandlers();

    // Main thread: starts the thread on "Multiplayer" and files what the thread posts as "NetworkTurn".
    bool HandleEvent(Event* e);

    // Starts the network thread in start-up mode unless one runs; false when it cannot be made.
    bool StartThread();

    // Switches the thread to the disconnect mode and waits up to kStopTimeoutMs for it to end; false on timeout,
    // when the thread goes on and keeps its handle.
    bool StopThread();

    // True once the running thread has done its start-up.
    bool IsStarted() const { return m_state == ThreadStartUpDone && m_running; }

    // True while a network thread runs; a running machine that is not the host is a client.
    bool IsRunning() const;

    // True while this machine hosts a running network game.
    bool IsServer() const { return m_isHost && IsRunning(); }

private:
    friend struct NetworkTestAccess;

    // One client of the host, or the host on a client.
    struct Connection
    {
        std::unique_ptr<DataStream> stream;
        float silence = 0.0f;        // seconds since the peer was last heard
        float sinceHeartbeat = 0.0f; // seconds since the last keep-alive went to it
        float sinceRenumber = 0.0f;
        u32 leaverId = 0;            // while a new id is due: the player whose leave caused it
        u32 oldId = 0;               // and the id the client still goes by
        u32 resendAwaited = 0;       // host: the last number the client asked to be sent again
        bool renumbering = false;
        bool lagging = false;        // silent long enough that the turn clock waits for it
        bool dropped = false;        // left or went silent; removed after the receive pass
        bool sawPacket = false;
    };
    typedef std::map<u32, Connection> ConnectionMap;

    static DWORD WINAPI ThreadProc(LPVOID module);
    void ThreadLoop();
    void FreeNetworkQueue();
    void PumpOutgoingEvents();
    void HandleControlEvent(Event* e);
    void SendGameEvent(Event* e, u32 turn);
    void SendChat(const char* line);
    void FileCommand(Event* e, u32 turn);
    void CloseHostTurn(u32 turn);

    void RunMode(float dt);
    void ModeStartUp();
    void ModeSearch(float dt);
    void ModeServerLobby(float dt);
    void ModeClientConnecting();
    void ModeClientLobby(float dt);
    void ModeServerStarting(float dt);
    void ModeGameRunning(float dt);
    void ModeDisconnect();
    void ModeReset();

    bool InitWinsock();
    bool OpenSocket(u16 first, u16 last);
    bool MakeListeningStream();

    bool ReceiveDatagram(Packet& p, SocketAddress& from);
    Connection* FindSender(const Packet& p, const SocketAddress& from);
    void HandleJoinOrDiscovery(const Packet& p, const SocketAddress& from);
    bool AnswerRepeatedJoin(const Packet& p, const SocketAddress& from);
    void HandleHostListOrId(Connection& host, const Packet& p);
    void HandleBegin(Connection& host, const Packet& p);
    void ReceiveNumbered(Connection& c, Packet& p);
    bool IsWellFormed(const Packet& p) const;
    bool CatchUpTurns(Connection& c, const Packet& p);
    bool HasWhatItAskedFor(const Connection& c, const Packet& p) const;
    void ProcessPacket(Connection& c, const Packet& p);
    void ProcessChat(Connection& c, const Packet& p);
    void ProcessTurnPacket(Connection& c, const Packet& p);
    void PostTurn(const TurnRecord& record, u32 senderId);
    void ProcessLeave(Connection& c);

    void KeepConnectionsAlive(float dt);
    void RemoveDroppedConnections();
    void RemoveLobbyLeaver(u32 id);
    void SendPlayerList(u32 type);
    void RenumberPlayers(u32 leaverId);
    void RepeatRenumbering(float dt);
    void SendTurnPackets();
    void ClearConnections();

    void FileClientCommands(const NetworkTurnData& commands);
    void FileHeldTurns();

    u32 HostPlayerCount() const { return u32(m_connections.size()) + 1; }
    bool IsHost() const { return m_isHost; }

    // Fixed by the protocol; tests move them to ports of their own.
    u16 m_hostPort = kHostPort;
    u16 m_firstClientPort = kFirstClientPort;
    u16 m_lastClientPort = kLastClientPort;

    // Network thread only.
    Timer m_loopClock;
    float m_lastLoopTime = 0.0f;
    std::unique_ptr<DataStream> m_ownStream;
    ConnectionMap m_connections;
    UdpSocket m_socket;
    std::string m_hostName;
    u32 m_ownKey = 0;
    bool m_winsockStarted = false;
    std::vector<std::string> m_joinedNames;
    std::vector<ServerEntry> m_servers;
    ServerEntry m_selectedServer;
    u32 m_nextPlayerId = kFirstClientId;
    float m_loopTimer = 0.0f;
    float m_joinTimer = 0.0f;
    float m_beginTimer = 0.0f;
    TurnRecord m_pendingRecord;                 // a client's commands since the last send
    std::map<u32, TurnRecord> m_openRecords;    // the host's records by turn, not yet closed
    std::deque<TurnRecord> m_closedRecords;
    std::deque<TurnRecord> m_history;           // newest first
    u32 m_lastTurn = 0;
    Packet m_packet;

    // Main thread only: host turns that do not fit the turn window yet.
    std::deque<NetworkTurnData> m_heldTurns;
    bool m_retryQueued = false;

    // Shared by both threads.
    std::atomic<bool> m_isHost;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_stopRequested { false };
    std::atomic<u32> m_state { ThreadIdle };
    std::atomic<NetworkMode> m_mode { NetworkMode::StartUp };
    HANDLE m_thread = nullptr;
};
