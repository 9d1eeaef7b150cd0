#pragma once
// The POSIX side of the Winsock layer. It sees no Windows declarations: descriptors are ints, addresses and
// ports travel as they are stored in a socket address (network byte order), and a failure returns -1 with
// the Winsock number of the cause in *error.

#include <cstddef>
#include <cstdint>

// Opens an IPv4 datagram socket; returns its descriptor, or -1.
int PosixOpenDatagramSocket(int* error);

// Closes the descriptor; 0 or -1.
int PosixCloseSocket(int fd, int* error);

// Binds to the address and port without address reuse, so a port in use stays refused; 0 or -1.
int PosixBind(int fd, uint32_t address, uint16_t port, int* error);

// Sends one datagram; returns the bytes sent, or -1.
int PosixSendTo(int fd, const void* data, size_t length, uint32_t address, uint16_t port, int* error);

// Receives one datagram into at most capacity bytes and stores its sender. A datagram longer than the
// buffer fills it and fails with WSAEMSGSIZE, as on Windows, instead of being cut silently.
int PosixRecvFrom(int fd, void* buffer, size_t capacity, uint32_t* address, uint16_t* port, int* error);

// Turns non-blocking mode on or off; 0 or -1.
int PosixSetNonBlocking(int fd, bool on, int* error);

// Allows or forbids sends to broadcast addresses; 0 or -1.
int PosixSetBroadcast(int fd, bool on, int* error);

// Copies the machine's host name, terminated, into at most capacity bytes; 0 or -1 (WSAEFAULT when short).
int PosixHostName(char* name, size_t capacity, int* error);
