#pragma once
// The machine's one UDP socket of the network game and the IPv4 address type its packets go to. Failures
// are recorded in the socket (last result -1, last error) and never shown.

#include "core/Types.h"
#include "winsock/WinSock2.h"

class Packet;

// A 16-byte IPv4 socket address: family AF_INET, port in network byte order, the address, eight zeros.
struct SocketAddress {
    sockaddr_in address;

    // AF_INET, port 0, address 0.
    SocketAddress() { Reset(); }

    // The address in network byte order and the port in machine order.
    SocketAddress(u32 networkAddress, u16 port);

    // Back to AF_INET, port 0, address 0.
    void Reset();

    // True when family, port and address are equal.
    bool operator==(const SocketAddress& other) const;
};

class UdpSocket
{
public:
    // Closes the socket when it is open.
    ~UdpSocket();

    // Opens a socket of the type (SOCK_DGRAM) unless one is open, and turns off connection-reset reports;
    // false, with the last error recorded, when either fails.
    bool Create(int type);

    // Puts the socket into non-blocking mode.
    bool SetNonBlocking();

    // Binds to the port on every interface, without address reuse.
    bool Bind(u16 port);

    // Sends the first position bytes of p to the address; returns the bytes sent or -1.
    int SendTo(const SocketAddress* to, const Packet* p);

    // Clears p and receives one datagram of at most 512 bytes into it, keeping its length as p's size; the
    // sender goes to from when given. Returns the length or -1 (nothing waiting: error 10035).
    int RecvFrom(Packet* p, SocketAddress* from);

    // Sends length bytes to 255.255.255.255 at the port; the first call enables broadcasting, and the send is
    // tried even when that fails. Returns the bytes sent or -1.
    int Broadcast(const char* data, int length, u16 port);

    // Broadcasts the first position bytes of p.
    int Broadcast(const Packet* p, u16 port);

    // Closes the socket and returns every field to its initial value.
    void Close();

    // True while a socket is open.
    bool IsValid() const { return m_socket != INVALID_SOCKET; }

    // True once Bind succeeded.
    bool IsBound() const { return m_bound != 0; }

    // True when the last send or receive returned -1.
    bool Failed() const { return m_lastResult == -1; }

    // The Winsock number of the last failure.
    int GetLastError() const { return m_lastError; }

    // The port Bind succeeded with; 0 while unbound.
    u16 GetBoundPort() const { return m_boundPort; }

private:
    bool DisableConnReset(SOCKET s);
    int Record(int result);

    SOCKET m_socket = INVALID_SOCKET;
    u16 m_boundPort = 0;
    int m_lastResult = 0;
    int m_lastError = 0;
    u8 m_bound = 0;
    u8 m_broadcastEnabled = 0;
    u8 m_blocking = 1;
};
