#pragma once
// One peer on the machine's single UDP socket: its address, the connection's player id, the peer's name and
// the network game's link id; with the two exchanges that come before a connection: discovery and joining.

#include "core/Types.h"
#include "net/Packet.h"
#include "net/UdpSocket.h"

#include <string>
#include <vector>

// The link id a client sends when it joins a host typed by address and does not know the host's id yet.
const u32 NoLinkId = 0x600DF00D;
const u32 kHostPlayerId = 5000;
const u32 kFirstClientId = 5001;
const u32 kLastClientId = 5003;
const size_t kMaxClients = 3;

enum LinkState : u32 {
    LinkJoined = 1,
    LinkNotJoined = 3,
};

// One host found by discovery or typed by the user.
struct ServerEntry {
    std::string name;
    u32 linkId = 0;
    SocketAddress address;

    // True when name, link id and address are all equal.
    bool operator==(const ServerEntry& other) const;

    // Empty name, link id 0, AF_INET, port 0, address 0.
    void Reset();
};

// Matches the server entries of one link id.
struct LinkIdEquals {
    u32 linkId;

    // True when the entry's link id is the one looked for.
    bool operator()(const ServerEntry& entry) const { return entry.linkId == linkId; }
};

class Link
{
public:
    // Not joined, empty address and packet, player id 0, no name, link id 0; the socket is shared, not owned.
    explicit Link(UdpSocket* socket);

    virtual ~Link() = default;

    // Sends the first position bytes of p to the peer; false when the send failed or no socket is open.
    bool Send(const Packet* p);

    // Receives one datagram into p (cleared first); a link that is not joined takes the sender as its peer,
    // a joined one keeps its peer. The sender goes to from when given. False when nothing was received.
    bool Receive(Packet* p, SocketAddress* from = nullptr);

    // Takes the machine's host name as the name and its hash as the link id; false when there is none.
    bool InitFromHostName();

    // The peer's name on the host, the own host name on a client.
    const std::string& GetName() const { return m_name; }

    // The client's player id at either end of the connection.
    u32 GetPlayerId() const { return m_playerId; }

    // Changes the client's player id (after a lobby leave renumbers the clients).
    void SetPlayerId(u32 id) { m_playerId = id; }

    // The network game's link id: the hash of the host's host name.
    u32 GetLinkId() const { return m_linkId; }

    // The word in the link-id place of this connection's packets: once joined, the secret that the host drew
    // for this client and sent in its join reply, known only to the two ends; before, the game's link id,
    // which discovery hands to anyone.
    u32 GetConnectionId() const { return IsJoined() ? m_secret : m_linkId; }

    // The address of the other end.
    const SocketAddress& GetPeer() const { return m_peer; }

    // Sets the address of the other end.
    void SetPeer(const SocketAddress& peer) { m_peer = peer; }

    // True once a join succeeded at this end.
    bool IsJoined() const { return m_state == LinkJoined; }

    // Marks the link not joined again.
    void MarkRejected() { m_state = LinkNotJoined; }

    // The Winsock number of the socket's last failure; 0 without a socket.
    int GetLastError() const;

    // One discovery attempt: broadcasts a request to the port and reads the answers waiting; appends each
    // host not yet listed. True when one was appended.
    bool BroadcastForServers(UdpSocket* socket, std::vector<ServerEntry>& servers, u16 port);

    // The host's answer to a record received on its listening link: a discovery request is answered with the
    // host's name and link id (false); a well-formed join with a fresh name, while fewer than three are
    // joined, is answered with newPlayerId and a freshly drawn secret, and makes this link that client's
    // connection (true).
    bool BroadcastForClients(const Packet* p, u32 newPlayerId, const std::vector<std::string>& joinedNames);

    // On a joined connection of the host: answers again a join request that repeats this client's name from
    // this client's address, because the first answer was lost. True when it answered.
    bool AnswerRepeatedJoin(const Packet* p, const SocketAddress& from);

    // One join attempt: sends a request to the host and reads the datagrams waiting until the host's
    // acceptance, which sets the link id, the own player id and the connection's secret (true).
    bool ConnectToAServer(const ServerEntry& host);

protected:
    // True when the last failed call's cause was only that the socket would block.
    bool WouldBlock() const;

    // Reads a well-formed record {type, sequence = type, count 1} of at least 144 bytes from p.
    static bool ReadRecord(const Packet* p, u32 type, ConnectionRecord& record);

    u32 m_state = LinkNotJoined;
    SocketAddress m_peer;
    UdpSocket* m_socket;
    Packet m_packet;
    u32 m_playerId = 0;
    std::string m_name;
    u32 m_linkId = 0;
    u32 m_secret = 0;

private:
    bool SendRecord(const ConnectionRecord& record);
    bool SendJoinReply(u32 playerId, const char* clientName, u32 secret);
    // The last datagram received is the host's acceptance of this link's join.
    bool IsJoinReply(const ServerEntry& host, const SocketAddress& sender, ConnectionRecord& reply) const;
};
