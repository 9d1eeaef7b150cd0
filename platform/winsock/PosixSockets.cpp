/*
 * Wraps the POSIX datagram socket calls so that callers see Winsock error numbers in place of
 * errno. System call failures go through Fail, which translates errno; an oversized datagram and a
 * short name buffer are detected here and set their number directly. Nothing is kept between
 * calls, so the caller owns the descriptor and must close it. *error is written only on failure.
 */
#include "winsock/PosixSockets.h"
#include "winsock/WinSockErrors.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The Winsock number of an errno value; causes Winsock has no name for become WSAEINVAL.
int WinsockErrorOf(int cause)
{
    switch (cause) {
    // On Linux EWOULDBLOCK is the same number as EAGAIN, so a second label for it would not
    // compile.
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case ENOTSOCK: return WSAENOTSOCK;
    case EACCES: return WSAEACCES;
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EMFILE: return WSAEMFILE;
    case ENFILE: return WSAEMFILE;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNRESET: return WSAECONNRESET;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ENOBUFS: return WSAENOBUFS;
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    default: return WSAEINVAL;
    }
}

// Must directly follow the failed call, since a later library call may overwrite errno.
int Fail(int* error)
{
    *error = WinsockErrorOf(errno);
    return -1;
}

sockaddr_in MakeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    // No htons: the port is already in network order, and a second swap on a little-endian machine
    // would turn port 80 into 20480.
    to.sin_port = port;
    to.sin_addr.s_addr = address;
    return to;
}

}

int PosixOpenDatagramSocket(int* error)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return fd < 0 ? Fail(error) : fd;
}

int PosixCloseSocket(int fd, int* error)
{
    return close(fd) == 0 ? 0 : Fail(error);
}

int PosixBind(int fd, uint32_t address, uint16_t port, int* error)
{
    sockaddr_in at = MakeAddress(address, port);
    return bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 ? 0 : Fail(error);
}

int PosixSendTo(int fd, const void* data, size_t length, uint32_t address, uint16_t port, int* error)
{
    sockaddr_in to = MakeAddress(address, port);
    ssize_t sent = sendto(fd, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent < 0 ? Fail(error) : int(sent);
}

int PosixRecvFrom(int fd, void* buffer, size_t capacity, uint32_t* address, uint16_t* port, int* error)
{
    sockaddr_in from;
    socklen_t fromLength = sizeof from;
    memset(&from, 0, sizeof from);
    // MSG_TRUNC makes the call return the datagram's real length, so an oversized one is seen.
    ssize_t length = recvfrom(fd, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (length < 0)
        return Fail(error);
    *address = from.sin_addr.s_addr;
    *port = from.sin_port;
    // The negative check has to come first, because -1 cast to size_t would look like a huge
    // length. With capacity 512 and a 600-byte datagram, length is 600, the buffer holds the first
    // 512 bytes and the sender is already stored.
    if (size_t(length) > capacity) {
        *error = WSAEMSGSIZE;
        return -1;
    }
    return int(length);
}

int PosixSetNonBlocking(int fd, bool on, int* error)
{
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0)
        return Fail(error);
    // F_SETFL replaces the whole set of status flags, so the others read above must go back in
    // with O_NONBLOCK changed.
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0 ? 0 : Fail(error);
}

int PosixSetBroadcast(int fd, bool on, int* error)
{
    int value = on ? 1 : 0;
    return setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) == 0 ? 0 : Fail(error);
}

int PosixHostName(char* name, size_t capacity, int* error)
{
    // Zeroed, with its last byte withheld from gethostname, so even a truncated name ends in a
    // terminator.
    char full[256] = {};
    if (gethostname(full, sizeof full - 1) != 0)
        return Fail(error);
    size_t length = strlen(full);
    // The terminator counts: a 4-character name needs capacity 5. A buffer that is too short is
    // left untouched.
    if (length + 1 > capacity) {
        *error = WSAEFAULT;
        return -1;
    }
    memcpy(name, full, length + 1);
    return 0;
}
