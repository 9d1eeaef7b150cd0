// Kept apart from the Winsock layer's declarations: this file speaks to the POSIX sockets directly.
#include "tests/net/ForgedDatagram.h"

#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const uint8_t kTimeToLive = 64;

}

bool SendForgedDatagram(uint16_t fromPort, uint16_t toPort, const void* data, size_t length)
{
    const int raw = socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
    if (raw < 0)
        return false;
    const in_addr_t loopback = htonl(INADDR_LOOPBACK);
    std::vector<uint8_t> datagram(sizeof(iphdr) + sizeof(udphdr) + length);
    // The kernel fills in the IP header's length, identification and checksum; a UDP checksum of 0 means none.
    iphdr ip {};
    ip.version = 4;
    ip.ihl = sizeof(iphdr) / 4;
    ip.ttl = kTimeToLive;
    ip.protocol = IPPROTO_UDP;
    ip.saddr = loopback;
    ip.daddr = loopback;
    udphdr udp {};
    udp.source = htons(fromPort);
    udp.dest = htons(toPort);
    udp.len = htons(uint16_t(sizeof(udphdr) + length));
    memcpy(datagram.data(), &ip, sizeof ip);
    memcpy(datagram.data() + sizeof ip, &udp, sizeof udp);
    memcpy(datagram.data() + sizeof ip + sizeof udp, data, length);

    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = loopback;
    const bool sent = sendto(raw, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                             sizeof to) == ssize_t(datagram.size());
    close(raw);
    return sent;
}
