#include "net/DataStream.h"
#include "net/Link.h"
#include "tests/net/LoopbackSockets.h"

#include "core/Event.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A host with its listening stream on loopback, and clients that each see their own host name.
class LinkTest : public loopback::WinsockTest
{
protected:
    void SetUp() override
    {
        loopback::WinsockTest::SetUp();
        hostSocket = BoundSocket();
        NewListeningStream();
    }
    void TearDown() override
    {
        // Tests that run later in the same process must not inherit the name.
        unsetenv("VNH_HOSTNAME");
        loopback::WinsockTest::TearDown();
    }

    void NewListeningStream()
    {
        // A join leaves the client's name in the variable, so it is set back before the stream
        // reads its name and link id from it.
        setenv("VNH_HOSTNAME", "host", 1);
        // Listening stream and connections share the one host socket, and only their peers differ.
        listening = std::make_unique<DataStream>(hostSocket.get());
        ASSERT_TRUE(listening->InitFromHostName());
    }

    // The host reads every waiting datagram: a join with a fresh name becomes a connection, a repeat is
    // answered again by its connection.
    void HostLoop()
    {
        Packet p;
        while (listening->Receive(&p)) {
            // Receive stores the sender as the stream's peer. Each connection compares it with its
            // own client.
            const SocketAddress sender = listening->GetPeer();
            bool repeated = false;
            for (auto& connection : connections)
                repeated = repeated || connection->AnswerRepeatedJoin(&p, sender);
            // The new id follows from the number of connections: 5001 for the first client, 5002
            // for the second. A refused request leaves the listening stream in place for the next
            // datagram.
            if (repeated || !listening->BroadcastForClients(&p, u32(kFirstClientId + connections.size()), names))
                continue;
            // Accepting the client gave the stream its name. It must be read before the move,
            // which leaves listening null.
            names.push_back(listening->GetName());
            connections.push_back(std::move(listening));
            NewListeningStream();
        }
    }

    // Runs the client's join attempts, one per loop as the connecting mode does; true once accepted.
    bool Join(Link& client, const std::string& name, const ServerEntry& host, bool hostAnswers = true)
    {
        for (int loop = 0; loop < 20; ++loop) {
            // Set on each pass, because the host's loop changes the name to "host" when it makes a
            // new listening stream.
            setenv("VNH_HOSTNAME", name.c_str(), 1);
            // The first attempt can only ask. The host answers afterwards, so success comes on a
            // later pass.
            if (client.ConnectToAServer(host))
                return true;
            if (hostAnswers)
                HostLoop();
            Sleep(1);
        }
        return false;
    }

    // The client asks once, the host takes it in, and its answer is read away before the client sees it.
    void LoseTheFirstAnswer(Link& client, UdpSocket& socket, const char* name)
    {
        setenv("VNH_HOSTNAME", name, 1);
        EXPECT_FALSE(client.ConnectToAServer(TypedHost()));
        HostLoop();
        Packet lost;
        ASSERT_TRUE(ReceiveSoon(socket, lost)) << "the first answer";
    }

    ServerEntry TypedHost() const
    {
        ServerEntry typed;
        // A host typed by address has no known link id yet. The client takes it from the answer.
        typed.linkId = NoLinkId;
        typed.address = AddressOf(*hostSocket);
        return typed;
    }

    std::unique_ptr<UdpSocket> hostSocket;
    std::unique_ptr<DataStream> listening;
    std::vector<std::unique_ptr<DataStream>> connections;
    std::vector<std::string> names;
};

TEST_F(LinkTest, TwoClientsJoinAHostTypedByAddress)
{
    auto socketA = BoundSocket(), socketB = BoundSocket();
    Link alpha(socketA.get()), beta(socketB.get());
    ASSERT_TRUE(Join(alpha, "alpha", TypedHost()));
    ASSERT_TRUE(Join(beta, "beta", TypedHost()));

    const u32 hostLink = HashEventName("host");
    // Alpha started without a link id and ends with the host's, the hash of "host".
    EXPECT_EQ(alpha.GetLinkId(), hostLink);
    EXPECT_EQ(alpha.GetPlayerId(), 5001u);
    EXPECT_EQ(alpha.GetName(), "alpha");
    EXPECT_TRUE(alpha.IsJoined());
    EXPECT_EQ(beta.GetPlayerId(), 5002u);
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[0]->GetName(), "alpha");
    EXPECT_EQ(connections[0]->GetPlayerId(), 5001u);
    EXPECT_TRUE(connections[1]->GetPeer() == AddressOf(*socketB));
    EXPECT_EQ(names, (std::vector<std::string>{ "alpha", "beta" }));
}

// The client's join requests repeat until the answer arrives: the first answer lost, the same client is
// answered again with the same id, and no second connection is made.
TEST_F(LinkTest, ARepeatedJoinGetsTheSameAnswer)
{
    auto socketA = BoundSocket();
    Link alpha(socketA.get());
    LoseTheFirstAnswer(alpha, *socketA, "alpha");
    ASSERT_TRUE(Join(alpha, "alpha", TypedHost()));
    EXPECT_EQ(alpha.GetPlayerId(), 5001u);
    EXPECT_EQ(connections.size(), 1u);
}

// The host took the join and lost its answer, and its begin packets pile up in front of the next answer
// (more of them than attempts are made): the client still finds that answer.
TEST_F(LinkTest, TheAnswerIsFoundBehindTheHostsOtherDatagrams)
{
    auto socketA = BoundSocket();
    Link alpha(socketA.get());
    LoseTheFirstAnswer(alpha, *socketA, "alpha");
    PacketHeader h;
    h.type = PacketBegin;
    h.value = 2;
    Packet begin;
    begin.Write(&h, 1);
    const SocketAddress to = AddressOf(*socketA);
    for (int i = 0; i < 40; ++i)
        ASSERT_GT(hostSocket->SendTo(&to, &begin), 0);
    ASSERT_TRUE(Join(alpha, "alpha", TypedHost()));
    EXPECT_EQ(alpha.GetPlayerId(), 5001u);
}

TEST_F(LinkTest, TheHostRefusesTakenNamesAFourthClientAndOtherGames)
{
    // The sockets are declared first and so outlive the links that point to them. Clients 0, 2 and
    // 3 are to join, 1 and 4 to be refused.
    std::vector<std::unique_ptr<UdpSocket>> sockets;
    std::vector<std::unique_ptr<Link>> clients;
    for (int i = 0; i < 5; ++i) {
        sockets.push_back(BoundSocket());
        clients.push_back(std::make_unique<Link>(sockets.back().get()));
    }
    ASSERT_TRUE(Join(*clients[0], "alpha", TypedHost()));
    // The same name from another socket is no repeat, so no connection answers it and the list of
    // names rules it out.
    EXPECT_FALSE(Join(*clients[1], "alpha", TypedHost())) << "a name already joined";

    ServerEntry otherGame = TypedHost();
    otherGame.linkId = HashEventName("another host");
    EXPECT_FALSE(Join(*clients[1], "gamma", otherGame)) << "another game's link id";

    ASSERT_TRUE(Join(*clients[2], "beta", TypedHost()));
    ASSERT_TRUE(Join(*clients[3], "delta", TypedHost()));
    EXPECT_FALSE(Join(*clients[4], "epsilon", TypedHost())) << "a fourth client";
    EXPECT_EQ(connections.size(), 3u);
    // Refused requests use up no id: with two connections present, delta gets 5001 + 2 = 5003.
    EXPECT_EQ(clients[3]->GetPlayerId(), 5003u);
}

// Datagrams that are not the host's acceptance never join a client: a reply from another address, and
// replies with ids outside the clients' range.
TEST_F(LinkTest, AClientAcceptsOnlyTheAskedHostsWellFormedAnswer)
{
    auto socketA = BoundSocket(), impostor = BoundSocket();
    Link alpha(socketA.get());
    // In an acceptance the turn field carries the client's new id, 5001 to 5003, and the player id
    // field that of the host, 5000. Each case breaks one of these, except the first, whose ids are
    // right and whose sender is wrong.
    auto reply = [](u32 turn, u32 playerId) {
        ConnectionRecord record;
        record.header.type = PacketJoin;
        record.header.linkId = HashEventName("host");
        // Join records carry the packet type in the sequence word too, not a running number.
        record.header.sequence = PacketJoin;
        record.header.count = 1;
        record.header.turn = turn;
        record.header.playerId = playerId;
        record.SetText("alpha");
        Packet p;
        p.Write(&record, 1);
        return p;
    };
    struct Case { const char* what; UdpSocket* from; Packet packet; } cases[] = {
        { "another address", impostor.get(), reply(5001, 5000) },
        { "the host's own id", hostSocket.get(), reply(5000, 5000) },
        { "an id past the clients", hostSocket.get(), reply(5004, 5000) },
        { "not from the host's player", hostSocket.get(), reply(5001, 5002) },
    };
    const SocketAddress to = AddressOf(*socketA);
    for (Case& c : cases) {
        // 144 bytes is the full record.
        ASSERT_EQ(c.from->SendTo(&to, &c.packet), 144);
        setenv("VNH_HOSTNAME", "alpha", 1);
        EXPECT_FALSE(alpha.ConnectToAServer(TypedHost())) << c.what;
        EXPECT_FALSE(alpha.IsJoined()) << c.what;
        Packet request;
        // The client's own request is thrown away unread, so the host never answers and the forged
        // reply stays the only one the client sees.
        while (listening->Receive(&request)) {
        }
    }
}

// Hostile records on the listening stream get no answer and make no connection.
TEST_F(LinkTest, MalformedJoinRecordsAreIgnored)
{
    auto socketA = BoundSocket();
    ConnectionRecord good;
    good.header.type = PacketJoin;
    good.header.linkId = NoLinkId;
    good.header.sequence = PacketJoin;
    good.header.count = 1;
    good.SetText("alpha");
    // Each case changes one thing in a good record, so a refusal can be put down to that. Moving
    // the position back to 100 is what cuts the short one.
    auto make = [&](void (*change)(ConnectionRecord&), u32 size) {
        ConnectionRecord record = good;
        change(record);
        Packet p;
        p.Write(&record, 1);
        p.SetPosition(size);
        return p;
    };
    struct Case { const char* what; Packet packet; } cases[] = {
        { "short", make([](ConnectionRecord&) {}, 100) },
        { "wrong type", make([](ConnectionRecord& r) { r.header.type = PacketChat; }, 144) },
        { "wrong sequence word", make([](ConnectionRecord& r) { r.header.sequence = 1; }, 144) },
        { "count 2", make([](ConnectionRecord& r) { r.header.count = 2; }, 144) },
        { "empty name", make([](ConnectionRecord& r) { r.SetText(""); }, 144) },
    };
    const SocketAddress to = AddressOf(*hostSocket);
    for (Case& c : cases) {
        ASSERT_GT(socketA->SendTo(&to, &c.packet), 0);
        HostLoop();
        Packet answer;
        EXPECT_FALSE(ReceiveSoon(*socketA, answer)) << c.what;
        EXPECT_TRUE(connections.empty()) << c.what;
    }
    // The unchanged record is accepted, which shows that the cases above failed because of their
    // changes.
    Packet legitimate = make([](ConnectionRecord&) {}, 144);
    socketA->SendTo(&to, &legitimate);
    HostLoop();
    EXPECT_EQ(connections.size(), 1u);
}

// A searcher's broadcast reaches the host, which answers with its name and link id; the host is listed once.
TEST_F(LinkTest, DiscoveryListsAHostOnce)
{
    auto searcherSocket = BoundSocket();
    setenv("VNH_HOSTNAME", "alpha", 1);
    Link searcher(searcherSocket.get());
    ASSERT_TRUE(searcher.InitFromHostName());
    std::vector<ServerEntry> servers;
    const u16 hostPort = hostSocket->GetBoundPort();
    // Without a socket there is nothing to search with, and the call returns false.
    EXPECT_FALSE(searcher.BroadcastForServers(nullptr, servers, hostPort));

    bool found = false;
    for (int attempt = 0; attempt < 20 && !found; ++attempt) {
        // The call returns true only when it adds a host. The host replies in HostLoop below, so
        // that takes a second attempt at the earliest.
        found = searcher.BroadcastForServers(searcherSocket.get(), servers, hostPort);
        Sleep(1);
        HostLoop();
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].name, "host");
    EXPECT_EQ(servers[0].linkId, HashEventName("host"));
    EXPECT_TRUE(servers[0].address == AddressOf(*hostSocket));
    // The lookup goes by link id. The entry holds the host's real id, so the placeholder for an
    // unknown one finds nothing.
    EXPECT_EQ(servers.end(), std::find_if(servers.begin(), servers.end(), LinkIdEquals{ NoLinkId }));

    for (int attempt = 0; attempt < 3; ++attempt) {
        // Further answers come from a host already in the list, so they add no entry and the
        // result stays false.
        EXPECT_FALSE(searcher.BroadcastForServers(searcherSocket.get(), servers, hostPort));
        Sleep(1);
        HostLoop();
    }
    EXPECT_EQ(servers.size(), 1u);
    // A search is answered by the listening stream but never becomes a connection.
    EXPECT_TRUE(connections.empty());
}

}
