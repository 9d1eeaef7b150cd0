/*
 * Sends real datagrams between sockets of one process and checks what each call returns, which
 * Winsock error the socket keeps and what is left in the packet. Sockets come from BoundSocket
 * already bound, and the fixture builds the packets they send.
 */
#include "net/Packet.h"
#include "net/UdpSocket.h"
#include "tests/net/LoopbackSockets.h"

#include <cstring>

namespace {

class UdpSocketTest : public loopback::WinsockTest
{
protected:
    static Packet Filled(u32 bytes, u8 value)
    {
        Packet p;
        memset(p.GetDataAt(0), value, bytes);
        // SendTo takes the length from the position, which memset does not move.
        p.SetPosition(bytes);
        return p;
    }
};

TEST_F(UdpSocketTest, NothingWaitingIsAWouldBlockFailure)
{
    auto s = BoundSocket();
    ASSERT_TRUE(s->IsValid());
    ASSERT_TRUE(s->IsBound());
    Packet p;
    EXPECT_EQ(s->RecvFrom(&p, nullptr), -1);
    EXPECT_TRUE(s->Failed());
    // 10035 is WSAEWOULDBLOCK: the socket does not block, so an empty queue ends the call at once.
    EXPECT_EQ(s->GetLastError(), 10035);
}

TEST_F(UdpSocketTest, ABoundPortIsRefusedToASecondSocket)
{
    auto first = BoundSocket();
    UdpSocket second;
    ASSERT_TRUE(second.Create(SOCK_DGRAM));
    EXPECT_FALSE(second.Bind(first->GetBoundPort()));
    EXPECT_EQ(second.GetLastError(), WSAEADDRINUSE);
    EXPECT_FALSE(second.IsBound());
    EXPECT_EQ(second.GetBoundPort(), 0);
}

// A short datagram after a long one holds only its own bytes; one over 512 bytes is refused whole.
TEST_F(UdpSocketTest, ReceivedPacketsHoldExactlyTheirDatagram)
{
    auto receiver = BoundSocket();
    auto sender = BoundSocket();
    const SocketAddress to = AddressOf(*receiver);

    Packet longOne = Filled(300, 0xAB), shortOne = Filled(20, 0x11);
    ASSERT_EQ(sender->SendTo(&to, &longOne), 300);
    ASSERT_EQ(sender->SendTo(&to, &shortOne), 20);
    // One packet takes both datagrams, so bytes 20 to 299 of the first would still hold 0xAB if
    // the second receive did not clear them.
    Packet in;
    SocketAddress from;
    ASSERT_TRUE(ReceiveSoon(*receiver, in, &from));
    EXPECT_EQ(in.GetSize(), 300u);
    EXPECT_TRUE(from == AddressOf(*sender));
    ASSERT_TRUE(ReceiveSoon(*receiver, in));
    EXPECT_EQ(in.GetSize(), 20u);
    EXPECT_EQ(*in.GetDataAt(19), 0x11);
    EXPECT_EQ(*in.GetDataAt(20), 0) << "bytes of the longer datagram were left behind";

}

TEST_F(UdpSocketTest, ADatagramOverTheCapacityIsRefusedWhole)
{
    auto receiver = BoundSocket();
    const SocketAddress to = AddressOf(*receiver);
    SOCKET raw = socket(AF_INET, SOCK_DGRAM, 0);
    // The first byte is 22, so a truncated copy left in the packet would show as type 22 instead
    // of 0.
    const char oversized[600] = { 22 };
    ASSERT_EQ(sendto(raw, oversized, sizeof oversized, 0, reinterpret_cast<const sockaddr*>(&to.address),
                     sizeof to.address), 600);
    // Queued behind the oversized one, to show that the refusal uses up that datagram and leaves
    // the next readable.
    Packet next = Filled(44, 0x22);
    ASSERT_EQ(receiver->SendTo(&to, &next), 44);

    Packet in;
    EXPECT_FALSE(ReceiveSoon(*receiver, in));
    EXPECT_EQ(receiver->GetLastError(), WSAEMSGSIZE);
    EXPECT_EQ(in.GetSize(), 0u);
    EXPECT_EQ(in.GetHeader().type, 0u);
    ASSERT_TRUE(ReceiveSoon(*receiver, in));
    EXPECT_EQ(in.GetSize(), 44u);
    closesocket(raw);
}

TEST_F(UdpSocketTest, BroadcastEnablesItselfAndGoesToTheBroadcastSetting)
{
    auto receiver = BoundSocket();
    auto sender = BoundSocket();
    Packet hello = Filled(144, 0x17);
    // Winsock refuses a broadcast address until SO_BROADCAST is set, and the test does not set it.
    ASSERT_EQ(sender->Broadcast(&hello, receiver->GetBoundPort()), 144);
    Packet in;
    ASSERT_TRUE(ReceiveSoon(*receiver, in));
    EXPECT_EQ(in.GetSize(), 144u);
}

TEST_F(UdpSocketTest, CloseReturnsToTheStartAndSendsNothing)
{
    auto s = BoundSocket();
    s->Close();
    EXPECT_FALSE(s->IsValid());
    EXPECT_FALSE(s->IsBound());
    EXPECT_EQ(s->GetBoundPort(), 0);
    // A well-formed destination, so the failure below comes from the closed socket.
    const SocketAddress nowhere(loopback::Address(), loopback::kFirstPort);
    Packet p = Filled(4, 1);
    EXPECT_EQ(s->SendTo(&nowhere, &p), -1);
    EXPECT_EQ(s->GetLastError(), WSAENOTSOCK);
    EXPECT_TRUE(s->Create(SOCK_DGRAM));
    EXPECT_TRUE(s->Create(SOCK_DGRAM)) << "an open socket is kept";
}

}
