#pragma once
// Test support for the network's lower layers: Winsock started for the test, sockets bound to the first
// free port of a test range on loopback, and waiting for a datagram that is on its way.

#include "net/Packet.h"
#include "net/UdpSocket.h"
#include "win32/WinTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace loopback {

const u16 kFirstPort = 28600;
const u16 kLastPort = 28999;

inline u32 Address()
{
    return inet_addr("127.0.0.1");
}

// A control packet with the header given, then the flag and the range it names.
inline Packet ControlPacket(const PacketHeader& h, u32 flag, u32 from, u32 to)
{
    Packet p;
    p.Write(&h, 1);
    p.WriteU32(flag);
    p.WriteU32(from);
    p.WriteU32(to);
    return p;
}

// Starts Winsock for the duration of a test.
class WinsockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
        setenv("VNH_BROADCAST_ADDR", "127.255.255.255", 0);
    }
    void TearDown() override { WSACleanup(); }

    // A non-blocking socket bound to a free test port.
    static std::unique_ptr<UdpSocket> BoundSocket()
    {
        auto s = std::make_unique<UdpSocket>();
        EXPECT_TRUE(s->Create(SOCK_DGRAM));
        EXPECT_TRUE(s->SetNonBlocking());
        for (u16 port = kFirstPort; port <= kLastPort; ++port)
            if (s->Bind(port))
                return s;
        ADD_FAILURE() << "no free test port";
        return s;
    }

    // The loopback address of a bound socket.
    static SocketAddress AddressOf(const UdpSocket& s) { return SocketAddress(Address(), s.GetBoundPort()); }

    // Receives one datagram, giving one that is on its way a moment to arrive; false when none came.
    static bool ReceiveSoon(UdpSocket& s, Packet& p, SocketAddress* from = nullptr)
    {
        for (int tries = 0; tries < 200; ++tries) {
            if (s.RecvFrom(&p, from) >= 0)
                return true;
            if (s.GetLastError() != WSAEWOULDBLOCK)
                return false;
            Sleep(1);
        }
        return false;
    }
};

}
