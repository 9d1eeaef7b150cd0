#pragma once
// Datagrams whose source address is a lie: what anyone on the local network can send with a raw socket.

#include <cstddef>
#include <cstdint>

// Sends data as one UDP datagram to toPort on 127.0.0.1 that claims to come from fromPort on 127.0.0.1 (ports in
// machine order). False when this process may not open a raw socket or the send failed.
bool SendForgedDatagram(uint16_t fromPort, uint16_t toPort, const void* data, size_t length);
