/*
 * Implements the Winsock calls over POSIX descriptors, with one process-wide table deciding which
 * handles are valid. WSAStartup must come first: it raises the counter that socket checks, and
 * socket enters each new descriptor in the table, where DescriptorOf finds it for the later calls.
 * A failing call stores its error in a per-thread variable and returns an error value; WSAStartup
 * returns the number itself instead. Sends pass through the fault injector when one is loaded,
 * otherwise straight to the POSIX helper. The last WSACleanup closes what is still open and
 * empties the table.
 */
#include "winsock/WinSock2.h"
#include "winsock/FaultInjector.h"
#include "winsock/PosixSockets.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

namespace {

const WORD kHighestVersion = MAKEWORD(2, 2);
const int kMaxSockets = 32767;
const int kMaxDatagram = 65467;

thread_local int t_lastError = 0;

// The process's Winsock state: how often it was started and the descriptors its sockets own, so that a
// stale or foreign handle never closes a descriptor that belongs to someone else; and, in tests that ask
// for them, the faults applied to what is sent, read when the layer starts.
struct SocketTable {
    // Guards the three members below. It is not recursive, so code holding it must not call
    // IsStarted or DescriptorOf, which lock it again.
    std::mutex lock;
    int startups = 0;
    std::set<int> open;
    std::shared_ptr<FaultInjector> faults;
};

SocketTable& Table()
{
    static SocketTable table;
    return table;
}

bool IsStarted()
{
    // The answer can be out of date once the lock is released. Calls that take a socket skip this
    // test, because the last WSACleanup empties the table and DescriptorOf then refuses every
    // handle.
    std::lock_guard<std::mutex> guard(Table().lock);
    return Table().startups > 0;
}

// The descriptor of a socket of this layer, or -1 with WSAENOTSOCK; and the fault injector when asked for.
int DescriptorOf(SOCKET s, std::shared_ptr<FaultInjector>* faults = nullptr)
{
    std::lock_guard<std::mutex> guard(Table().lock);
    // The shared pointer is copied under the lock, so a send in progress keeps its injector alive
    // even if another thread runs the last WSACleanup meanwhile.
    if (faults)
        *faults = Table().faults;
    // The range test comes before the narrowing to int; otherwise a 64-bit handle such as
    // 0x100000005 would become 5 and could match an open descriptor.
    if (s <= SOCKET(0x7FFFFFFF) && Table().open.count(int(s)))
        return int(s);
    t_lastError = WSAENOTSOCK;
    return -1;
}

int Failed(int error)
{
    t_lastError = error;
    return SOCKET_ERROR;
}

// An IPv4 socket address given by the caller, or null with WSAEFAULT / WSAEAFNOSUPPORT recorded.
const sockaddr_in* IPv4Address(const sockaddr* name, int nameLength)
{
    if (!name || nameLength < int(sizeof(sockaddr_in))) {
        t_lastError = WSAEFAULT;
        return nullptr;
    }
    const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(name);
    if (address->sin_family != AF_INET) {
        t_lastError = WSAEAFNOSUPPORT;
        return nullptr;
    }
    return address;
}

// Where a send to the limited broadcast address goes: VNH_BROADCAST_ADDR when it is a valid address.
uint32_t BroadcastTarget()
{
    const char* setting = std::getenv("VNH_BROADCAST_ADDR");
    uint32_t target = setting ? inet_addr(setting) : INADDR_NONE;
    return target != INADDR_NONE ? target : INADDR_BROADCAST;
}

void FillProtocol(WSAPROTOCOL_INFOW& info, int type, int protocol, const wchar_t* name)
{
    memset(&info, 0, sizeof info);
    info.dwCatalogEntryId = DWORD(protocol);
    info.iVersion = 2;
    info.iAddressFamily = AF_INET;
    info.iMaxSockAddr = sizeof(sockaddr_in);
    info.iMinSockAddr = sizeof(sockaddr_in);
    info.iSocketType = type;
    info.iProtocol = protocol;
    info.iNetworkByteOrder = 0;
    info.dwMessageSize = type == SOCK_DGRAM ? kMaxDatagram : 0;
    // Copies at most 255 characters into an array of 256 that was zeroed above, so the name stays
    // terminated.
    wcsncpy(info.szProtocol, name, WSAPROTOCOL_LEN);
}

bool IsListed(const int* protocols, int protocol)
{
    if (!protocols)
        return true;
    for (; *protocols; ++protocols)
        if (*protocols == protocol)
            return true;
    return false;
}

}

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    if (!data)
        return WSAEFAULT;
    memset(data, 0, sizeof *data);
    data->wHighVersion = kHighestVersion;
    data->iMaxSockets = kMaxSockets;
    data->iMaxUdpDg = 0;
    strcpy(data->szDescription, "WinSock 2.0");
    strcpy(data->szSystemStatus, "Running");
    // The major number sits in the low byte, so the bytes are compared separately: as whole words
    // 1.3 (0x0301) would rank above 2.2 (0x0202). A request for 1.0 is refused, 1.1 is granted as
    // asked, and 2.3 is lowered to 2.2.
    BYTE major = LOBYTE(versionRequested), minor = HIBYTE(versionRequested);
    if (major < 1 || (major == 1 && minor < 1)) {
        data->wVersion = kHighestVersion;
        return WSAVERNOTSUPPORTED;
    }
    data->wVersion = (major > 2 || (major == 2 && minor > 2)) ? kHighestVersion : versionRequested;
    std::lock_guard<std::mutex> guard(Table().lock);
    if (Table().startups++ == 0)
        Table().faults = FaultInjector::FromEnvironment();
    return 0;
}

int WSACleanup()
{
    std::lock_guard<std::mutex> guard(Table().lock);
    SocketTable& table = Table();
    if (table.startups == 0)
        return Failed(WSANOTINITIALISED);
    if (--table.startups == 0) {
        // Close errors land here rather than in t_lastError, so one bad descriptor neither fails
        // the cleanup nor replaces the caller's last error.
        int ignored = 0;
        for (int fd : table.open) {
            if (table.faults)
                table.faults->Release(fd);
            PosixCloseSocket(fd, &ignored);
        }
        table.open.clear();
        table.faults.reset();
    }
    return 0;
}

int WSAEnumProtocolsW(LPINT protocols, LPWSAPROTOCOL_INFOW buffer, LPDWORD bufferLength)
{
    if (!IsStarted())
        return Failed(WSANOTINITIALISED);
    if (!bufferLength)
        return Failed(WSAEFAULT);
    WSAPROTOCOL_INFOW catalogue[2];
    FillProtocol(catalogue[0], SOCK_DGRAM, IPPROTO_UDP, L"MSAFD Tcpip [UDP/IP]");
    FillProtocol(catalogue[1], SOCK_STREAM, IPPROTO_TCP, L"MSAFD Tcpip [TCP/IP]");
    // The size is totalled before anything is copied, so a short buffer is left untouched. A
    // caller can pass a null buffer to learn the size, then call again.
    DWORD needed = 0;
    for (const WSAPROTOCOL_INFOW& info : catalogue)
        if (IsListed(protocols, info.iProtocol))
            needed += sizeof info;
    if (!buffer || *bufferLength < needed) {
        *bufferLength = needed;
        return Failed(WSAENOBUFS);
    }
    int count = 0;
    for (const WSAPROTOCOL_INFOW& info : catalogue)
        if (IsListed(protocols, info.iProtocol))
            buffer[count++] = info;
    return count;
}

int WSAGetLastError()
{
    return t_lastError;
}

void WSASetLastError(int error)
{
    t_lastError = error;
}

SOCKET socket(int af, int type, int protocol)
{
    if (!IsStarted()) {
        t_lastError = WSANOTINITIALISED;
        return INVALID_SOCKET;
    }
    if (af != AF_INET) {
        t_lastError = WSAEAFNOSUPPORT;
        return INVALID_SOCKET;
    }
    if (type != SOCK_DGRAM || (protocol != 0 && protocol != IPPROTO_UDP)) {
        t_lastError = type != SOCK_DGRAM ? WSAESOCKTNOSUPPORT : WSAEPROTONOSUPPORT;
        return INVALID_SOCKET;
    }
    int fd = PosixOpenDatagramSocket(&t_lastError);
    if (fd < 0)
        return INVALID_SOCKET;
    std::lock_guard<std::mutex> guard(Table().lock);
    Table().open.insert(fd);
    return SOCKET(fd);
}

int closesocket(SOCKET s)
{
    std::shared_ptr<FaultInjector> faults;
    int fd = DescriptorOf(s, &faults);
    if (fd < 0)
        return SOCKET_ERROR;
    if (faults)
        faults->Release(fd);
    {
        // The entry goes before the descriptor is closed. In the other order the system could give
        // the freed number to a socket call on another thread, and this erase would then remove
        // that new socket's entry.
        std::lock_guard<std::mutex> guard(Table().lock);
        Table().open.erase(fd);
    }
    return PosixCloseSocket(fd, &t_lastError) == 0 ? 0 : SOCKET_ERROR;
}

int bind(SOCKET s, const sockaddr* name, int nameLength)
{
    int fd = DescriptorOf(s);
    if (fd < 0)
        return SOCKET_ERROR;
    const sockaddr_in* at = IPv4Address(name, nameLength);
    if (!at)
        return SOCKET_ERROR;
    return PosixBind(fd, at->sin_addr.s_addr, at->sin_port, &t_lastError) == 0 ? 0 : SOCKET_ERROR;
}

int sendto(SOCKET s, const char* buffer, int length, int flags, const sockaddr* to, int toLength)
{
    std::shared_ptr<FaultInjector> faults;
    int fd = DescriptorOf(s, &faults);
    if (fd < 0)
        return SOCKET_ERROR;
    if (flags != 0)
        return Failed(WSAEOPNOTSUPP);
    if (length < 0 || (length > 0 && !buffer))
        return Failed(WSAEFAULT);
    const sockaddr_in* target = IPv4Address(to, toLength);
    if (!target)
        return SOCKET_ERROR;
    uint32_t address = target->sin_addr.s_addr;
    // All ones reads the same in either byte order, so no conversion is needed here.
    if (address == INADDR_BROADCAST)
        address = BroadcastTarget();
    if (faults)
        return faults->SendTo(fd, buffer, size_t(length), address, target->sin_port, &t_lastError);
    return PosixSendTo(fd, buffer, size_t(length), address, target->sin_port, &t_lastError);
}

int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength)
{
    int fd = DescriptorOf(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (flags != 0)
        return Failed(WSAEOPNOTSUPP);
    if (length < 0 || (length > 0 && !buffer))
        return Failed(WSAEFAULT);
    // Checked before receiving, because a datagram already taken from the queue would be lost if
    // the call then failed.
    if (from && (!fromLength || *fromLength < int(sizeof(sockaddr_in))))
        return Failed(WSAEFAULT);
    uint32_t address = 0;
    uint16_t port = 0;
    int received = PosixRecvFrom(fd, buffer, size_t(length), &address, &port, &t_lastError);
    // A datagram too long for the buffer still has a known sender, so the address is filled in for
    // that failure too. The stored error is looked at only when the receive failed, so an older
    // WSAEMSGSIZE has no effect.
    if (from && (received >= 0 || t_lastError == WSAEMSGSIZE)) {
        sockaddr_in* sender = reinterpret_cast<sockaddr_in*>(from);
        memset(sender, 0, sizeof *sender);
        sender->sin_family = AF_INET;
        sender->sin_port = port;
        sender->sin_addr.s_addr = address;
        *fromLength = sizeof *sender;
    }
    return received;
}

int ioctlsocket(SOCKET s, long command, u_long* argument)
{
    int fd = DescriptorOf(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (!argument)
        return Failed(WSAEFAULT);
    if (command != FIONBIO)
        return Failed(WSAEINVAL);
    return PosixSetNonBlocking(fd, *argument != 0, &t_lastError) == 0 ? 0 : SOCKET_ERROR;
}

int setsockopt(SOCKET s, int level, int option, const char* value, int valueLength)
{
    int fd = DescriptorOf(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (level != SOL_SOCKET || option != SO_BROADCAST)
        return Failed(WSAENOPROTOOPT);
    if (!value || valueLength < 1)
        return Failed(WSAEFAULT);
    // A BOOL, an int or a single byte: any non-zero byte of it turns the option on.
    bool on = false;
    // Stops after four bytes even if the caller passes a longer value. An int of 256 has a zero
    // first byte in little-endian order but still counts as on through its second.
    for (int i = 0; i < valueLength && i < int(sizeof(int)); ++i)
        on = on || value[i] != 0;
    return PosixSetBroadcast(fd, on, &t_lastError) == 0 ? 0 : SOCKET_ERROR;
}

int WSAIoctl(SOCKET s, DWORD code, LPVOID in, DWORD inLength, LPVOID, DWORD, LPDWORD bytesReturned,
             LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine)
{
    int fd = DescriptorOf(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (code != SIO_UDP_CONNRESET || overlapped || routine)
        return Failed(WSAEINVAL);
    if (!in || inLength < sizeof(BOOL))
        return Failed(WSAEFAULT);
    if (bytesReturned)
        *bytesReturned = 0;
    return 0;
}

int gethostname(char* name, int nameLength)
{
    if (!IsStarted())
        return Failed(WSANOTINITIALISED);
    if (!name || nameLength <= 0)
        return Failed(WSAEFAULT);
    const char* setting = std::getenv("VNH_HOSTNAME");
    if (setting && *setting) {
        size_t length = strlen(setting);
        // The terminator needs room as well: a name of 4 characters needs a nameLength of at least
        // 5.
        if (length + 1 > size_t(nameLength))
            return Failed(WSAEFAULT);
        memcpy(name, setting, length + 1);
        return 0;
    }
    return PosixHostName(name, size_t(nameLength), &t_lastError) == 0 ? 0 : SOCKET_ERROR;
}
