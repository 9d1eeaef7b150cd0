#pragma once
// Winsock 2 as the game calls it: non-blocking IPv4 UDP sockets, broadcast, the host name and address
// conversion, over POSIX sockets. A send to 255.255.255.255 goes to VNH_BROADCAST_ADDR when that is set, and
// gethostname answers VNH_HOSTNAME when that is set, so several instances on one machine keep apart.

#include "win32/WinTypes.h"
#include "winsock/WinSockErrors.h"

// The same types as the C library's own; u_long is therefore 64 bits here, so every address field and
// byte-order function takes 32-bit words instead.
typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef unsigned long u_long;

typedef int* LPINT;
typedef UINT_PTR SOCKET;
#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)

#define AF_UNSPEC 0
#define AF_INET 2
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define INADDR_ANY ((uint32_t)0x00000000)
#define INADDR_LOOPBACK ((uint32_t)0x7F000001)
#define INADDR_BROADCAST ((uint32_t)0xFFFFFFFF)
#define INADDR_NONE ((uint32_t)0xFFFFFFFF)

#define SOL_SOCKET 0xFFFF
#define SO_BROADCAST 0x0020

#define FIONBIO ((long)0x8004667E)
#define SIO_UDP_CONNRESET 0x9800000Cu

#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | (((WORD)((BYTE)(high))) << 8)))

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
#define WSAPROTOCOL_LEN 255

typedef struct WSAData {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
} WSADATA, *LPWSADATA;

// One entry of the protocol catalogue, with the fields a caller tells protocols apart by.
typedef struct _WSAPROTOCOL_INFOW {
    DWORD dwServiceFlags1;
    DWORD dwProviderFlags;
    DWORD dwCatalogEntryId;
    int iVersion;
    int iAddressFamily;
    int iMaxSockAddr;
    int iMinSockAddr;
    int iSocketType;
    int iProtocol;
    int iProtocolMaxOffset;
    int iNetworkByteOrder;
    int iSecurityScheme;
    DWORD dwMessageSize;
    DWORD dwProviderReserved;
    WCHAR szProtocol[WSAPROTOCOL_LEN + 1];
} WSAPROTOCOL_INFOW, *LPWSAPROTOCOL_INFOW;

typedef struct in_addr {
    union {
        struct {
            u_char s_b1, s_b2, s_b3, s_b4;
        } S_un_b;
        struct {
            u_short s_w1, s_w2;
        } S_un_w;
        uint32_t S_addr;
    } S_un;
} IN_ADDR, *PIN_ADDR;
#define s_addr S_un.S_addr

typedef struct sockaddr {
    u_short sa_family;
    char sa_data[14];
} SOCKADDR, *PSOCKADDR, *LPSOCKADDR;

typedef struct sockaddr_in {
    short sin_family;
    u_short sin_port;
    struct in_addr sin_addr;
    char sin_zero[8];
} SOCKADDR_IN, *PSOCKADDR_IN, *LPSOCKADDR_IN;

static_assert(sizeof(sockaddr_in) == 16, "the IPv4 socket address is 16 bytes");

// Overlapped calls are not supported; the types exist so that the signatures read as on Windows.
typedef struct _WSAOVERLAPPED WSAOVERLAPPED, *LPWSAOVERLAPPED;
typedef void(CALLBACK* LPWSAOVERLAPPED_COMPLETION_ROUTINE)(DWORD error, DWORD transferred,
                                                           LPWSAOVERLAPPED overlapped, DWORD flags);

// Starts the layer for this process; grants the requested version up to 2.2. Returns 0 or an error number.
int WSAStartup(WORD versionRequested, LPWSADATA data);

// Ends one WSAStartup; the last one closes every socket still open. 0, or SOCKET_ERROR when not started.
int WSACleanup();

// Lists IPv4 UDP and TCP (or those of the zero-terminated protocol numbers given); returns the count, or
// SOCKET_ERROR with WSAENOBUFS and the needed byte count in *bufferLength when the buffer is short.
int WSAEnumProtocolsW(LPINT protocols, LPWSAPROTOCOL_INFOW buffer, LPDWORD bufferLength);

// Returns this thread's last Winsock error number.
int WSAGetLastError();

// Sets this thread's last Winsock error number.
void WSASetLastError(int error);

// Opens an IPv4 datagram socket (AF_INET, SOCK_DGRAM, protocol 0 or IPPROTO_UDP); INVALID_SOCKET otherwise.
SOCKET socket(int af, int type, int protocol);

// Closes a socket of this layer; anything else fails with WSAENOTSOCK and closes nothing.
int closesocket(SOCKET s);

// Binds to an IPv4 address and port; a port in use fails with WSAEADDRINUSE.
int bind(SOCKET s, const struct sockaddr* name, int nameLength);

// Sends one datagram to an IPv4 address; returns the bytes sent or SOCKET_ERROR.
int sendto(SOCKET s, const char* buffer, int length, int flags, const struct sockaddr* to, int toLength);

// Receives one datagram and its sender (when from is given); SOCKET_ERROR with WSAEWOULDBLOCK when nothing
// waits on a non-blocking socket, with WSAEMSGSIZE when the datagram did not fit (the buffer holds its start).
int recvfrom(SOCKET s, char* buffer, int length, int flags, struct sockaddr* from, int* fromLength);

// FIONBIO: non-blocking mode on (non-zero *argument) or off. Other commands fail with WSAEINVAL.
int ioctlsocket(SOCKET s, long command, u_long* argument);

// SOL_SOCKET / SO_BROADCAST with a BOOL or int value. Other options fail with WSAENOPROTOOPT.
int setsockopt(SOCKET s, int level, int option, const char* value, int valueLength);

// SIO_UDP_CONNRESET: accepted and nothing to do, since an unconnected POSIX UDP socket never reports an
// earlier datagram's ICMP port-unreachable. Other codes and overlapped calls fail with WSAEINVAL.
int WSAIoctl(SOCKET s, DWORD code, LPVOID in, DWORD inLength, LPVOID out, DWORD outLength,
             LPDWORD bytesReturned, LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);

// Copies the host name (VNH_HOSTNAME when set), terminated; SOCKET_ERROR with WSAEFAULT when it does not fit.
int gethostname(char* name, int nameLength);

// Parses a dotted IPv4 address as Windows does ("a.b.c.d", "a.b.c", "a.b", "a"; each part decimal, octal
// with a leading 0 or hex with 0x; the last part fills the remaining bytes; parsing stops at a blank).
// Returns it in network byte order, or INADDR_NONE when the text is not one.
uint32_t inet_addr(const char* text);

// Formats an address as "a.b.c.d" in a buffer of the calling thread, valid until its next call.
char* inet_ntoa(struct in_addr address);

// Byte order between the machine (little-endian) and the network (big-endian).
inline u_short htons(u_short value) { return u_short((value << 8) | (value >> 8)); }
inline u_short ntohs(u_short value) { return htons(value); }
inline uint32_t htonl(uint32_t value)
{
    return (value << 24) | ((value << 8) & 0x00FF0000u) | ((value >> 8) & 0x0000FF00u) | (value >> 24);
}
inline uint32_t ntohl(uint32_t value) { return htonl(value); }
