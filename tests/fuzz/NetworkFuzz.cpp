// Fuzzes the receiving side of the network module, host and client, in each mode that reads datagrams: the
// lobby packets (discovery, join and its reply, player lists, new ids, begin), chat, leave, control and turn
// packets. A fresh module per input sits on a loopback socket of its own; the input's datagrams come from two
// loopback sockets of the fuzzer that play the other machines. After each one the module's thread runs one
// loop, and the main thread dispatches what it posted, files the turns and commands with the turn manager and
// runs the turns that are due.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/EventManager.h"
#include "net/TurnManager.h"
#include "net/Network.h"
#include "tests/fuzz/DatagramScript.h"

namespace {

const u32 kLoopback = 0x0100007F;   // 127.0.0.1 in network byte order
const int kPortTries = 200;

// The two peers' sockets and the block of three ports (module, peer A, peer B) this process owns.
struct LoopbackPeers
{
    u16 ownPort = 0;
    UdpSocket peers[2];

    LoopbackPeers()
    {
        for (int attempt = 0; attempt < kPortTries && !ownPort; ++attempt) {
            const u16 base = u16(20000 + (getpid() * 3 + attempt * 7) % 40000);
            UdpSocket probe;
            if (probe.Create(SOCK_DGRAM) && probe.Bind(base) && Open(0, base + 1) && Open(1, base + 2))
                ownPort = base;
            else
                for (UdpSocket& peer : peers)
                    peer.Close();
        }
        if (!ownPort) {
            fprintf(stderr, "no free loopback ports\n");
            abort();
        }
    }

    bool Open(int i, int port)
    {
        return port < 65536 && peers[i].Create(SOCK_DGRAM) && peers[i].SetNonBlocking() && peers[i].Bind(u16(port));
    }

    SocketAddress Address(int i) const { return SocketAddress(kLoopback, u16(ownPort + 1 + i)); }

    // Reads and forgets whatever the module sent to the peers.
    void Drain()
    {
        Packet p;
        for (UdpSocket& peer : peers)
            while (peer.RecvFrom(&p, nullptr) >= 0) {
            }
    }
};

}  // namespace

// Builds the module as one machine at one moment of a network game, with the fuzzer's peers as the others.
struct NetworkTestAccess
{
    static Network* MakeScene(NetScene scene, LoopbackPeers& peers)
    {
        const bool host = scene == NetScene::HostLobby || scene == NetScene::HostStarting || scene == NetScene::HostGame;
        Network* n = new Network(host);
        Network::s_instance = n;
        n->RegisterHandlers();
        n->m_hostPort = u16(peers.ownPort + 1);
        n->m_firstClientPort = n->m_lastClientPort = peers.ownPort;
        n->m_running = true;
        n->m_state = ThreadStartUpDone;
        if (!n->InitWinsock() || !n->OpenSocket(peers.ownPort, peers.ownPort) || !n->MakeListeningStream())
            return n;
        n->m_hostName = n->m_ownStream->GetName();
        n->m_ownKey = HashEventName(n->m_hostName.c_str());
        switch (scene) {
        case NetScene::HostLobby:
            Join(*n, kFirstClientId, peers.Address(0));
            n->m_mode = NetworkMode::ServerLobby;
            break;
        case NetScene::HostStarting:
            Join(*n, kFirstClientId, peers.Address(0));
            Join(*n, kFirstClientId + 1, peers.Address(1));
            n->m_mode = NetworkMode::ServerStarting;
            break;
        case NetScene::HostGame:
            Join(*n, kFirstClientId, peers.Address(0));
            Join(*n, kFirstClientId + 1, peers.Address(1));
            n->m_ownStream.reset();
            n->m_mode = NetworkMode::GameRunning;
            break;
        case NetScene::ClientSearching:
            n->m_loopTimer = 0.5f;
            n->m_mode = NetworkMode::Search;
            break;
        case NetScene::ClientConnecting:
            n->m_selectedServer.name = n->m_hostName;
            n->m_selectedServer.linkId = n->m_ownKey;
            n->m_selectedServer.address = peers.Address(0);
            n->m_mode = NetworkMode::ClientConnecting;
            break;
        case NetScene::ClientLobby:
        case NetScene::ClientGame:
            Join(*n, kFirstClientId, peers.Address(0));
            n->m_ownStream.reset();
            n->m_ownKey = kFirstClientId;
            n->m_mode = scene == NetScene::ClientLobby ? NetworkMode::ClientLobby : NetworkMode::GameRunning;
            break;
        case NetScene::Count:
            break;
        }
        return n;
    }

    // One loop of the network thread, without its sleep.
    static void RunOneLoop(Network& n, float dt)
    {
        n.PumpOutgoingEvents();
        n.RunMode(dt);
    }

private:
    // A joined connection with the client's id whose other end is the peer; the link id is the host's.
    static void Join(Network& n, u32 id, const SocketAddress& peer)
    {
        Network::Connection c;
        c.stream.reset(new DataStream(&n.m_socket));
        c.stream->InitFromHostName();
        c.stream->SetPlayerId(id);
        c.stream->SetPeer(peer);
        n.m_joinedNames.push_back("peer" + std::to_string(id));
        n.m_connections.emplace(id, std::move(c));
        n.m_nextPlayerId = id + 1;
    }
};

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A searching machine broadcasts: keep it on loopback.
    setenv("VNH_BROADCAST_ADDR", "127.255.255.255", 1);
    // The peers' sockets outlive every module, so Winsock stays started for them.
    WSADATA winsock;
    WSAStartup(MAKEWORD(2, 0), &winsock);
    return 0;
}

namespace {

// What a frame of the main thread does with the network's news: dispatch, then the turn manager's update.
void RunFrame(float dt)
{
    EventManager* events = EventManager::Instance();
    events->Tick(INFINITY);
    TurnManager::Instance()->Update(dt);
    events->Tick(INFINITY);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    static LoopbackPeers peers;
    const DatagramScript script = DatagramScript::Read(data, size);
    Network* n = NetworkTestAccess::MakeScene(script.scene, peers);
    TurnManager::Instance();
    const SocketAddress own(kLoopback, peers.ownPort);
    for (const ScriptDatagram& d : script.datagrams) {
        Packet p;
        memcpy(p.GetDataAt(0), d.bytes.data(), d.bytes.size());
        p.SetPosition(u32(d.bytes.size()));
        peers.peers[d.fromSecondPeer].SendTo(&own, &p);
        const float dt = d.ticks * DatagramScript::kTickSeconds;
        NetworkTestAccess::RunOneLoop(*n, dt);
        RunFrame(dt);
        peers.Drain();
    }
    delete TurnManager::Instance();
    delete n;
    delete EventManager::Instance();
    peers.Drain();
    return 0;
}
