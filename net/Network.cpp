/*
 * Runs a multiplayer session over one UDP socket on a thread of its own, from the search for hosts
 * through the lobby to the exchange of turns. The main thread enters through HandleEvent, which
 * starts the thread and files received turns with the turn manager. The thread loops in
 * ThreadLoop: it empties the event manager's network queue, then runs one step of the current
 * mode. Outgoing commands gather in turn records that SendTurnPackets sends. An incoming numbered
 * packet passes FindSender, IsWellFormed and ReceiveNumbered before ProcessPacket acts on it, and
 * results go back to the game through PostNotice.
 */
#include "net/Network.h"

#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "net/ConnectionEventData.h"
#include "net/TextEventData.h"
#include "net/TurnManager.h"
#include "win32/WinTime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// These are compared with sums of the dt from ThreadLoop. The timers for searching, joining and
// beginning are preloaded with their interval, so the first attempt goes out on the first pass and
// not one interval later.
const float kSearchInterval = 0.5f;
const float kJoinInterval = 0.2f;
const float kBeginInterval = 0.1f;
// A client closes its record of commands this often and sends it when it holds any.
const float kClientSendInterval = 0.1f;
// While nothing has been heard from a renumbered client under its new id, the host repeats the id
// this often.
const float kRenumberInterval = 0.2f;
// Both ends send a keep-alive this often, so that silence means a peer has gone.
const float kHeartbeatInterval = 0.5f;
// A client silent this long holds the host's turn clock; one silent for kSilenceLimit is dropped.
const float kLagDelay = 1.0f;
// Must stay above kLagDelay, so that a game pauses before it loses a player: a silent client stops
// the turn clock after 1 second and is dropped after 5.
const float kSilenceLimit = 5.0f;
// The host and three clients, ids 5000 to 5003; a player list or begin that names more is ignored.
const u32 kMaxPlayers = 4;
// Leaves one byte for the terminating zero.
const size_t kMaxTextLength = TextEventData::kTextSize - 1;

// Callers give data up here and must not touch it afterwards. Without an event manager the event
// is freed at once. Both threads use this: the network thread for its reports, the main thread to
// queue a retry in FileHeldTurns.
void PostNotice(const EventType& type, EventData* data, u32 value)
{
    Event* e = new Event(type, data, value);
    if (!e) {
        delete data;
        return;
    }
    if (EventManager::Exists())
        EventManager::Instance()->QueueEvent(e);
    else
        Event::Free(e);
}

// Decides which queued events steer the thread's mode. A control event left out of this list would
// go to SendGameEvent and be filed as a player's command.
bool IsControlEvent(u32 type)
{
    return type == Events::HostGame.Value() || type == Events::JoinGame.Value() ||
           type == Events::BeginGame.Value() || type == Events::CancelNetwork.Value() ||
           type == Events::ConnectToIP.Value();
}

// These types go through the stream's ValidatePacket, which sorts them by sequence. Joins,
// discovery, player lists, player ids and begins are handled by the mode functions directly.
bool IsNumberedType(u32 type)
{
    return type == PacketDisconnect || type == PacketChat || type == PacketTurnEvents || type == PacketControl;
}

// Sends a whole connection record even for a short line, because IsWellFormed at the other end
// wants the full record size and a count of 1.
Packet ChatPacket(const char* text)
{
    ConnectionRecord record;
    record.header.type = PacketChat;
    record.header.count = 1;
    record.SetText(text);
    Packet p;
    p.Write(&record, 1);
    return p;
}

}

Network::Network(bool host) : m_isHost(host)
{
}

Network::~Network()
{
    // The thread works on this module's members: the module may only go once the thread has ended.
    while (!StopThread())
        fprintf(stderr, "network thread has not ended after %u ms; waiting on\n", unsigned(kStopTimeoutMs));
    // The connections' streams were built on m_socket, so they go before it, and Winsock goes
    // last. After ModeReset has run, m_winsockStarted is false and WSACleanup is not called twice.
    ClearConnections();
    m_socket.Close();
    if (m_winsockStarted)
        WSACleanup();
}

// Creates the module on first use, as a client; HostGame turns it into a host later. Returns null
// when the allocation fails.
Network* Network::Instance()
{
    if (!s_instance)
        s_instance = new (std::nothrow) Network(false);
    return s_instance;
}

// Needs the event manager to exist already; called earlier, it registers nothing and the module
// stays deaf to both events.
void Network::RegisterHandlers()
{
    if (!EventManager::Exists())
        return;
    IEventHandler* handler = new EventHandler<Network>(this, &Network::HandleEvent);
    EventManager::Instance()->RegisterHandler(Events::Multiplayer, handler);
    EventManager::Instance()->RegisterHandler(Events::NetworkTurn, handler);
}

// Already false while the thread does its last cleanup, because m_running drops before the state
// becomes ThreadIdle. The state is read once so that both comparisons see the same value.
bool Network::IsRunning() const
{
    const u32 state = m_state;
    return (state == ThreadStarted || state == ThreadStartUpDone) && m_running;
}

// ---- main thread -------------------------------------------------------------------------------------------

bool Network::HandleEvent(Event* e)
{
    if (e->GetType() == Events::Multiplayer.Value()) {
        if (!IsRunning())
            StartThread();
        return false;
    }
    // One event type carries three messages: no data is the retry queued by FileHeldTurns, turn 0
    // is a client's commands arriving at the host, and a higher number is a host turn arriving at
    // a client.
    NetworkTurnData* turn = dynamic_cast<NetworkTurnData*>(e->GetData());
    if (!turn) {
        m_retryQueued = false;
        FileHeldTurns();
    } else if (turn->turn == 0) {
        FileClientCommands(*turn);
    } else {
        // Goes behind the turns already waiting, even if it could be filed at once, so that turns
        // are filed in the order they arrived.
        m_heldTurns.push_back(std::move(*turn));
        FileHeldTurns();
    }
    return false;
}

void Network::FileClientCommands(const NetworkTurnData& commands)
{
    TurnManager* turns = TurnManager::Instance();
    if (!turns)
        return;
    // Filed as the host's own commands are, with the record still open, so that every machine runs them on
    // the same turn.
    for (const ReplayRecord& record : commands.commands)
        turns->QueueLocalEvent(record.MakeEvent());
}

// Files waiting turns from the front until one lies too far ahead. If the delay were 2 and the
// window 8, then at current turn 10 turn 16 would be filed (18 <= 18) and turn 17 would wait.
// Without a turn manager the turns stay held until the next NetworkTurn event.
void Network::FileHeldTurns()
{
    TurnManager* turns = TurnManager::Instance();
    if (!turns)
        return;
    // A turn that would lie beyond the turn window waits, in order, until enough turns have run.
    while (!m_heldTurns.empty() &&
           m_heldTurns.front().turn + turns->GetTurnDelay() <= turns->GetCurrentTurn() + TurnManager::kTurnWindow) {
        const NetworkTurnData& held = m_heldTurns.front();
        std::vector<Event*> commands;
        for (const ReplayRecord& record : held.commands)
            if (Event* e = record.MakeEvent())
                commands.push_back(e);
        // A turn with no commands is filed too, since the turn number itself matters to the turn
        // manager.
        turns->FileHostTurn(held.turn, commands);
        m_heldTurns.pop_front();
    }
    // The flag keeps a single retry event in the queue. Without it each arriving turn would add
    // one more event that queues itself again for as long as turns are held.
    if (!m_heldTurns.empty() && !m_retryQueued) {
        m_retryQueued = true;
        PostNotice(Events::NetworkTurn, nullptr, 0);
    }
}

bool Network::StartThread()
{
    // A thread that ended by itself, after a failed start or a cancel, leaves its handle here. It
    // gets up to kStopTimeoutMs to finish its cleanup before the handle is closed.
    if (m_thread) {
        WaitForSingleObject(m_thread, kStopTimeoutMs);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    // Events left from before this start must not reach the new thread: an old CancelNetwork would
    // send it to Disconnect on its first pass.
    FreeNetworkQueue();
    // The flags are set before CreateThread because ThreadLoop tests m_running at once. It also
    // makes IsRunning true straight away, so that a second Multiplayer event does not start a
    // second thread.
    m_stopRequested = false;
    m_mode = NetworkMode::StartUp;
    m_running = true;
    m_state = ThreadStarted;
    m_thread = CreateThread(nullptr, 0, &Network::ThreadProc, this, 0, nullptr);
    if (!m_thread) {
        m_running = false;
        m_state = ThreadIdle;
        return false;
    }
    return true;
}

// True when no thread is left. False means it did not end within kStopTimeoutMs; the stop request
// stands, and the call can be repeated.
bool Network::StopThread()
{
    if (!m_thread)
        return true;
    // The thread is asked, not killed: ThreadLoop answers by going through Disconnect and Reset,
    // so the peers are told before the socket closes.
    m_stopRequested = true;
    // A thread still running keeps its handle, so that the caller can wait for it again.
    if (WaitForSingleObject(m_thread, kStopTimeoutMs) != WAIT_OBJECT_0)
        return false;
    CloseHandle(m_thread);
    m_thread = nullptr;
    m_state = ThreadIdle;
    return true;
}

// ---- the network thread ------------------------------------------------------------------------------------

DWORD WINAPI Network::ThreadProc(LPVOID module)
{
    static_cast<Network*>(module)->ThreadLoop();
    return 0;
}

void Network::ThreadLoop()
{
    // Makes the first dt close to zero, whatever the clock shows when the thread starts.
    m_lastLoopTime = m_loopClock.GetTime();
    while (m_running) {
        const float now = m_loopClock.GetTime();
        const float dt = now - m_lastLoopTime;
        m_lastLoopTime = now;
        // Disconnect and Reset are left alone because they are the way out. Forcing Disconnect
        // again would overwrite the Reset that ModeDisconnect has just set, on each pass, and the
        // loop would never end.
        if (m_stopRequested && m_mode != NetworkMode::Disconnect && m_mode != NetworkMode::Reset)
            m_mode = NetworkMode::Disconnect;
        // Comes before RunMode, so that a host, join or cancel event takes effect in the same
        // pass.
        PumpOutgoingEvents();
        RunMode(dt);
        // The socket does not block, so without this pause the loop would keep a processor core
        // busy.
        Sleep(1);
    }
    // A start-up or hosting failure ends the loop without the reset mode: release everything here too.
    ModeReset();
    // Events queued after the last pump have no reader any more and are freed here.
    FreeNetworkQueue();
    m_state = ThreadIdle;
}

void Network::FreeNetworkQueue()
{
    if (!EventManager::Exists())
        return;
    NetworkEvent entry;
    while (EventManager::Instance()->GetNetworkQueue().PopFront(entry))
        Event::Free(entry.event);
}

void Network::PumpOutgoingEvents()
{
    if (!EventManager::Exists())
        return;
    // Everything in the queue is the thread's own: the host's turn manager hands over copies of its commands.
    NetworkEvent entry;
    while (EventManager::Instance()->GetNetworkQueue().PopFront(entry)) {
        if (IsControlEvent(entry.event->GetType()))
            HandleControlEvent(entry.event);
        else
            SendGameEvent(entry.event, entry.turn);
        // The handlers only borrow the event; whatever they keep, such as a packed command or a
        // chat line, they must copy before this point.
        Event::Free(entry.event);
    }
}

void Network::HandleControlEvent(Event* e)
{
    const u32 type = e->GetType();
    // Apart from CancelNetwork, which works in any mode, an event that arrives in a mode it does
    // not belong to is dropped without a notice.
    const NetworkMode mode = m_mode;
    if (type == Events::CancelNetwork.Value()) {
        m_mode = NetworkMode::Disconnect;
    } else if (type == Events::HostGame.Value() && mode == NetworkMode::Search) {
        m_isHost = true;
        // The search ran on a port from the client range. A host must sit on m_hostPort, where
        // clients send their discovery, so the range passed below is that one port. A failure ends
        // the thread's loop, and its final reset releases everything.
        m_socket.Close();
        if (!OpenSocket(m_hostPort, m_hostPort)) {
            m_isHost = false;
            m_running = false;
            return;
        }
        PostNotice(Events::NewNetworkConnection, new ConnectionEventData(kHostPlayerId, 0, m_hostName.c_str()), 0);
        m_mode = NetworkMode::ServerLobby;
    } else if (type == Events::JoinGame.Value() && mode == NetworkMode::Search) {
        // The event's value is the link id that ModeSearch posted with ServerFound. An id that is
        // not in the list leaves the search running.
        for (const ServerEntry& server : m_servers)
            if (LinkIdEquals { e->GetValue() }(server)) {
                m_selectedServer = server;
                m_joinTimer = kJoinInterval;
                m_mode = NetworkMode::ClientConnecting;
            }
    } else if (type == Events::ConnectToIP.Value() && mode == NetworkMode::Search) {
        const TextEventData* typed = dynamic_cast<const TextEventData*>(e->GetData());
        const u32 address = typed ? inet_addr(typed->text) : INADDR_NONE;
        if (address == INADDR_NONE)
            return;
        m_selectedServer.name = m_hostName;
        m_selectedServer.linkId = NoLinkId;
        m_selectedServer.address = SocketAddress(address, m_hostPort);
        m_joinTimer = kJoinInterval;
        m_mode = NetworkMode::ClientConnecting;
    } else if (type == Events::BeginGame.Value() && mode == NetworkMode::ServerLobby && !m_connections.empty()) {
        m_beginTimer = kBeginInterval;
        m_mode = NetworkMode::ServerStarting;
    }
}

void Network::SendGameEvent(Event* e, u32 turn)
{
    const u32 type = e->GetType();
    if (type == Events::ChatText.Value()) {
        if (const TextEventData* line = dynamic_cast<const TextEventData*>(e->GetData()))
            SendChat(line->text);
    } else if (type == Events::TurnDone.Value()) {
        // A client's own TurnDone is dropped, because its turns are numbered and closed by the
        // host.
        if (IsHost())
            CloseHostTurn(turn);
    } else {
        FileCommand(e, turn);
    }
}

void Network::SendChat(const char* line)
{
    std::string text = m_hostName + ": " + line;
    // The name and the line share one text buffer, so a long line is cut after the name is put in
    // front.
    text.resize(WholeCharacterLength(text.c_str(), kMaxTextLength));
    // The sender sees the line from here, since the host's relay in ProcessChat leaves the sender
    // out.
    PostNotice(Events::ChatText, new TextEventData(text.c_str()), 0);
    for (auto& [id, c] : m_connections) {
        Packet chat = ChatPacket(text.c_str());
        c.stream->SendReliablePacket(&chat);
    }
}

void Network::FileCommand(Event* e, u32 turn)
{
    EventItem item;
    if (!EventItem::Pack(*e, item))
        return;
    // A client does not choose a turn for its commands. They gather here until ModeGameRunning
    // closes the record, and the host files them on a turn of its own.
    if (!IsHost()) {
        m_pendingRecord.events.push_back(item);
        return;
    }
    // The turn manager tags each copy with the turn it runs on; it travels in the record of the turn it was
    // filed in. A copy for a record already sent can only go with the next one.
    u32 recordTurn = turn > TurnManager::kTurnDelay ? turn - TurnManager::kTurnDelay : 0;
    // For example, with m_lastTurn at 7 a copy that works out at record 6 goes into record 8. At
    // the start, where the subtraction gives 0, it goes into record 1.
    if (recordTurn <= m_lastTurn)
        recordTurn = m_lastTurn + 1;
    m_openRecords[recordTurn].events.push_back(item);
}

// A turn closes once: a second record of it would read, on every client, as a turn already run, and the clients
// would then wait for ever for the turn after it.
void Network::CloseHostTurn(u32 turn)
{
    if (turn <= m_lastTurn)
        return;
    // Stays empty when nothing was filed for the turn. The empty record is sent all the same,
    // because the clients need each turn number to go on.
    TurnRecord record;
    auto open = m_openRecords.find(turn);
    if (open != m_openRecords.end()) {
        record = std::move(open->second);
        m_openRecords.erase(open);
    }
    record.turn = turn;
    // On the host this is the last turn closed; on a client, where PostTurn sets it, it is the
    // last turn handed to the main thread.
    m_lastTurn = turn;
    m_closedRecords.push_back(std::move(record));
}

void Network::RunMode(float dt)
{
    // Read once per pass: a step that sets another mode finishes its own work first, and the new
    // mode starts on the next pass.
    switch (m_mode.load()) {
    case NetworkMode::StartUp:
        ModeStartUp();
        break;
    case NetworkMode::Search:
        ModeSearch(dt);
        break;
    case NetworkMode::ServerLobby:
        ModeServerLobby(dt);
        break;
    case NetworkMode::ClientConnecting:
        m_joinTimer += dt;
        if (m_joinTimer >= kJoinInterval) {
            m_joinTimer = 0.0f;
            ModeClientConnecting();
        }
        break;
    case NetworkMode::ClientLobby:
        ModeClientLobby(dt);
        break;
    case NetworkMode::ServerStarting:
        ModeServerStarting(dt);
        break;
    case NetworkMode::GameRunning:
        ModeGameRunning(dt);
        break;
    case NetworkMode::Disconnect:
        ModeDisconnect();
        break;
    case NetworkMode::Reset:
        // ModeReset leaves the mode at StartUp; clearing m_running after it ends the loop before
        // that start-up could run.
        ModeReset();
        m_running = false;
        break;
    }
}

bool Network::InitWinsock()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0)
        return false;
    // Set before the checks below, so that WSACleanup is still called when one of them fails.
    m_winsockStarted = true;
    // If the protocols do not fit into 16 entries the call returns SOCKET_ERROR, which is
    // negative; the loop is then skipped and start-up fails.
    WSAPROTOCOL_INFOW protocols[16];
    DWORD length = sizeof protocols;
    const int count = WSAEnumProtocolsW(nullptr, protocols, &length);
    for (int i = 0; i < count; ++i)
        if (protocols[i].iProtocol == IPPROTO_UDP)
            return data.wVersion == MAKEWORD(2, 0);
    return false;
}

bool Network::OpenSocket(u16 first, u16 last)
{
    if (!m_socket.Create(SOCK_DGRAM) || !m_socket.SetNonBlocking())
        return false;
    // Takes the first free port of the range, so several clients can run on one machine. The
    // counter is wider than a port: a 16-bit one would wrap from 65535 to 0 and never pass the end
    // of a range that stops there.
    for (u32 port = first; port <= last; ++port)
        if (m_socket.Bind(u16(port)))
            return true;
    return false;
}

// Replaces the stream that waits for the next peer. One is needed after each join, because the old
// one becomes that client's connection. False when there is no memory or no host name.
bool Network::MakeListeningStream()
{
    m_ownStream.reset(new (std::nothrow) DataStream(&m_socket));
    return m_ownStream && m_ownStream->InitFromHostName();
}

void Network::ModeStartUp()
{
    m_state = ThreadStartUpDone;
    // The order matters: no socket can be created before Winsock is up. The first failure skips
    // the rest and ends the loop.
    if (!InitWinsock() || !OpenSocket(m_firstClientPort, m_lastClientPort) || !MakeListeningStream()) {
        m_running = false;
        return;
    }
    m_hostName = m_ownStream->GetName();
    // Until a join succeeds the own key is the hash of the host name; ModeClientConnecting then
    // replaces it with the player id. A host keeps the hash and puts it into its player lists.
    m_ownKey = HashEventName(m_hostName.c_str());
    m_pendingRecord = TurnRecord();
    m_loopTimer = kSearchInterval;
    m_mode = NetworkMode::Search;
}

void Network::ModeSearch(float dt)
{
    m_loopTimer += dt;
    if (m_loopTimer < kSearchInterval)
        return;
    m_loopTimer = 0.0f;
    // BroadcastForServers appends at the end, so the entries from this index on are the new ones
    // and each host is announced once.
    const size_t known = m_servers.size();
    m_ownStream->BroadcastForServers(&m_socket, m_servers, m_hostPort);
    for (size_t i = known; i < m_servers.size(); ++i)
        PostNotice(Events::ServerFound, new TextEventData(m_servers[i].name.c_str()), m_servers[i].linkId);
}

// False ends the callers' reading loops, whether nothing is waiting or the receive failed; they go
// on with the next pass.
bool Network::ReceiveDatagram(Packet& p, SocketAddress& from)
{
    return m_socket.IsValid() && m_socket.RecvFrom(&p, &from) >= 0;
}

Network::Connection* Network::FindSender(const Packet& p, const SocketAddress& from)
{
    const PacketHeader h = p.GetHeader();
    // A client has one connection, the host's, and the host's lists carry its link id in the player-id word.
    auto found = IsHost() ? m_connections.find(h.playerId) : m_connections.begin();
    if (found == m_connections.end() || found->second.dropped)
        return nullptr;
    Connection& c = found->second;
    // The address can be forged; the connection's secret cannot.
    if (!(c.stream->GetPeer() == from) || h.linkId != c.stream->GetConnectionId())
        return nullptr;
    // On the host the lookup went by the id in the packet, and the map already uses the new one. A
    // packet that gets this far therefore proves that the client has taken its new id, and the
    // repeats can stop.
    c.silence = 0.0f;
    c.renumbering = false;
    if (c.lagging) {
        c.lagging = false;
        // The client is heard again, but if it still lacks packets it asked for, the turns stay
        // paused. The acknowledgement that covers them ends the pause in ReceiveNumbered.
        if (HasWhatItAskedFor(c, p))
            PostNotice(Events::UnPauseTurns, nullptr, found->first);
    }
    return &c;
}

void Network::ModeServerLobby(float dt)
{
    SocketAddress from;
    while (ReceiveDatagram(m_packet, from)) {
        const u32 type = m_packet.GetHeader().type;
        // These come from machines with no connection yet, which FindSender would refuse.
        if (type == PacketJoin || type == PacketDiscovery) {
            HandleJoinOrDiscovery(m_packet, from);
            continue;
        }
        Connection* sender = FindSender(m_packet, from);
        if (sender && type != PacketTurnEvents && IsWellFormed(m_packet))
            ReceiveNumbered(*sender, m_packet);
    }
    RepeatRenumbering(dt);
    KeepConnectionsAlive(dt);
    // Stays last: connections are marked as dropped during the steps above and erased here, when
    // no reference to one is in use any more.
    RemoveDroppedConnections();
}

void Network::HandleJoinOrDiscovery(const Packet& p, const SocketAddress& from)
{
    // Repeated joins are looked for first. Taken as a new join, one would be refused, because the
    // client's name is already on the list of joined names.
    if (AnswerRepeatedJoin(p, from) || !m_ownStream)
        return;
    m_ownStream->SetPeer(from);
    if (!m_ownStream->BroadcastForClients(&p, m_nextPlayerId, m_joinedNames))
        return;
    // The id and name are taken before the stream is moved away: on the host the stream's name is
    // now that of the client.
    const u32 id = m_nextPlayerId;
    const std::string name = m_ownStream->GetName();
    Connection joined;
    joined.stream = std::move(m_ownStream);
    m_connections.emplace(id, std::move(joined));
    m_joinedNames.push_back(name);
    if (!MakeListeningStream())
        m_mode = NetworkMode::Disconnect;
    PostNotice(Events::NewNetworkConnection, new ConnectionEventData(id, 0, name.c_str()), 0);
    SendPlayerList(PacketPlayerList);
    // In the lobby the next id is 5001 plus the number of clients. A join raises it and
    // RemoveLobbyLeaver lowers it, so the ids have no holes.
    ++m_nextPlayerId;
}

// A join from a client that is already connected: its first answer was lost, and the list that followed it
// may have been too. The host may have left the lobby for the begin meanwhile; the client needs the answer
// to take the begin.
bool Network::AnswerRepeatedJoin(const Packet& p, const SocketAddress& from)
{
    for (auto& [id, c] : m_connections)
        if (c.stream->AnswerRepeatedJoin(&p, from)) {
            c.silence = 0.0f;
            SendPlayerList(PacketPlayerList);
            return true;
        }
    return false;
}

void Network::SendPlayerList(u32 type)
{
    PacketHeader h;
    h.type = type;
    h.sequence = type;
    h.count = HostPlayerCount();
    h.playerId = m_ownKey;
    Packet list;
    list.Write(&h, 1);
    // An entry is the id, the length with the terminating zero, and the name. "Ann" has length 4
    // and takes 12 bytes. HandleHostListOrId reads the same layout, so the two must change
    // together.
    auto writeEntry = [&list](u32 id, const std::string& name) {
        const u32 length = u32(WholeCharacterLength(name.c_str(), kMaxTextLength)) + 1;
        const u32 at = list.GetPosition();
        if (at + 8 + length > Packet::Capacity)
            return;
        list.WriteU32(id);
        list.WriteU32(length);
        memcpy(list.GetDataAt(list.GetPosition()), name.c_str(), length - 1);
        list.GetDataAt(list.GetPosition())[length - 1] = '\0';
        list.SetSize(list.GetPosition() + length);
        list.SetPosition(list.GetPosition() + length);
    };
    writeEntry(kHostPlayerId, m_hostName);
    for (const auto& [id, c] : m_connections)
        writeEntry(id, c.stream->GetName());
    // The entries are written once; only the link id in the header changes, because each client
    // checks for its own secret.
    for (auto& [id, c] : m_connections) {
        h.linkId = c.stream->GetConnectionId();
        list.SetHeader(h);
        c.stream->Send(&list);
    }
}

void Network::ModeClientConnecting()
{
    if (!m_ownStream || !m_ownStream->ConnectToAServer(m_selectedServer))
        return;
    const u32 id = m_ownStream->GetPlayerId();
    // On a client the map holds one connection, the host's, under the client's own player id.
    if (m_connections.count(id))
        return;
    Connection host;
    host.stream = std::move(m_ownStream);
    m_connections.emplace(id, std::move(host));
    // The own key must equal the key in m_connections from now on: HandleHostListOrId takes the
    // connection out by it when the id changes.
    m_ownKey = id;
    m_mode = NetworkMode::ClientLobby;
    PostNotice(Events::ConnectedToServer, nullptr, 0);
}

void Network::ModeClientLobby(float dt)
{
    SocketAddress from;
    // The mode is tested before each datagram because HandleBegin can change it midway. Turn
    // packets right behind the begin must be left to ModeGameRunning, since this loop ignores
    // them.
    while (m_mode == NetworkMode::ClientLobby && ReceiveDatagram(m_packet, from)) {
        Connection* host = FindSender(m_packet, from);
        if (!host)
            continue;
        const u32 type = m_packet.GetHeader().type;
        if (type == PacketPlayerList || type == PacketPlayerListUpdate || type == PacketPlayerId)
            HandleHostListOrId(*host, m_packet);
        else if (type == PacketBegin)
            HandleBegin(*host, m_packet);
        else if (type != PacketTurnEvents && IsWellFormed(m_packet))
            ReceiveNumbered(*host, m_packet);
    }
    KeepConnectionsAlive(dt);
    RemoveDroppedConnections();
}

void Network::HandleHostListOrId(Connection& host, const Packet& p)
{
    const PacketHeader h = p.GetHeader();
    if (h.type == PacketPlayerId) {
        // The packet is addressed by the id the client still uses. If 5002 leaves, client 5003
        // gets a packet for 5003 with value 5002; a repeat that arrives after the change no longer
        // matches and is ignored.
        if (h.playerId != m_ownKey || h.value < kFirstClientId || h.value > kLastClientId || h.value == m_ownKey)
            return;
        // The turn word of this packet carries the id of the player who left.
        PostNotice(Events::PlayerDisconnect, nullptr, h.turn);
        host.stream->SetPlayerId(h.value);
        // Answer at once, so that the host sees the new id and stops repeating it.
        host.sinceHeartbeat = kHeartbeatInterval;
        // Taking the node out changes its key without moving the connection, so the caller's
        // reference to the host stays valid.
        auto entry = m_connections.extract(m_ownKey);
        entry.key() = h.value;
        m_connections.insert(std::move(entry));
        m_ownKey = h.value;
        return;
    }
    if (h.count == 0 || h.count > kMaxPlayers || h.sequence != h.type)
        return;
    // The whole list is checked before any of it is shown.
    std::vector<ConnectionEventData> entries;
    u32 at = kHeaderSize;
    for (u32 i = 0; i < h.count; ++i) {
        const u32 id = p.WordAt(at);
        const u32 length = p.WordAt(at + 4);
        // The room for the two words is tested before the subtraction; otherwise the unsigned
        // difference could wrap to a huge number and let any length through. A length of 0 is
        // refused because the last byte is read below.
        if (at + 8 > p.GetSize() || length < 1 || length > ConnectionEventData::kNameSize ||
            length > p.GetSize() - at - 8 || id < kHostPlayerId || id > kLastClientId)
            return;
        const char* name = reinterpret_cast<const char*>(p.GetDataAt(at + 8));
        // The name is used as a C string, so it must end inside its entry.
        if (name[length - 1] != '\0')
            return;
        entries.emplace_back(id, h.count, name);
        at += 8 + length;
    }
    const EventType& notice = h.type == PacketPlayerList ? Events::NewNetworkConnection : Events::UpdateNetConnections;
    for (const ConnectionEventData& entry : entries)
        PostNotice(notice, new ConnectionEventData(entry), 0);
}

void Network::HandleBegin(Connection& host, const Packet& p)
{
    const u32 players = p.GetHeader().value;
    // The own id must lie within the announced number: with 3 players 5001 and 5002 are accepted,
    // and a client that is still 5003 waits for another begin.
    if (players < 2 || players > kMaxPlayers || m_ownKey < kFirstClientId || m_ownKey >= kHostPlayerId + players)
        return;
    host.stream->MarkBeginAcknowledged();
    // The answer is marked as due here; the stream's Update runs on the next pass, in
    // ModeGameRunning.
    host.stream->SetSendState(StreamAckDue);
    PostNotice(Events::BeginGame, new ConnectionEventData(m_ownKey, players), 0);
    m_loopTimer = 0.0f;
    m_mode = NetworkMode::GameRunning;
}

void Network::ModeServerStarting(float dt)
{
    // Without a listening stream no new player can join from here on; only repeated joins are
    // answered.
    m_ownStream.reset();
    m_beginTimer += dt;
    if (m_beginTimer >= kBeginInterval) {
        m_beginTimer = 0.0f;
        // Goes to each client again, also to those that have answered, until all have.
        for (auto& [id, c] : m_connections)
            c.stream->SendBeginGame(HostPlayerCount());
    }
    SocketAddress from;
    while (ReceiveDatagram(m_packet, from)) {
        if (m_packet.GetHeader().type == PacketJoin) {
            AnswerRepeatedJoin(m_packet, from);
            continue;
        }
        Connection* sender = FindSender(m_packet, from);
        // A client that has already begun may send commands while others have not answered. They
        // are left out before ValidatePacket sees them, because the host has no running game to
        // file them in.
        if (sender && m_packet.GetHeader().type != PacketTurnEvents && IsWellFormed(m_packet))
            ReceiveNumbered(*sender, m_packet);
    }
    KeepConnectionsAlive(dt);
    RemoveDroppedConnections();
    // Must come before the check below, which would find nobody unready in an empty map and begin
    // a game without clients.
    if (m_connections.empty()) {
        // Everyone left before the game began: open the lobby again.
        if (MakeListeningStream())
            m_mode = NetworkMode::ServerLobby;
        else
            m_mode = NetworkMode::Disconnect;
        return;
    }
    for (const auto& [id, c] : m_connections)
        if (!c.stream->IsBeginAcknowledged())
            return;
    PostNotice(Events::BeginGame, new ConnectionEventData(kHostPlayerId, HostPlayerCount()), 0);
    m_loopTimer = 0.0f;
    m_mode = NetworkMode::GameRunning;
}

void Network::ModeGameRunning(float dt)
{
    m_loopTimer += dt;
    if (!IsHost() && m_loopTimer >= kClientSendInterval) {
        // An empty record is closed as well; SendTurnPackets takes it, restarts the timer and
        // sends nothing.
        m_closedRecords.push_back(std::move(m_pendingRecord));
        m_pendingRecord = TurnRecord();
    }
    SocketAddress from;
    while (ReceiveDatagram(m_packet, from)) {
        Connection* sender = FindSender(m_packet, from);
        if (!sender)
            continue;
        // A begin still arriving means every acknowledgement so far was lost.
        if (m_packet.GetHeader().type == PacketBegin && !IsHost())
            sender->stream->SendControl(ControlAcknowledge);
        else if (IsWellFormed(m_packet))
            ReceiveNumbered(*sender, m_packet);
    }
    // Runs each pass during a game; KeepConnectionsAlive does it in the other modes, so that it is
    // not done twice.
    for (auto& [id, c] : m_connections)
        c.stream->Update(dt);
    KeepConnectionsAlive(dt);
    RemoveDroppedConnections();
    // Comes after the reading, so the records go to the connections that are left once the dropped
    // ones are gone.
    SendTurnPackets();
}

bool Network::IsWellFormed(const Packet& p) const
{
    const PacketHeader h = p.GetHeader();
    if (p.GetSize() < kHeaderSize || !IsNumberedType(h.type))
        return false;
    // ProcessChat copies a fixed number of bytes from the packet and relies on this size check.
    if (h.type == PacketChat)
        return p.GetSize() >= kConnectionRecordSize && h.count == 1;
    if (h.type == PacketControl) {
        const u32 flag = p.WordAt(kHeaderSize);
        return p.GetSize() >= kControlPacketSize && (flag == ControlResend || flag == ControlAcknowledge);
    }
    if (h.type == PacketTurnEvents) {
        TurnRecord own;
        std::vector<TurnRecord> older;
        // The host hears only a client's commands, which carry no turn; a client only numbered host turns.
        return TurnPacket::Read(p, own, older) && (own.turn == 0) == IsHost();
    }
    return true;
}

void Network::ReceiveNumbered(Connection& c, Packet& p)
{
    const u32 id = c.stream->GetPlayerId();
    const bool inGame = m_mode == NetworkMode::GameRunning;
    switch (c.stream->ValidatePacket(&p)) {
    case StreamInOrder:
    case StreamGapFilled:
        ProcessPacket(c, p);
        break;
    // The packet lies ahead of a gap and normally waits for the missing ones. If it carries the
    // missing turns itself, the gap is closed and the packet is used now.
    case StreamBuffered:
        if (!CatchUpTurns(c, p))
            return;
        c.stream->CloseGap(&p);
        ProcessPacket(c, p);
        break;
    case StreamResendRequested:
        if (IsHost() && inGame) {
            // Limited to the last packet sent, because a request that names a higher number could
            // never be covered by an acknowledgement, and the pause would not end.
            c.resendAwaited = std::min(p.WordAt(kHeaderSize + 8), c.stream->GetLastSent());
            PostNotice(Events::PauseTurns, nullptr, id);
        }
        return;
    case StreamAcknowledged:
        if (IsHost() && inGame && HasWhatItAskedFor(c, p))
            PostNotice(Events::UnPauseTurns, nullptr, id);
        // In this mode an acknowledgement counts as the client's answer to the begin.
        if (m_mode == NetworkMode::ServerStarting)
            c.stream->MarkBeginAcknowledged();
        return;
    default:
        return;
    }
    // With the gap closed, the packets that were waiting behind it are processed in order. A leave
    // among them stops the loop.
    while (!c.dropped) {
        std::unique_ptr<Packet> next = c.stream->TakeNextInOrder();
        if (!next)
            break;
        ProcessPacket(c, *next);
    }
}

// A client with a gap open still acknowledges (its begin, every 0.2 s): only an acknowledgement that covers the
// resend it asked for ends the pause its request caused.
bool Network::HasWhatItAskedFor(const Connection& c, const Packet& p) const
{
    // If the client awaits packet 12, an acknowledgement of 11 leaves the turns paused and one of
    // 12 releases them.
    return p.GetHeader().lastReceived >= c.resendAwaited;
}

bool Network::CatchUpTurns(Connection&, const Packet& p)
{
    if (IsHost() || p.GetHeader().type != PacketTurnEvents)
        return false;
    TurnRecord own;
    std::vector<TurnRecord> older;
    // If the packet's turn is the next one due, no turn is missing, so the gap must be something
    // else, such as a chat line, and is waited for. With m_lastTurn 10, a packet of turn 13 that
    // carries 12 and 11 closes the gap; one that carries only 12 does not.
    if (!TurnPacket::Read(p, own, older) || own.turn <= m_lastTurn + 1)
        return false;
    // Only when the earlier turns reach back to the first turn missing: what else is missing carries no turn.
    return !older.empty() && older.back().turn <= m_lastTurn + 1;
}

void Network::ProcessPacket(Connection& c, const Packet& p)
{
    switch (p.GetHeader().type) {
    case PacketChat:
        ProcessChat(c, p);
        break;
    case PacketDisconnect:
        ProcessLeave(c);
        break;
    case PacketTurnEvents:
        if (m_mode == NetworkMode::GameRunning)
            ProcessTurnPacket(c, p);
        break;
    default:
        break;
    }
}

void Network::ProcessChat(Connection& c, const Packet& p)
{
    char text[ConnectionRecord::kTextSize];
    memcpy(text, p.GetDataAt(kHeaderSize), sizeof text);
    // The text comes from the network and may lack its terminating zero.
    text[sizeof text - 1] = '\0';
    PostNotice(Events::ChatText, new TextEventData(text), 0);
    if (!IsHost())
        return;
    // Clients are connected only to the host, so the host passes each line on. The sender is left
    // out because it has already shown its own line.
    for (auto& [id, other] : m_connections)
        if (&other != &c && !other.dropped) {
            Packet relay = ChatPacket(text);
            other.stream->SendReliablePacket(&relay);
        }
}

void Network::ProcessLeave(Connection& c)
{
    // Only marked, because the callers still hold a reference to the connection;
    // RemoveDroppedConnections erases it later.
    c.dropped = true;
}

void Network::ProcessTurnPacket(Connection& c, const Packet& p)
{
    TurnRecord own;
    std::vector<TurnRecord> older;
    if (!TurnPacket::Read(p, own, older))
        return;
    if (IsHost()) {
        PostTurn(own, c.stream->GetPlayerId());
        return;
    }
    // Turns already run (caught up from a later packet) are skipped; missing ones come from the earlier turns.
    if (own.turn <= m_lastTurn)
        return;
    // The earlier turns are stored newest first, so they are read backwards. With m_lastTurn 10,
    // own turn 13 and earlier turns 12, 11 and 10, this posts 11 and 12, and 13 follows. PostTurn
    // raises m_lastTurn at each step.
    for (auto older_it = older.rbegin(); older_it != older.rend(); ++older_it)
        if (older_it->turn > m_lastTurn && older_it->turn < own.turn)
            PostTurn(*older_it, kHostPlayerId);
    PostTurn(own, kHostPlayerId);
}

void Network::PostTurn(const TurnRecord& record, u32 senderId)
{
    NetworkTurnData* turn = new NetworkTurnData;
    turn->turn = record.turn;
    turn->senderId = senderId;
    for (const EventItem& item : record.events) {
        ReplayRecord command;
        // On the host a client may only command its own player.
        if (item.Unpack(record.turn, command) && (!IsHost() || command.PlayerId() == senderId))
            turn->commands.push_back(command);
    }
    // The host leaves its own count alone: it stands for turns closed, while a client's record has
    // turn 0.
    if (!IsHost())
        m_lastTurn = record.turn;
    // Empty records mean nothing to the host. A client posts empty turns too, because its turn
    // manager must get them all.
    if (IsHost() && turn->commands.empty()) {
        delete turn;
        return;
    }
    PostNotice(Events::NetworkTurn, turn, 0);
}

void Network::KeepConnectionsAlive(float dt)
{
    const bool hostInGame = IsHost() && m_mode == NetworkMode::GameRunning;
    for (auto& [id, c] : m_connections) {
        c.silence += dt;
        if (c.silence > kSilenceLimit)
            c.dropped = true;
        // The flag makes this one pause per silence; FindSender clears it when the client is heard
        // again.
        if (hostInGame && c.silence > kLagDelay && !c.lagging) {
            c.lagging = true;
            PostNotice(Events::PauseTurns, nullptr, id);
        }
        c.sinceHeartbeat += dt;
        // A keep-alive while a gap is open would read as the acknowledgement that ends a lag pause.
        if (c.sinceHeartbeat >= kHeartbeatInterval && c.stream->GetReceiveState() != StreamGapOpen) {
            // While a gap is open the time keeps adding up, so a keep-alive that is overdue goes
            // out on the first pass after the gap closes.
            c.sinceHeartbeat = 0.0f;
            c.stream->SendControl(ControlAcknowledge);
        }
        if (m_mode != NetworkMode::GameRunning)
            c.stream->Update(dt);
    }
}

void Network::RemoveDroppedConnections()
{
    // Starts again from the beginning after each removal, because erasing or renumbering
    // invalidates the loop over the map.
    for (bool removed = true; removed;) {
        removed = false;
        for (auto& [id, c] : m_connections) {
            if (!c.dropped)
                continue;
            // A copy, because id refers to the key inside the entry that is about to be erased.
            const u32 leaver = id;
            if (!IsHost()) {
                m_connections.erase(leaver);
                // A client's one connection leads to the host, so its loss is reported as player
                // 5000 leaving.
                PostNotice(Events::PlayerDisconnect, nullptr, kHostPlayerId);
            } else if (m_mode == NetworkMode::GameRunning) {
                m_connections.erase(leaver);
                // Ends a pause that this player caused; nobody else would lift it once the
                // connection is gone.
                PostNotice(Events::UnPauseTurns, nullptr, leaver);
                PostNotice(Events::PlayerDisconnect, nullptr, leaver);
            } else {
                RemoveLobbyLeaver(leaver);
            }
            removed = true;
            break;
        }
    }
}

void Network::RemoveLobbyLeaver(u32 id)
{
    auto leaver = m_connections.find(id);
    const std::string name = leaver->second.stream->GetName();
    PostNotice(Events::PlayerDisconnect, nullptr, id);
    // Frees the name, so that the same machine can join again.
    std::erase(m_joinedNames, name);
    m_connections.erase(leaver);
    // Both steps keep the ids without holes. If 5001 of three clients leaves, 5002 becomes 5001,
    // 5003 becomes 5002, and the next to join gets 5003. The list goes out afterwards, with the
    // new ids.
    --m_nextPlayerId;
    RenumberPlayers(id);
    SendPlayerList(PacketPlayerListUpdate);
    const u32 players = HostPlayerCount();
    PostNotice(Events::UpdateNetConnections, new ConnectionEventData(kHostPlayerId, players, m_hostName.c_str()), 0);
    for (const auto& [clientId, c] : m_connections)
        PostNotice(Events::UpdateNetConnections,
                   new ConnectionEventData(clientId, players, c.stream->GetName().c_str()), 0);
}

void Network::RenumberPlayers(u32 leaverId)
{
    ConnectionMap renumbered;
    u32 next = kFirstClientId;
    for (auto& [id, c] : m_connections) {
        if (id != next) {
            // Keeps the id the client really uses when it is renumbered twice before it answers: a
            // client moved from 5003 to 5002 and then to 5001 still goes by 5003.
            if (!c.renumbering)
                c.oldId = id;
            c.stream->SendPlayerId(next, leaverId);
            c.renumbering = true;
            c.leaverId = leaverId;
            c.sinceRenumber = 0.0f;
        }
        // A second map is filled because keys cannot be changed in place while the first is being
        // walked.
        renumbered.emplace(next++, std::move(c));
    }
    m_connections.swap(renumbered);
}

void Network::RepeatRenumbering(float dt)
{
    for (auto& [id, c] : m_connections) {
        if (!c.renumbering)
            continue;
        c.sinceRenumber += dt;
        if (c.sinceRenumber < kRenumberInterval)
            continue;
        c.sinceRenumber = 0.0f;
        // The client recognises the packet by the id it still goes by; SendPlayerId stamps the stream's id
        // and then sets the new one.
        c.stream->SetPlayerId(c.oldId);
        c.stream->SendPlayerId(id, c.leaverId);
    }
}

void Network::SendTurnPackets()
{
    if (m_closedRecords.empty())
        return;
    // Restarts the client's send interval. One record goes out per pass; the others wait in the
    // queue.
    m_loopTimer = 0.0f;
    TurnRecord record = std::move(m_closedRecords.front());
    m_closedRecords.pop_front();
    // The turn manager keeps a host turn within its packet. A client's commands that do not fit go in the
    // next packet, in their order.
    TurnRecord rest;
    while (!TurnPacket::Write(record, m_history, m_packet)) {
        // Commands are taken from the end and put at the front of the rest, which keeps their
        // order: if only A and B of A, B, C, D fit, D and then C move over, and the rest is C, D.
        rest.events.insert(rest.events.begin(), record.events.back());
        record.events.pop_back();
    }
    // Goes to the front of the queue, before records that were closed later.
    if (!rest.events.empty() && !IsHost())
        m_closedRecords.push_front(std::move(rest));
    // A client with nothing to say sends nothing; the host sends its empty turns, since they move
    // the clients' turn count on.
    if (!IsHost() && record.events.empty())
        return;
    for (auto& [id, c] : m_connections)
        c.stream->SendReliablePacket(&m_packet);
    // Added only after the packet is written, so a turn does not appear among its own earlier
    // turns. The newest is in front, and the oldest falls out at the limit.
    m_history.push_front(std::move(record));
    if (m_history.size() > TurnPacket::kMaxOlderTurns)
        m_history.pop_back();
}

void Network::ModeDisconnect()
{
    // Sent before the next pass closes the socket. A peer that misses it drops this end after
    // kSilenceLimit.
    for (auto& [id, c] : m_connections)
        c.stream->SendDisconnect();
    m_mode = NetworkMode::Reset;
}

void Network::ModeReset()
{
    m_isHost = false;
    ClearConnections();
    m_socket.Close();
    if (m_winsockStarted) {
        WSACleanup();
        // Keeps WSACleanup paired with one WSAStartup: after an ordinary end ThreadLoop calls this
        // function a second time, and the destructor checks the flag as well.
        m_winsockStarted = false;
    }
    m_nextPlayerId = kFirstClientId;
    m_servers.clear();
    m_joinedNames.clear();
    m_pendingRecord = TurnRecord();
    m_openRecords.clear();
    m_closedRecords.clear();
    m_history.clear();
    // Left at the old value, it would make the next game's first turns look as if they had already
    // run.
    m_lastTurn = 0;
    m_selectedServer.Reset();
    m_ownStream.reset();
    m_mode = NetworkMode::StartUp;
}

void Network::ClearConnections()
{
    m_connections.clear();
}
