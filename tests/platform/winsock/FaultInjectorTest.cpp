/*
 * Tests the simulated network faults in three stages: parsing the setting's text, building an
 * injector from the environment, and watching datagrams pass between two loopback sockets. The
 * fixture puts the setting into the environment before it starts the socket layer, since a later
 * change would come too late. An exchange sends consecutive numbers, so a gap shows a drop, a
 * repeat shows a duplicate and a falling number shows reordering.
 */
#include "winsock/FaultInjector.h"
#include "winsock/WinSock2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Ports are tried in turn, both ends included, until one binds. The range stops just below the one
// in WinSockTest.cpp, so the two sets of tests do not compete for ports.
const u_short kFirstTestPort = 28300;
const u_short kLastTestPort = 28399;

TEST(FaultSettings, ReadsTheKeysGivenAndNamesWhatItLeavesOut)
{
    // An item that cannot be used is reported in its order and leaves the default, 0 for a chance
    // and 1 for the seed, while the other items still count. In the long row drop:1.5 leaves drop
    // at 0, yet reorder:0.25 is taken. The empty item between two commas is skipped without a
    // complaint. The largest 64-bit seed is accepted, and a larger one is refused rather than cut
    // down to fit.
    struct Case {
        const char* text;
        double drop, duplicate, reorder;
        uint64_t seed;
        std::vector<std::string> complaints;
    } cases[] = {
        { "drop:0.1,dup:0.01,reorder:0.05,seed:7", 0.1, 0.01, 0.05, 7, {} },
        { "", 0, 0, 0, 1, {} },
        { "reorder:1", 0, 0, 1, 1, {} },
        { "seed:18446744073709551615,drop:0", 0, 0, 0, 18446744073709551615ull, {} },
        { "drop:1.5,dup:x,seed:-3,jitter:0.2,drop,reorder:0.25,,dup:",
          0,
          0,
          0.25,
          1,
          { "VNH_NET_FAULTS: ignored \"drop:1.5\"", "VNH_NET_FAULTS: ignored \"dup:x\"",
            "VNH_NET_FAULTS: ignored \"seed:-3\"", "VNH_NET_FAULTS: ignored \"jitter:0.2\"",
            "VNH_NET_FAULTS: ignored \"drop\"", "VNH_NET_FAULTS: ignored \"dup:\"" } },
        { "drop:0.2x,seed:99999999999999999999", 0, 0, 0, 1,
          { "VNH_NET_FAULTS: ignored \"drop:0.2x\"", "VNH_NET_FAULTS: ignored \"seed:99999999999999999999\"" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> complaints;
        const FaultSettings settings = FaultSettings::Parse(c.text, complaints);
        EXPECT_EQ(settings.drop, c.drop) << c.text;
        EXPECT_EQ(settings.duplicate, c.duplicate) << c.text;
        EXPECT_EQ(settings.reorder, c.reorder) << c.text;
        EXPECT_EQ(settings.seed, c.seed) << c.text;
        EXPECT_EQ(complaints, c.complaints) << c.text;
    }
}

TEST(FaultSettings, NoInjectorWithoutAFaultAndOneLineOnStderrPerItemLeftOut)
{
    unsetenv("VNH_NET_FAULTS");
    EXPECT_EQ(FaultInjector::FromEnvironment(), nullptr);
    setenv("VNH_NET_FAULTS", "seed:5,drop:0", 1);
    EXPECT_EQ(FaultInjector::FromEnvironment(), nullptr) << "no chance above 0";
    // The unknown key is left out, but dup:0.5 is enough to give an injector.
    setenv("VNH_NET_FAULTS", "lose:0.5,dup:0.5", 1);
    // Capturing has to begin before the call, because the complaint is printed while the setting
    // is read.
    testing::internal::CaptureStderr();
    EXPECT_NE(FaultInjector::FromEnvironment(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "VNH_NET_FAULTS: ignored \"lose:0.5\"\n");
    unsetenv("VNH_NET_FAULTS");
}

// The layer started with the faults given (none when null), sending numbered datagrams from one loopback
// socket to another.
class FaultySockets : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A start that failed has nothing to clean up. The variable is removed in either case, so
        // that later tests begin without faults.
        if (m_started)
            WSACleanup();
        unsetenv("VNH_NET_FAULTS");
    }

    // Starts the layer afresh, which reads the setting again.
    void Start(const char* faults)
    {
        if (m_started)
            WSACleanup();
        // Cleared before the assertion below, which leaves the function when it fails; TearDown
        // then does not clean up a layer that is already stopped.
        m_started = false;
        if (faults)
            setenv("VNH_NET_FAULTS", faults, 1);
        else
            unsetenv("VNH_NET_FAULTS");
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
        m_started = true;
    }

    // Sends the numbers 0 to count - 1, one datagram each, then closes the sender; returns the numbers that
    // arrived, in arrival order. The receiver is drained as it goes, so that its buffer never overflows.
    std::vector<int> Exchange(int count)
    {
        u_short port = 0;
        const SOCKET receiver = BoundSocket(&port);
        const SOCKET sender = BoundSocket(nullptr);
        std::vector<int> arrived;
        sockaddr_in to = Address(INADDR_LOOPBACK, port);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(sendto(sender, reinterpret_cast<const char*>(&i), sizeof i, 0, reinterpret_cast<sockaddr*>(&to),
                             sizeof to),
                      int(sizeof i))
                << "a dropped or held datagram counts as sent";
            // A quiet time of 0 takes what is waiting and returns at the first empty read.
            Drain(receiver, arrived, 0);
        }
        // Closing releases a datagram still held for reordering, so it must come before the final
        // drain or that number would be missed.
        closesocket(sender);
        Drain(receiver, arrived, 50);
        closesocket(receiver);
        return arrived;
    }

private:
    // Takes the address in host byte order and swaps both address and port for the network.
    static sockaddr_in Address(uint32_t address, u_short port)
    {
        sockaddr_in at;
        memset(&at, 0, sizeof at);
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(address);
        return at;
    }

    static SOCKET BoundSocket(u_short* port)
    {
        SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
        u_long on = 1;
        // Drain reads until a receive fails, which on a blocking socket would hang as soon as the
        // queue was empty.
        EXPECT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
        for (u_short p = kFirstTestPort; s != INVALID_SOCKET && p <= kLastTestPort; ++p) {
            sockaddr_in at = Address(INADDR_LOOPBACK, p);
            if (bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
                if (port)
                    *port = p;
                return s;
            }
        }
        ADD_FAILURE() << "no free test port";
        return s;
    }

    // Receives every waiting datagram; then waits until quietMs pass without one.
    static void Drain(SOCKET s, std::vector<int>& arrived, int quietMs)
    {
        // An empty read sleeps about a millisecond and adds one to the count, and a datagram sets
        // the count back to 0. With quietMs at 50 the loop therefore ends after 51 empty reads in
        // a row.
        for (int quiet = 0; quiet <= quietMs;) {
            int number = 0;
            if (recvfrom(s, reinterpret_cast<char*>(&number), sizeof number, 0, nullptr, nullptr) == sizeof number) {
                arrived.push_back(number);
                quiet = 0;
                continue;
            }
            if (quietMs == 0)
                return;
            usleep(1000);
            ++quiet;
        }
    }

    bool m_started = false;
};

TEST_F(FaultySockets, EachFaultShowsOnALoopbackPair)
{
    // With both faults at 1, number 0 is held, 1 goes out twice and 0 follows once, which gives 1,
    // 1, 0: a datagram that was held is not doubled.
    struct Case {
        const char* faults;
        std::vector<int> arrived;
    } cases[] = {
        { nullptr, { 0, 1, 2, 3, 4 } },
        { "", { 0, 1, 2, 3, 4 } },
        { "drop:1", {} },
        { "dup:1", { 0, 0, 1, 1, 2, 2, 3, 3, 4, 4 } },
        // Each held datagram follows the next; the last one held goes out when its socket closes.
        { "reorder:1", { 1, 0, 3, 2, 4 } },
        { "dup:1,reorder:1", { 1, 1, 0, 3, 3, 2, 4 } },
    };
    for (const Case& c : cases) {
        Start(c.faults);
        EXPECT_EQ(Exchange(5), c.arrived) << (c.faults ? c.faults : "unset");
    }
}

// The example setting over 2000 datagrams: about one in ten lost, some twice, some late; and the same seed
// loses, doubles and delays the same datagrams again.
TEST_F(FaultySockets, FaultsFollowTheirChancesAndRepeatWithTheSeed)
{
    const int kCount = 2000;
    // Starting the layer anew restarts the random sequence from its seed, which the comparison of
    // two runs depends on.
    auto run = [&](const char* faults) {
        Start(faults);
        return Exchange(kCount);
    };
    const std::vector<int> arrived = run("drop:0.1,dup:0.01,reorder:0.05,seed:7");
    const std::set<int> distinct(arrived.begin(), arrived.end());
    // The chances predict about 200 lost of 2000, then about 18 doubled and 90 late among the 1800
    // left; the bounds leave room around these. Doubled counts arrivals beyond the distinct
    // numbers.
    const size_t lost = kCount - distinct.size();
    const size_t doubled = arrived.size() - distinct.size();
    size_t late = 0;
    // A late datagram shows as a number below the one before it: 1, 0, 3, 2 counts two. Equal
    // neighbours are duplicates and do not count.
    for (size_t i = 1; i < arrived.size(); ++i)
        late += arrived[i] < arrived[i - 1];
    EXPECT_GE(lost, 150u);
    EXPECT_LE(lost, 250u);
    EXPECT_GE(doubled, 5u);
    EXPECT_LE(doubled, 40u);
    EXPECT_GE(late, 50u);
    EXPECT_LE(late, 130u);

    EXPECT_EQ(run("drop:0.1,dup:0.01,reorder:0.05,seed:7"), arrived);
    EXPECT_NE(run("drop:0.1,dup:0.01,reorder:0.05,seed:8"), arrived);
}

}
