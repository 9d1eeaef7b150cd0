#pragma once
// One datagram of the game's protocol: at most 512 bytes, a 44-byte header of eleven little-endian 32-bit
// words, then a body whose layout the packet type fixes. Every read stays inside the bytes the packet holds.

#include "core/Types.h"

enum PacketType : u32 {
    PacketJoin = 15,
    PacketDisconnect = 16,
    PacketDiscovery = 17,
    PacketPlayerList = 19,
    PacketPlayerId = 20,
    PacketChat = 21,
    PacketTurnEvents = 22,
    PacketBegin = 23,
    PacketControl = 24,
    PacketPlayerListUpdate = 25,
};

// The words at the start of every packet; which of them a type sets is up to the type, the rest are 0.
struct PacketHeader {
    u32 type = 0;
    u32 linkId = 0;
    u32 sequence = 0;
    u32 lastSent = 0;
    u32 lastReceived = 0;
    u32 turn = 0;
    u32 value = 0;
    u32 count = 0;
    u32 playerId = 0;
    u32 olderTurnCount = 0;
    u32 olderTurnsOffset = 0;
};

// A header and one 100-byte text (a name or a chat line): the join, discovery and chat packets.
struct ConnectionRecord {
    static constexpr u32 kTextSize = 100;

    PacketHeader header;
    char text[kTextSize] = {};

    // Stores at most kTextSize - 1 bytes of text (null: none), ending on a whole character, and zeroes the
    // rest of the field.
    void SetText(const char* from);
};

// A range of sequence numbers, as a resend request carries it.
struct ResendRange {
    u32 from = 0;
    u32 to = 0;
};

const u32 kHeaderSize = 44;
const u32 kConnectionRecordSize = kHeaderSize + ConnectionRecord::kTextSize;
const u32 kResendRangeSize = 8;

class Packet
{
public:
    static constexpr u32 Capacity = 512;
    // A kept or buffered copy holds the first 511 bytes and is sent again as a 511-byte datagram.
    static constexpr u32 kCopySize = Capacity - 1;

    // An empty packet: all zero, position 0, nothing held.
    Packet();

    // A copy for keeping or buffering: the first kCopySize bytes of other, position kCopySize.
    Packet(const Packet& other);

    // Copying means keeping; there is no whole-packet assignment to confuse with it.
    Packet& operator=(const Packet& other) = delete;

    // Zeroes the bytes, the position and the held length.
    void Clear();

    // Returns the byte at offset, or null when offset lies past the capacity.
    u8* GetDataAt(u32 offset);

    // Read-only GetDataAt.
    const u8* GetDataAt(u32 offset) const;

    // Returns the read and write position; after writing it is the length of the datagram to send.
    u32 GetPosition() const { return m_position; }

    // Moves the read and write position, clamped to the capacity.
    void SetPosition(u32 position);

    // Returns how many bytes the packet holds: what was written, or the length of the datagram received.
    u32 GetSize() const { return m_size; }

    // Declares the first size bytes (clamped to the capacity) as held: a receive calls it with the length.
    void SetSize(u32 size);

    // Writes v at the position and advances it; false, writing nothing, when it does not fit.
    bool WriteU32(u32 v);

    // Reads the word at the position and advances it; 0, without advancing, when fewer than 4 bytes are held.
    u32 ReadU32();

    // Reads n items (4, 1, 8, 144 or 44 bytes each) at the position and advances it; false, reading nothing,
    // when they lie past the bytes held.
    template <typename T>
    bool Read(T* out, u32 n);

    // Writes n items at the position and advances it; false, writing nothing, when they do not fit.
    template <typename T>
    bool Write(const T* items, u32 n);

    // Returns the word at offset without moving the position; 0 when it lies past the bytes held.
    u32 WordAt(u32 offset) const;

    // Decodes the header words at bytes 0 to 43 (zero where nothing was held).
    PacketHeader GetHeader() const;

    // Encodes the header at bytes 0 to 43 without moving the position.
    void SetHeader(const PacketHeader& header);

private:
    bool Fits(u32 bytes) const { return bytes <= Capacity - m_position; }
    bool Holds(u32 bytes) const { return m_position <= m_size && bytes <= m_size - m_position; }
    void Advance(u32 bytes);

    u8 m_data[Capacity];
    u32 m_position;
    u32 m_size;
};

template <> bool Packet::Read<unsigned>(unsigned* out, u32 n);
template <> bool Packet::Read<char>(char* out, u32 n);
template <> bool Packet::Read<ResendRange>(ResendRange* out, u32 n);
template <> bool Packet::Read<PacketHeader>(PacketHeader* out, u32 n);
template <> bool Packet::Read<ConnectionRecord>(ConnectionRecord* out, u32 n);
template <> bool Packet::Write<PacketHeader>(const PacketHeader* headers, u32 n);
template <> bool Packet::Write<ConnectionRecord>(const ConnectionRecord* records, u32 n);
