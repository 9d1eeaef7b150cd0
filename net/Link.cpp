#include "net/Link.h"

#include "core/Event.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

const int kHostNameBufferSize = 256;
// A searcher reads at most this many answers per attempt, so a flood cannot hold the network thread.
const int kMaxAnswersPerAttempt = 16;

// The machine's host name, or false.
bool OwnHostName(std::string& name)
{
    char buffer[kHostNameBufferSize] = {};
    if (gethostname(buffer, kHostNameBufferSize) == SOCKET_ERROR)
        return false;
    name = buffer;
    return true;
}

// The sequence word repeats the type, which ReadRecord demands of every record; the caller fills
// in link id and player id afterwards.
ConnectionRecord MakeRecord(u32 type, const char* text)
{
    ConnectionRecord record;
    record.header.type = type;
    record.header.sequence = type;
    record.header.count = 1;
    record.SetText(text);
    return record;
}

// Accepts 5001 to 5003, so a reply that offers the host's own 5000 is refused.
bool IsClientId(u32 id)
{
    return id >= kFirstClientId && id <= kLastClientId;
}

// A connection's secret, from the system's random source: whoever forges a client's address cannot guess it.
// Never a value that a packet stamped before the join carries.
u32 DrawSecret(u32 linkId)
{
    std::random_device source;
    u32 secret = 0;
    while (secret == 0 || secret == NoLinkId || secret == linkId)
        secret = u32(source());
    return secret;
}

}

bool ServerEntry::operator==(const ServerEntry& other) const
{
    return name == other.name && linkId == other.linkId && address == other.address;
}

void ServerEntry::Reset()
{
    name.clear();
    linkId = 0;
    address.Reset();
}

Link::Link(UdpSocket* socket) : m_socket(socket)
{
}

bool Link::Send(const Packet* p)
{
    if (!m_socket || !m_socket->IsValid())
        return false;
    return m_socket->SendTo(&m_peer, p) != SOCKET_ERROR;
}

bool Link::Receive(Packet* p, SocketAddress* from)
{
    if (!m_socket || !m_socket->IsValid())
        return false;
    // Received into a local first, so a failed receive leaves both the peer and from as they were.
    SocketAddress sender;
    if (m_socket->RecvFrom(p, &sender) == SOCKET_ERROR)
        return false;
    if (!IsJoined())
        m_peer = sender;
    if (from)
        *from = sender;
    return true;
}

bool Link::InitFromHostName()
{
    if (!OwnHostName(m_name))
        return false;
    // Network hashes the same name for its own key, which is how its player lists come to carry
    // this link id.
    m_linkId = HashEventName(m_name.c_str());
    return true;
}

int Link::GetLastError() const
{
    return m_socket ? m_socket->GetLastError() : 0;
}

bool Link::WouldBlock() const
{
    // Reads the socket's latest error, so it must be asked directly after the failed call.
    return m_socket && m_socket->IsValid() && m_socket->GetLastError() == WSAEWOULDBLOCK;
}

bool Link::ReadRecord(const Packet* p, u32 type, ConnectionRecord& record)
{
    // The size is checked first because header and text are then read at fixed offsets.
    if (p->GetSize() < kConnectionRecordSize)
        return false;
    record.header = p->GetHeader();
    if (record.header.type != type || record.header.sequence != type || record.header.count != 1)
        return false;
    memcpy(record.text, p->GetDataAt(kHeaderSize), ConnectionRecord::kTextSize);
    // Text from the network may lack its terminator; later string reads rely on this one.
    record.text[ConnectionRecord::kTextSize - 1] = '\0';
    return true;
}

bool Link::SendRecord(const ConnectionRecord& record)
{
    m_packet.Clear();
    m_packet.Write(&record, 1);
    // A datagram lost only because the socket would block counts as sent, since the asking side
    // repeats its request anyway.
    return Send(&m_packet) || WouldBlock();
}

bool Link::BroadcastForServers(UdpSocket* socket, std::vector<ServerEntry>& servers, u16 port)
{
    if (!socket)
        return false;
    ConnectionRecord request = MakeRecord(PacketDiscovery, m_name.c_str());
    m_packet.Clear();
    m_packet.Write(&request, 1);
    if (socket->Broadcast(&m_packet, port) == SOCKET_ERROR && socket->GetLastError() != WSAEWOULDBLOCK)
        return false;

    bool found = false;
    for (int i = 0; i < kMaxAnswersPerAttempt; ++i) {
        SocketAddress sender;
        if (socket->RecvFrom(&m_packet, &sender) == SOCKET_ERROR)
            break;
        ConnectionRecord answer;
        // A request has the same type as an answer; only the host's player id, 5000, marks an
        // answer.
        if (!ReadRecord(&m_packet, PacketDiscovery, answer) || answer.header.playerId != kHostPlayerId)
            continue;
        m_peer = sender;
        ServerEntry entry;
        entry.name = answer.text;
        entry.linkId = answer.header.linkId;
        entry.address = sender;
        if (std::find(servers.begin(), servers.end(), entry) == servers.end()) {
            servers.push_back(entry);
            found = true;
        }
    }
    return found;
}

// The reply keeps the game's link id in its link-id word, so that a client can tell the host it asked; the
// secret goes in the value word, which a join reply does not otherwise use.
bool Link::SendJoinReply(u32 playerId, const char* clientName, u32 secret)
{
    ConnectionRecord reply = MakeRecord(PacketJoin, clientName);
    reply.header.linkId = m_linkId;
    reply.header.turn = playerId;
    reply.header.value = secret;
    reply.header.playerId = kHostPlayerId;
    return SendRecord(reply);
}

bool Link::BroadcastForClients(const Packet* p, u32 newPlayerId, const std::vector<std::string>& joinedNames)
{
    ConnectionRecord record;
    if (ReadRecord(p, PacketDiscovery, record)) {
        ConnectionRecord answer = MakeRecord(PacketDiscovery, m_name.c_str());
        answer.header.linkId = m_linkId;
        answer.header.playerId = kHostPlayerId;
        SendRecord(answer);
        return false;
    }
    if (!ReadRecord(p, PacketJoin, record) || record.text[0] == '\0')
        return false;
    if (record.header.linkId != m_linkId && record.header.linkId != NoLinkId)
        return false;
    if (joinedNames.size() >= kMaxClients)
        return false;
    if (std::find(joinedNames.begin(), joinedNames.end(), std::string(record.text)) != joinedNames.end())
        return false;
    // The name changes only once the answer is out, so a failed send leaves the listening link as it was.
    const u32 secret = DrawSecret(m_linkId);
    if (!SendJoinReply(newPlayerId, record.text, secret))
        return false;
    m_secret = secret;
    m_name = record.text;
    m_state = LinkJoined;
    m_playerId = newPlayerId;
    return true;
}

bool Link::AnswerRepeatedJoin(const Packet* p, const SocketAddress& from)
{
    ConnectionRecord record;
    if (!IsJoined() || !(from == m_peer) || !ReadRecord(p, PacketJoin, record) || m_name != record.text)
        return false;
    if (record.header.linkId != m_linkId && record.header.linkId != NoLinkId)
        return false;
    return SendJoinReply(m_playerId, record.text, m_secret);
}

bool Link::IsJoinReply(const ServerEntry& host, const SocketAddress& sender, ConnectionRecord& reply) const
{
    if (!(sender == host.address) || !ReadRecord(&m_packet, PacketJoin, reply))
        return false;
    if (reply.header.playerId != kHostPlayerId || !IsClientId(reply.header.turn))
        return false;
    return m_linkId == NoLinkId || reply.header.linkId == m_linkId;
}

bool Link::ConnectToAServer(const ServerEntry& host)
{
    m_linkId = host.linkId;
    std::string ownName;
    if (!OwnHostName(ownName))
        return false;
    m_peer = host.address;
    ConnectionRecord request = MakeRecord(PacketJoin, ownName.c_str());
    request.header.linkId = m_linkId;
    if (!SendRecord(request))
        return false;

    // Whatever came before the answer goes: a host that took the join and lost its answer already sends the
    // player list and the begin, and a backlog of those would keep a later answer from being read.
    ConnectionRecord reply;
    bool answered = false;
    for (SocketAddress sender; !answered && Receive(&m_packet, &sender);)
        answered = IsJoinReply(host, sender, reply);
    // Only the host asked may answer; anything else leaves the peer on that host.
    m_peer = host.address;
    if (!answered)
        return false;
    m_linkId = reply.header.linkId;
    m_secret = reply.header.value;
    m_playerId = reply.header.turn;
    m_state = LinkJoined;
    m_name = ownName;
    return true;
}
