/*
 * Runs two DataStreams against each other over UDP sockets on loopback and checks numbering, gap
 * repair, acknowledgement, resending and the refusal of bad packets. Packets are handed to
 * ValidatePacket, whose result tells the caller what to do: after StreamInOrder or StreamGapFilled
 * the packet is used and TakeNextInOrder is called until it returns null. Requests,
 * acknowledgements and resends leave during Update, which takes the elapsed seconds, so the tests
 * step through the timers without waiting. Drain then reads what reached the other socket.
 */
#include "net/DataStream.h"
#include "tests/net/LoopbackSockets.h"

#include <vector>

namespace {

// Two ends of one connection on loopback, with the same link id, as after a join.
class DataStreamTest : public loopback::WinsockTest
{
protected:
    void SetUp() override
    {
        loopback::WinsockTest::SetUp();
        // Both ends initialise from the same name and so get the same link id. With different ids
        // each would reject the other's packets.
        setenv("VNH_HOSTNAME", "host", 1);
        hostSocket = BoundSocket();
        clientSocket = BoundSocket();
        host = std::make_unique<DataStream>(hostSocket.get());
        client = std::make_unique<DataStream>(clientSocket.get());
        ASSERT_TRUE(host->InitFromHostName());
        ASSERT_TRUE(client->InitFromHostName());
        host->SetPeer(AddressOf(*clientSocket));
        client->SetPeer(AddressOf(*hostSocket));
        host->SetPlayerId(5001);
        client->SetPlayerId(5001);
    }

    // A chat packet as the peer would number it.
    Packet Numbered(u32 sequence, u32 type = PacketChat, u32 lastReceived = 0) const
    {
        PacketHeader h;
        h.type = type;
        h.linkId = client->GetLinkId();
        h.sequence = sequence;
        h.lastReceived = lastReceived;
        h.count = 1;
        Packet p;
        p.Write(&h, 1);
        // The first word after the header repeats the number, so a test can tell which packet it
        // got back from the stream.
        p.WriteU32(sequence);
        return p;
    }

    // The range from and to follows the flag. Tests that need other header fields read the header,
    // change it and set it again.
    static Packet Control(u32 linkId, u32 flag, u32 from, u32 to)
    {
        PacketHeader h;
        h.type = PacketControl;
        h.linkId = linkId;
        h.sequence = 1;
        h.count = 1;
        return loopback::ControlPacket(h, flag, from, to);
    }

    // The datagrams waiting for a socket; loopback delivers a datagram within its sendto.
    static std::vector<std::unique_ptr<Packet>> Drain(UdpSocket& s)
    {
        // Each round needs a new Packet because the one before has moved into the list. The loop
        // ends when RecvFrom returns a negative value with nothing waiting, so the sockets must
        // not block.
        std::vector<std::unique_ptr<Packet>> got;
        for (auto p = std::make_unique<Packet>(); s.RecvFrom(p.get(), nullptr) >= 0; p = std::make_unique<Packet>())
            got.push_back(std::move(p));
        return got;
    }

    // The sockets are declared before the streams so that they are destroyed after them: each
    // stream holds a plain pointer to its socket.
    std::unique_ptr<UdpSocket> hostSocket, clientSocket;
    std::unique_ptr<DataStream> host, client;
};

// Packets 1, 3, 4: the gap is requested 0.11 s after it opens and every 0.2 s, 2 fills it, 3 and 4 follow in
// order, and the acknowledgement goes out 0.2 s later.
TEST_F(DataStreamTest, GapIsRequestedFilledAndAcknowledged)
{
    Packet p1 = Numbered(1), p3 = Numbered(3), p4 = Numbered(4), p2 = Numbered(2);
    EXPECT_EQ(host->ValidatePacket(&p1), StreamInOrder);
    EXPECT_EQ(host->ValidatePacket(&p3), StreamBuffered);
    EXPECT_EQ(host->ValidatePacket(&p4), StreamBuffered);
    EXPECT_EQ(host->GetOutOfOrderList().size(), 2u);
    EXPECT_EQ(host->GetReceiveState(), StreamGapOpen);

    host->Update(0.1f);
    EXPECT_TRUE(Drain(*clientSocket).empty()) << "requested before 0.11 s";
    // The gap is now 0.12 s old, past the 0.11 s limit. The next request is due 0.2 s after this
    // one, so 0.19 s more brings nothing and a further 0.02 s does.
    host->Update(0.02f);
    auto requests = Drain(*clientSocket);
    ASSERT_EQ(requests.size(), 1u);
    const Packet& request = *requests[0];
    // The header is 44 bytes, and the flag, the first and the last missing number add 12.
    EXPECT_EQ(request.GetSize(), 56u);
    // The last two words both say 2, since packet 2 alone is missing between 1 and 3.
    const u32 expected[] = { PacketControl, host->GetLinkId(), 1, 0, 1, 0, 0, 1, 5001, 0, 0, ControlResend, 2, 2 };
    for (u32 i = 0; i < 14; ++i)
        EXPECT_EQ(request.WordAt(4 * i), expected[i]) << "word " << i;
    host->Update(0.19f);
    EXPECT_TRUE(Drain(*clientSocket).empty());
    host->Update(0.02f);
    EXPECT_EQ(Drain(*clientSocket).size(), 1u) << "the request repeats every 0.2 s";

    // Packet 2 is not put in the list. The caller uses it first and then takes the packets that
    // waited behind it.
    EXPECT_EQ(host->ValidatePacket(&p2), StreamGapFilled);
    std::vector<u32> followed;
    while (auto next = host->TakeNextInOrder())
        followed.push_back(next->WordAt(kHeaderSize));
    EXPECT_EQ(followed, (std::vector<u32>{ 3, 4 }));
    EXPECT_EQ(host->GetLastReceived(), 4u);
    EXPECT_TRUE(host->GetOutOfOrderList().empty());
    // Number 3 is not above the last received, 4, so it is refused although it first came in by
    // way of the list.
    EXPECT_EQ(host->ValidatePacket(&p3), StreamRejected) << "a packet arriving twice";

    // Filling the gap made an acknowledgement due. Once that is sent nothing is owed, and the
    // state returns to idle.
    host->Update(0.21f);
    auto acks = Drain(*clientSocket);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0]->WordAt(kHeaderSize), u32(ControlAcknowledge));
    EXPECT_EQ(host->GetReceiveState(), StreamIdle);
}

// A client acknowledges the begin every 0.2 s while it also requests a gap: every request still names the gap.
TEST_F(DataStreamTest, BeginAcknowledgementsLeaveTheGapRequestItsRange)
{
    Packet p1 = Numbered(1), p3 = Numbered(3);
    host->ValidatePacket(&p1);
    host->ValidatePacket(&p3);
    // The send state runs its own timer beside the receive state, so both kinds of control packet
    // leave the same stream.
    host->SetSendState(StreamAckDue);
    u32 requests = 0, acknowledgements = 0;
    // Twelve steps of 0.07 s make 0.84 s, room for at least three rounds of each 0.2 s timer.
    for (int update = 0; update < 12; ++update) {
        host->Update(0.07f);
        for (const auto& p : Drain(*clientSocket)) {
            if (p->WordAt(kHeaderSize) == ControlAcknowledge) {
                ++acknowledgements;
                continue;
            }
            ++requests;
            // The range must stay 2 to 2 even right after an acknowledgement, which carries no
            // range of its own.
            EXPECT_EQ(p->WordAt(kHeaderSize + 4), 2u) << "request " << requests;
            EXPECT_EQ(p->WordAt(kHeaderSize + 8), 2u) << "request " << requests;
        }
    }
    EXPECT_GE(requests, 3u);
    EXPECT_GE(acknowledgements, 3u);
}

// The last packet of a burst is lost and nothing numbered follows: the peer's keep-alive names it as sent,
// which opens the gap as a later packet would. A header naming nothing new, or too far ahead, opens none.
TEST_F(DataStreamTest, LostLastPacketIsAskedForOnceAHeaderNamesItSent)
{
    auto keepAlive = [&](u32 lastSent) {
        Packet p = Control(client->GetLinkId(), ControlAcknowledge, 0, 0);
        PacketHeader h = p.GetHeader();
        // A control packet uses up no number, so its sequence is the next one to be given out, one
        // past the last sent.
        h.sequence = lastSent + 1;
        h.lastSent = lastSent;
        p.SetHeader(h);
        return p;
    };
    Packet p1 = Numbered(1), p2 = Numbered(2);
    ASSERT_EQ(host->ValidatePacket(&p1), StreamInOrder);
    for (u32 lastSent : { 1u, 1u + 100000u }) {
        Packet quiet = keepAlive(lastSent);
        EXPECT_EQ(host->ValidatePacket(&quiet), StreamAcknowledged);
        EXPECT_EQ(host->GetReceiveState(), StreamIdle) << "last sent " << lastSent;
    }
    Packet named = keepAlive(2);
    // The result is the same whether or not a gap opens. The receive state shows the difference.
    EXPECT_EQ(host->ValidatePacket(&named), StreamAcknowledged);
    EXPECT_EQ(host->GetReceiveState(), StreamGapOpen);
    host->Update(0.12f);
    auto requests = Drain(*clientSocket);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->WordAt(kHeaderSize), u32(ControlResend));
    EXPECT_EQ(requests[0]->WordAt(kHeaderSize + 4), 2u);
    EXPECT_EQ(requests[0]->WordAt(kHeaderSize + 8), 2u);
    EXPECT_EQ(host->ValidatePacket(&p2), StreamGapFilled);
    // The filled gap leaves an acknowledgement owed, so the state is not idle yet.
    EXPECT_EQ(host->GetReceiveState(), StreamAckDue);
}

// Packets arriving every 0.03 s behind a gap must not hold its request back.
TEST_F(DataStreamTest, SteadyTrafficBehindAGapDoesNotDelayTheRequest)
{
    Packet p1 = Numbered(1);
    host->ValidatePacket(&p1);
    bool requested = false;
    // Steps of 0.03 s pass 0.11 s on the fourth update, while packet 6 is the newest. If each
    // buffered packet restarted the timer, it would never get beyond 0.03 s and the loop would run
    // out at 11.
    for (u32 s = 3; s < 12 && !requested; ++s) {
        Packet later = Numbered(s);
        EXPECT_EQ(host->ValidatePacket(&later), StreamBuffered);
        host->Update(0.03f);
        requested = !Drain(*clientSocket).empty();
    }
    EXPECT_TRUE(requested);
}

// Each hostile datagram is refused without effect, and the legitimate next packet still counts.
TEST_F(DataStreamTest, HostilePacketsAreRefused)
{
    // With 1 received, number 2 is the next valid one, and the bad packets below are measured
    // against that.
    Packet first = Numbered(1);
    ASSERT_EQ(host->ValidatePacket(&first), StreamInOrder);

    Packet shortOne;
    // Four bytes are less than a header.
    shortOne.WriteU32(PacketChat);
    Packet otherLink = Numbered(2);
    PacketHeader h = otherLink.GetHeader();
    // Flipping one bit is certain to give a different id.
    h.linkId ^= 1;
    otherLink.SetHeader(h);
    Packet shortControl = Control(client->GetLinkId(), ControlResend, 1, 1);
    // 50 bytes hold the header and the flag but end inside the range words; a full control packet
    // has 56.
    shortControl.SetSize(50);
    Packet badFlag = Control(client->GetLinkId(), 99, 1, 1);
    // The host has sent nothing, so it cannot have had 7 packets received.
    Packet claimsUnsent = Numbered(2, PacketChat, 7);
    Packet farAhead = Numbered(100000);
    // Adding one to this number wraps to 0, which would upset a plain comparison with the last
    // received.
    Packet wrapAround = Numbered(0xFFFFFFFFu);
    // The number fits here, so the type alone must cause the refusal. The same holds for the next
    // two.
    Packet beginType = Numbered(2, PacketBegin);
    Packet newIdType = Numbered(2, PacketPlayerId);
    Packet unknownType = Numbered(2, 99);
    Packet duplicate = Numbered(1);

    struct Case { const char* what; Packet* packet; } cases[] = {
        { "short", &shortOne }, { "other link id", &otherLink }, { "short control", &shortControl },
        { "unknown control flag", &badFlag }, { "acknowledges unsent packets", &claimsUnsent },
        { "far ahead", &farAhead }, { "wrapping sequence", &wrapAround }, { "begin type", &beginType },
        { "new-id type", &newIdType }, { "unknown type", &unknownType }, { "duplicate", &duplicate },
    };
    // The state is compared after each packet, since one that slipped through would change what
    // the following cases are measured against. An idle receive state also shows that no gap was
    // opened.
    for (const Case& c : cases) {
        EXPECT_EQ(host->ValidatePacket(c.packet), StreamRejected) << c.what;
        EXPECT_TRUE(host->GetOutOfOrderList().empty()) << c.what;
        EXPECT_EQ(host->GetLastReceived(), 1u) << c.what;
        EXPECT_EQ(host->GetReceiveState(), StreamIdle) << c.what;
    }
    // Several refused packets carried number 2 as well. It still counts as new, so refusing them
    // did not use it up.
    Packet next = Numbered(2);
    EXPECT_EQ(host->ValidatePacket(&next), StreamInOrder);
}

// A resend request is served from the kept copies, as 511-byte datagrams, clamped to what was sent and
// not yet acknowledged; an acknowledging header frees the copies.
TEST_F(DataStreamTest, ResendsKeptPacketsOnRequest)
{
    for (u32 i = 0; i < 7; ++i) {
        // The 0 is a placeholder: sending stamps the real number, 1 to 7 over the loop.
        Packet chat = Numbered(0);
        ASSERT_TRUE(client->SendReliablePacket(&chat));
    }
    EXPECT_EQ(client->GetLastSent(), 7u);
    EXPECT_EQ(Drain(*hostSocket).size(), 7u);

    Packet request = Control(client->GetLinkId(), ControlResend, 5, 7);
    EXPECT_EQ(client->ValidatePacket(&request), StreamResendRequested);
    // Validating only notes the request. The copies leave in the next Update.
    client->Update(0.01f);
    auto resent = Drain(*hostSocket);
    ASSERT_EQ(resent.size(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(resent[i]->GetSize(), 511u);
        EXPECT_EQ(resent[i]->GetHeader().sequence, 5 + i);
    }

    Packet greedy = Control(client->GetLinkId(), ControlResend, 0, 1000);
    PacketHeader h = greedy.GetHeader();
    h.sequence = 2;
    // The acknowledgement is applied before the range is served. It frees 1 to 3, so the request
    // for 0 to 1000 shrinks to 4 to 7.
    h.lastReceived = 3;
    greedy.SetHeader(h);
    EXPECT_EQ(client->ValidatePacket(&greedy), StreamResendRequested);
    client->Update(0.01f);
    resent = Drain(*hostSocket);
    ASSERT_EQ(resent.size(), 4u) << "only 4 to 7 were sent and unacknowledged";
    EXPECT_EQ(resent.front()->GetHeader().sequence, 4u);
    EXPECT_EQ(client->GetKeptCount(), 4u) << "1 to 3 were acknowledged";
}

// The stamped and raw packets of the stream, word for word.
TEST_F(DataStreamTest, StampsAndRawPacketsCarryTheirWords)
{
    ASSERT_TRUE(client->SendDisconnect());
    auto leave = Drain(*hostSocket);
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0]->GetSize(), 44u);
    const u32 link = client->GetLinkId();
    // Each row holds the 11 header words, which make up the 44 bytes of such a packet.
    const std::vector<std::vector<u32>> expected = {
        { PacketDisconnect, link, 1, 1, 0, 0, 0, 0, 5001, 0, 0 },
        { PacketBegin, link, 1, 1, 0, 0, 3, 0, 5001, 0, 0 },
        { PacketPlayerId, link, 2, 1, 0, 5001, 5001, 1, 5002, 0, 0 },
    };
    ASSERT_TRUE(client->SendBeginGame(3));
    client->SetPlayerId(5002);
    // The packet is stamped with the old id and the new one is taken over afterwards: word 8 still
    // says 5002, words 5 and 6 carry 5001, and GetPlayerId returns 5001 from then on.
    ASSERT_TRUE(client->SendPlayerId(5001, 5001));
    auto raw = Drain(*hostSocket);
    ASSERT_EQ(raw.size(), 2u);
    raw.insert(raw.begin(), std::move(leave[0]));
    for (size_t i = 0; i < expected.size(); ++i)
        for (u32 w = 0; w < 11; ++w)
            EXPECT_EQ(raw[i]->WordAt(4 * w), expected[i][w]) << "packet " << i << " word " << w;
    EXPECT_EQ(client->GetPlayerId(), 5001u);
    EXPECT_EQ(client->GetLastSent(), 1u) << "raw packets use up no number";

    client->MarkBeginAcknowledged();
    // Once the begin is acknowledged, a further one is refused and nothing goes out.
    EXPECT_FALSE(client->SendBeginGame(3));
    EXPECT_TRUE(Drain(*hostSocket).empty());

    // This socket was never opened, so the send fails. The number goes back and no copy is kept,
    // otherwise the peer would wait for a packet that never left.
    UdpSocket closed;
    DataStream orphan(&closed);
    Packet chat = Numbered(0);
    EXPECT_FALSE(orphan.SendReliablePacket(&chat));
    EXPECT_EQ(orphan.GetLastSent(), 0u) << "a failed send takes its number back";
    EXPECT_EQ(orphan.GetKeptCount(), 0u);
}

// Forty chat lines over a loopback pair that loses every fifth datagram in each direction arrive complete,
// in order and once each.
TEST_F(DataStreamTest, LossyLinkDeliversEverythingInOrder)
{
    const u32 kLines = 40, kDropEvery = 5;
    std::vector<u32> delivered;
    u32 datagrams = 0;
    // One counter runs over both directions: datagrams 5, 10, 15 and so on are read and then
    // dropped. Both ends validate what is left, so that acknowledgements and resend requests take
    // effect, but only the host's side collects lines.
    auto pump = [&](UdpSocket& s, DataStream& stream, bool collect) {
        for (auto& p : Drain(s)) {
            if (++datagrams % kDropEvery == 0)
                continue;
            u32 code = stream.ValidatePacket(p.get());
            if (!collect || (code != StreamInOrder && code != StreamGapFilled))
                continue;
            delivered.push_back(p->WordAt(kHeaderSize));
            while (auto next = stream.TakeNextInOrder())
                delivered.push_back(next->WordAt(kHeaderSize));
        }
    };
    // All lines must be delivered and the client's copies freed, which takes acknowledgements
    // getting through as well. The limit of 2000 ticks stands for 60 s of stream time.
    for (u32 tick = 0; tick < 2000 && (delivered.size() < kLines || client->GetKeptCount() > 0); ++tick) {
        if (tick < kLines) {
            Packet line = Numbered(0);
            // Numbered(0) wrote 0 as the first payload word. It is overwritten with the line's own
            // number, counted from 1.
            line.SetPosition(kHeaderSize);
            line.WriteU32(tick + 1);
            ASSERT_TRUE(client->SendReliablePacket(&line));
        }
        pump(*hostSocket, *host, true);
        pump(*clientSocket, *client, false);
        host->Update(0.03f);
        client->Update(0.03f);
        if (tick % 8 == 0) {
            // The host's own traffic carries its acknowledgement back, as turn packets do in a game.
            Packet turn = Numbered(0, PacketTurnEvents);
            host->SendReliablePacket(&turn);
        }
    }
    std::vector<u32> expected;
    for (u32 i = 1; i <= kLines; ++i)
        expected.push_back(i);
    // Comparing whole lists catches lost, repeated and swapped lines alike.
    EXPECT_EQ(delivered, expected);
    EXPECT_EQ(client->GetKeptCount(), 0u);
}

}
