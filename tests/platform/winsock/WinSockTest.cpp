/*
 * Exercises the Winsock-style calls on real datagram sockets and checks the results and error
 * codes that a caller sees. The fixture starts the layer before each of its tests and stops it
 * afterwards, and its helpers bind sockets, send text and poll for datagrams. The tests outside
 * the fixture cover calls made before a start and the address conversions, which need none. Where
 * an error code matters it is read before the next socket call, which could replace it.
 */
#include "winsock/WinSock2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

const u_short kFirstTestPort = 28400;
const u_short kLastTestPort = 28599;

// The address must already be in network byte order, as inet_addr returns it, while the port comes
// in host order and is swapped here. INADDR_ANY and INADDR_BROADCAST read the same in both orders,
// so they can be passed as they are.
sockaddr_in Address(uint32_t address, u_short port)
{
    sockaddr_in at;
    memset(&at, 0, sizeof at);
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = address;
    return at;
}

// Every test runs with the layer started; sockets come bound to the first free test port.
class WinSockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    }
    void TearDown() override { WSACleanup(); }

    static SOCKET BoundSocket(u_short* port)
    {
        SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
        for (u_short p = kFirstTestPort; s != INVALID_SOCKET && p <= kLastTestPort; ++p) {
            // Bound to all local addresses, so that the same kind of socket can receive both the
            // loopback and the broadcast datagrams.
            sockaddr_in at = Address(INADDR_ANY, p);
            if (bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
                *port = p;
                return s;
            }
        }
        ADD_FAILURE() << "no free test port";
        return s;
    }

    // A failed assertion leaves only this helper; the calling test goes on.
    static void SetNonBlocking(SOCKET s)
    {
        u_long on = 1;
        ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
    }

    static int SendTo(SOCKET s, uint32_t address, u_short port, const std::string& bytes)
    {
        sockaddr_in to = Address(address, port);
        return sendto(s, bytes.data(), int(bytes.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

    // Receives one datagram, waiting up to a second for it on a non-blocking socket.
    static int Receive(SOCKET s, char* buffer, int length, sockaddr_in* from)
    {
        int fromLength = sizeof *from;
        for (int tries = 0; tries < 1000; ++tries) {
            int got = recvfrom(s, buffer, length, 0, reinterpret_cast<sockaddr*>(from), &fromLength);
            // Anything but would-block ends the polling at once, so an error such as WSAEMSGSIZE
            // reaches the caller with its code still in place.
            if (got != SOCKET_ERROR || WSAGetLastError() != WSAEWOULDBLOCK)
                return got;
            usleep(1000);
        }
        return SOCKET_ERROR;
    }
};

TEST(WinSockStartup, GrantsTwoZeroAndRefusesCallsBeforeStart)
{
    // Needs a layer that is not started. Tests that start it also clean up after themselves, so
    // this does not depend on running first.
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    // The major version sits in the low byte and the minor one in the high byte, as MAKEWORD packs
    // them.
    EXPECT_EQ(LOBYTE(data.wVersion), 2);
    EXPECT_EQ(HIBYTE(data.wVersion), 0);
    // WSAStartup hands back the error code itself, unlike the calls that return SOCKET_ERROR and
    // leave the code to WSAGetLastError.
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSACleanup(), 0);
}

TEST_F(WinSockTest, ListsUdpAndAsksForRoomWhenTheBufferIsShort)
{
    // The length counts bytes and works both ways: it goes in as the room available and comes back
    // as the room needed, here at least one entry.
    DWORD length = 0;
    EXPECT_EQ(WSAEnumProtocolsW(nullptr, nullptr, &length), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOBUFS);
    ASSERT_GE(length, sizeof(WSAPROTOCOL_INFOW));

    WSAPROTOCOL_INFOW protocols[4];
    length = sizeof protocols;
    int count = WSAEnumProtocolsW(nullptr, protocols, &length);
    ASSERT_GT(count, 0);
    bool udp = false;
    for (int i = 0; i < count; ++i)
        udp = udp || (protocols[i].iProtocol == IPPROTO_UDP && protocols[i].iSocketType == SOCK_DGRAM &&
                      protocols[i].iAddressFamily == AF_INET);
    EXPECT_TRUE(udp);

    // The filter is a list of protocol numbers closed by a 0.
    int onlyTcp[] = { IPPROTO_TCP, 0 };
    // An earlier call may have changed the length, so it is set to the whole buffer again.
    length = sizeof protocols;
    ASSERT_EQ(WSAEnumProtocolsW(onlyTcp, protocols, &length), 1);
    EXPECT_EQ(protocols[0].iProtocol, IPPROTO_TCP);
}

TEST_F(WinSockTest, EmptyNonBlockingReceiveWouldBlock)
{
    u_short port = 0;
    SOCKET s = BoundSocket(&port);
    SetNonBlocking(s);
    char buffer[512];
    sockaddr_in from;
    int fromLength = sizeof from;
    EXPECT_EQ(recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength), -1);
    // The plain numbers, here and for the result above, pin the values of WSAEWOULDBLOCK and
    // SOCKET_ERROR, which comparing with the names would not do.
    EXPECT_EQ(WSAGetLastError(), 10035);
    EXPECT_EQ(closesocket(s), 0);
}

TEST_F(WinSockTest, BindingABoundPortFails)
{
    u_short port = 0;
    SOCKET first = BoundSocket(&port);
    // Naming the protocol is accepted just like the 0 that the other tests pass. The first socket
    // has to stay open until the second bind has been tried.
    SOCKET second = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    ASSERT_NE(second, INVALID_SOCKET);
    sockaddr_in at = Address(INADDR_ANY, port);
    EXPECT_EQ(bind(second, reinterpret_cast<sockaddr*>(&at), sizeof at), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
    closesocket(first);
    closesocket(second);
}

TEST(WinSockAddress, ParsesAsWindowsDoes)
{
    struct Case { const char* text; uint32_t expected; } cases[] = {
        { "192.168.0.1", htonl(0xC0A80001) },
        { "1.2.3.4.5", INADDR_NONE },
        { "255.255.255.255", 0xFFFFFFFFu },
        { "010.1.1.1", htonl(0x08010101) },   // a leading zero reads the part as octal
        { "0x7f.1", htonl(0x7F000001) },      // hex, and a last part that fills three bytes
        { "127.65535", htonl(0x7F00FFFF) },
        { "3232235521", htonl(0xC0A80001) },
        { "127.0.0.1 trailing", htonl(0x7F000001) },
        { "1.2.3.256", INADDR_NONE },
        { "08.1.1.1", INADDR_NONE },
        { "1..2.3", INADDR_NONE },
        { "1.2.3.4.", INADDR_NONE },
        { "1.2.3.4x", INADDR_NONE },
        { "", INADDR_NONE },
        { "localhost", INADDR_NONE },
        { "4294967296", INADDR_NONE },
    };
    for (const Case& c : cases)
        EXPECT_EQ(inet_addr(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
}

TEST(WinSockAddress, FormatsAndSwapsBytes)
{
    in_addr address;
    address.s_addr = inet_addr("10.0.200.7");
    EXPECT_STREQ(inet_ntoa(address), "10.0.200.7");
    // 8001 is 1F41 in hex and becomes 411F when swapped. These expected values hold on a
    // little-endian machine.
    EXPECT_EQ(htons(8001), 0x411F);
    EXPECT_EQ(ntohs(htons(8001)), 8001);
    EXPECT_EQ(htonl(0x01020304u), 0x04030201u);
    EXPECT_EQ(ntohl(htonl(0xC0A80001u)), 0xC0A80001u);
}

TEST_F(WinSockTest, DatagramsCarryTheirSenderAndOversizedOnesAreRefused)
{
    u_short receiverPort = 0, senderPort = 0;
    SOCKET receiver = BoundSocket(&receiverPort);
    SOCKET sender = BoundSocket(&senderPort);
    SetNonBlocking(receiver);
    const uint32_t loopback = inet_addr("127.0.0.1");

    // Both datagrams are sent before the first receive, so the short one is queued behind the long
    // one.
    ASSERT_EQ(SendTo(sender, loopback, receiverPort, std::string(600, 'x')), 600);
    ASSERT_EQ(SendTo(sender, loopback, receiverPort, "next"), 4);

    char buffer[512];
    sockaddr_in from;
    // 600 bytes do not fit into 512. The failed receive still uses the datagram up, so the next
    // call gets the second one and not the remaining 88 bytes.
    EXPECT_EQ(Receive(receiver, buffer, sizeof buffer, &from), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);

    ASSERT_EQ(Receive(receiver, buffer, sizeof buffer, &from), 4);
    EXPECT_EQ(std::string(buffer, 4), "next");
    EXPECT_EQ(from.sin_family, AF_INET);
    EXPECT_EQ(ntohs(from.sin_port), senderPort);
    EXPECT_EQ(from.sin_addr.s_addr, loopback);
    closesocket(receiver);
    closesocket(sender);
}

TEST_F(WinSockTest, BroadcastNeedsTheOptionAndReachesTheBroadcastSetting)
{
    // The final 0 keeps a value that is already in the environment. The fallback is the broadcast
    // address of the loopback network, so the datagram stays on this machine.
    setenv("VNH_BROADCAST_ADDR", "127.255.255.255", 0);
    u_short receiverPort = 0, senderPort = 0;
    SOCKET receiver = BoundSocket(&receiverPort);
    SOCKET sender = BoundSocket(&senderPort);
    SetNonBlocking(receiver);

    // Broadcasting is off on a new socket, so this send is refused until the option is set below.
    EXPECT_EQ(SendTo(sender, INADDR_BROADCAST, receiverPort, "hello"), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEACCES);

    BOOL on = TRUE;
    ASSERT_EQ(setsockopt(sender, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on), 0);
    ASSERT_EQ(SendTo(sender, INADDR_BROADCAST, receiverPort, "hello"), 5);
    char buffer[512];
    sockaddr_in from;
    ASSERT_EQ(Receive(receiver, buffer, sizeof buffer, &from), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    closesocket(receiver);
    closesocket(sender);
}

TEST_F(WinSockTest, CallsOnHandlesThatAreNotItsSocketsTouchNothing)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The pipe end plays a descriptor that belongs to other code.
    SOCKET foreign = SOCKET(pipeEnds[0]);
    EXPECT_EQ(closesocket(foreign), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    // F_GETFD fails on a closed descriptor, so this shows the pipe end is still open without
    // reading from it.
    EXPECT_NE(fcntl(pipeEnds[0], F_GETFD), -1) << "a foreign descriptor was closed";
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_EQ(closesocket(s), 0);
    // Once closed, the handle is no longer one of the layer's own. Passing it on could close an
    // unrelated file that had been given the same number.
    EXPECT_EQ(closesocket(s), SOCKET_ERROR);
    EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    // Stream sockets are refused although the protocol list names TCP.
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
}

TEST_F(WinSockTest, ControlCallsTakeWhatTheGameSetsAndRefuseTheRest)
{
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    BOOL off = FALSE;
    // Starts at 7 so that the 0 checked below must have been written by the call.
    DWORD returned = 7;
    EXPECT_EQ(WSAIoctl(s, SIO_UDP_CONNRESET, &off, sizeof off, nullptr, 0, &returned, nullptr, nullptr), 0);
    EXPECT_EQ(returned, 0u);
    // An unsupported control code gives WSAEINVAL, here and in ioctlsocket below, while an
    // unsupported socket option gives WSAENOPROTOOPT.
    EXPECT_EQ(WSAIoctl(s, 0x12345678u, &off, sizeof off, nullptr, 0, &returned, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

    u_long value = 1;
    EXPECT_EQ(ioctlsocket(s, 0x4004667F, &value), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    int size = 4096;
    EXPECT_EQ(setsockopt(s, SOL_SOCKET, 0x1002, reinterpret_cast<const char*>(&size), sizeof size), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
    closesocket(s);
}

// The lengths are ints, as in Winsock's gethostname: a size_t would pick the C library's own overload.
TEST_F(WinSockTest, HostNameHonoursTheSettingAndTheBufferSize)
{
    setenv("VNH_HOSTNAME", "schoolyard-3", 1);
    char name[256];
    ASSERT_EQ(gethostname(name, int(sizeof name)), 0);
    EXPECT_STREQ(name, "schoolyard-3");
    // The name has 12 characters and needs 13 with its terminator; a short buffer makes the call
    // fail instead of cutting the name.
    char small[5];
    EXPECT_EQ(gethostname(small, int(sizeof small)), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    unsetenv("VNH_HOSTNAME");
    // Without the setting the name is not known in advance, so it only has to be non-empty.
    ASSERT_EQ(gethostname(name, int(sizeof name)), 0);
    EXPECT_GT(strlen(name), 0u);
}

}
