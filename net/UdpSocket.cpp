/*
 * Wraps a Winsock datagram socket and keeps the outcome of its calls. Create comes first, then
 * Bind and SetNonBlocking work on the open handle. Sends and receives pass through Record, which
 * stores the result and, on failure, the error number. Close brings back the initial state, after
 * which Create can open a new socket. Winsock itself must already be started, as nothing here does
 * it.
 */
#include "net/UdpSocket.h"

#include "net/Packet.h"

#include <cstring>

SocketAddress::SocketAddress(u32 networkAddress, u16 port)
{
    Reset();
    address.sin_addr.s_addr = networkAddress;
    address.sin_port = htons(port);
}

void SocketAddress::Reset()
{
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
}

bool SocketAddress::operator==(const SocketAddress& other) const
{
    // The zero padding is left out, so an address filled in by recvfrom compares by its meaningful
    // parts alone.
    return address.sin_family == other.address.sin_family && address.sin_port == other.address.sin_port &&
           address.sin_addr.s_addr == other.address.sin_addr.s_addr;
}

UdpSocket::~UdpSocket()
{
    Close();
}

bool UdpSocket::Create(int type)
{
    // An open socket is kept as it is, whatever type is asked for.
    if (IsValid())
        return true;
    SOCKET s = socket(AF_INET, type, 0);
    if (s == INVALID_SOCKET) {
        m_lastError = WSAGetLastError();
        return false;
    }
    if (!DisableConnReset(s)) {
        // Read before closesocket, which could replace the error number.
        m_lastError = WSAGetLastError();
        closesocket(s);
        return false;
    }
    m_socket = s;
    return true;
}

// Without this, Windows answers a send to a port where nobody listens by failing a later recvfrom
// with WSAECONNRESET, although other senders' datagrams may be waiting.
bool UdpSocket::DisableConnReset(SOCKET s)
{
    BOOL reportReset = FALSE;
    DWORD returned = 0;
    return WSAIoctl(s, SIO_UDP_CONNRESET, &reportReset, sizeof reportReset, nullptr, 0, &returned, nullptr,
                    nullptr) != SOCKET_ERROR;
}

bool UdpSocket::SetNonBlocking()
{
    u_long on = 1;
    if (ioctlsocket(m_socket, FIONBIO, &on) == SOCKET_ERROR) {
        m_lastError = WSAGetLastError();
        return false;
    }
    m_blocking = 0;
    return true;
}

bool UdpSocket::Bind(u16 port)
{
    SocketAddress any(INADDR_ANY, port);
    if (bind(m_socket, reinterpret_cast<const sockaddr*>(&any.address), sizeof any.address) == SOCKET_ERROR) {
        m_lastError = WSAGetLastError();
        return false;
    }
    m_boundPort = port;
    m_bound = 1;
    return true;
}

int UdpSocket::Record(int result)
{
    m_lastResult = result;
    // A success leaves m_lastError alone, so it may belong to an earlier call; m_lastResult tells
    // whether the latest one failed.
    if (result == SOCKET_ERROR)
        m_lastError = WSAGetLastError();
    return result;
}

int UdpSocket::SendTo(const SocketAddress* to, const Packet* p)
{
    return Record(sendto(m_socket, reinterpret_cast<const char*>(p->GetDataAt(0)), int(p->GetPosition()), 0,
                         reinterpret_cast<const sockaddr*>(&to->address), sizeof to->address));
}

int UdpSocket::RecvFrom(Packet* p, SocketAddress* from)
{
    // A short datagram must not inherit the bytes of a longer one before it.
    p->Clear();
    sockaddr_in sender;
    // Winsock reads this as the room in sender and writes back the length used, so it must be set
    // before each call.
    int senderLength = sizeof sender;
    int received = Record(recvfrom(m_socket, reinterpret_cast<char*>(p->GetDataAt(0)), Packet::Capacity, 0,
                                   reinterpret_cast<sockaddr*>(&sender), &senderLength));
    if (received == SOCKET_ERROR) {
        // An oversized datagram left its first 512 bytes behind; nothing of it may be read.
        p->Clear();
        return received;
    }
    // An empty datagram gives 0, which is a valid receive with size 0 and not a failure.
    p->SetSize(u32(received));
    if (from)
        from->address = sender;
    return received;
}

int UdpSocket::Broadcast(const char* data, int length, u16 port)
{
    if (!m_broadcastEnabled) {
        BOOL on = TRUE;
        if (setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) ==
            SOCKET_ERROR)
            m_lastError = WSAGetLastError();
        else
            m_broadcastEnabled = 1;
    }
    SocketAddress everyone(INADDR_BROADCAST, port);
    return Record(sendto(m_socket, data, length, 0, reinterpret_cast<const sockaddr*>(&everyone.address),
                         sizeof everyone.address));
}

int UdpSocket::Broadcast(const Packet* p, u16 port)
{
    return Broadcast(reinterpret_cast<const char*>(p->GetDataAt(0)), int(p->GetPosition()), port);
}

void UdpSocket::Close()
{
    if (IsValid())
        closesocket(m_socket);
    // Marks the handle as gone, so a second Close, such as the destructor's, does not close it
    // twice.
    m_socket = INVALID_SOCKET;
    m_boundPort = 0;
    m_lastResult = 0;
    m_lastError = 0;
    m_bound = 0;
    m_broadcastEnabled = 0;
    // A new Winsock socket starts out blocking, so SetNonBlocking is needed again after a reopen.
    m_blocking = 1;
}
