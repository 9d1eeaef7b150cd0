/*
 * Converts between packet structures and the little-endian bytes of one fixed buffer, steered by
 * two counters: the position, where the next read or write happens, and the held length. The typed
 * Read and Write calls check a whole batch first and then convert it item by item, so a refusal
 * changes nothing. Writes raise the held length through Advance, while reads move only the
 * position and stop at that length. A buffer filled through GetDataAt therefore needs SetSize
 * before it can be read.
 */
#include "net/Packet.h"

#include "core/TextConversion.h"

#include <algorithm>
#include <cstring>

namespace {

const u32 kHeaderWords = kHeaderSize / 4;

// Words travel little-endian whatever the machine.
void PutU32(u8* at, u32 v)
{
    // The casts keep the low byte, so 300 (0x12C) is stored as 2C 01 00 00.
    at[0] = u8(v);
    at[1] = u8(v >> 8);
    at[2] = u8(v >> 16);
    at[3] = u8(v >> 24);
}

u32 GetU32(const u8* at)
{
    // Each byte is widened before its shift; left as a promoted signed int, a byte of 0x80 or more
    // would run into the sign bit at << 24.
    return u32(at[0]) | (u32(at[1]) << 8) | (u32(at[2]) << 16) | (u32(at[3]) << 24);
}

void HeaderWords(const PacketHeader& h, u32 (&words)[kHeaderWords])
{
    // This is the wire order and must match the pointer list in DecodeHeader, or fields would
    // silently change places between sender and receiver.
    const u32 list[kHeaderWords] = { h.type, h.linkId, h.sequence, h.lastSent, h.lastReceived, h.turn,
                                     h.value, h.count, h.playerId, h.olderTurnCount, h.olderTurnsOffset };
    std::copy(list, list + kHeaderWords, words);
}

void PutHeader(u8* at, const PacketHeader& h)
{
    u32 words[kHeaderWords];
    HeaderWords(h, words);
    for (u32 i = 0; i < kHeaderWords; ++i)
        PutU32(at + 4 * i, words[i]);
}

PacketHeader DecodeHeader(const u8* at)
{
    PacketHeader h;
    u32* fields[kHeaderWords] = { &h.type, &h.linkId, &h.sequence, &h.lastSent, &h.lastReceived, &h.turn,
                                  &h.value, &h.count, &h.playerId, &h.olderTurnCount, &h.olderTurnsOffset };
    for (u32 i = 0; i < kHeaderWords; ++i)
        *fields[i] = GetU32(at + 4 * i);
    return h;
}

}

void ConnectionRecord::SetText(const char* from)
{
    memset(text, 0, sizeof text);
    if (from)
        memcpy(text, from, WholeCharacterLength(from, kTextSize - 1));
}

Packet::Packet()
{
    Clear();
}

Packet::Packet(const Packet& other)
{
    memset(m_data, 0, sizeof m_data);
    memcpy(m_data, other.m_data, kCopySize);
    // Position and length become 511 whatever other held. Reading the copy needs SetPosition(0)
    // first: until then Holds(4) compares 4 with 511 - 511 = 0 and fails.
    m_position = kCopySize;
    m_size = kCopySize;
}

void Packet::Clear()
{
    memset(m_data, 0, sizeof m_data);
    m_position = 0;
    m_size = 0;
}

u8* Packet::GetDataAt(u32 offset)
{
    // Offset 512 is accepted and gives the end pointer, which must not be dereferenced; 513 gives
    // null.
    return offset > Capacity ? nullptr : m_data + offset;
}

const u8* Packet::GetDataAt(u32 offset) const
{
    return offset > Capacity ? nullptr : m_data + offset;
}

void Packet::SetPosition(u32 position)
{
    // The clamp keeps Capacity - m_position in Fits from wrapping below zero.
    m_position = std::min(position, Capacity);
}

void Packet::SetSize(u32 size)
{
    m_size = std::min(size, Capacity);
}

void Packet::Advance(u32 bytes)
{
    m_position += bytes;
    // Rewriting earlier bytes keeps the length: with 144 bytes held, a word written at 10 moves
    // the position to 14 and leaves 144.
    m_size = std::max(m_size, m_position);
}

bool Packet::WriteU32(u32 v)
{
    if (!Fits(4))
        return false;
    PutU32(m_data + m_position, v);
    Advance(4);
    return true;
}

u32 Packet::ReadU32()
{
    if (!Holds(4))
        return 0;
    u32 v = GetU32(m_data + m_position);
    m_position += 4;
    return v;
}

template <>
bool Packet::Read<unsigned>(unsigned* out, u32 n)
{
    // The count is limited before it is multiplied: n = 0x40000001 would make 4 * n wrap to 4 and
    // pass Holds.
    if (n > Capacity / 4 || !Holds(4 * n))
        return false;
    for (u32 i = 0; i < n; ++i, m_position += 4)
        out[i] = GetU32(m_data + m_position);
    return true;
}

template <>
bool Packet::Read<char>(char* out, u32 n)
{
    if (!Holds(n))
        return false;
    memcpy(out, m_data + m_position, n);
    m_position += n;
    return true;
}

template <>
bool Packet::Read<ResendRange>(ResendRange* out, u32 n)
{
    if (n > Capacity / kResendRangeSize || !Holds(kResendRangeSize * n))
        return false;
    for (u32 i = 0; i < n; ++i, m_position += kResendRangeSize) {
        out[i].from = GetU32(m_data + m_position);
        out[i].to = GetU32(m_data + m_position + 4);
    }
    return true;
}

template <>
bool Packet::Read<PacketHeader>(PacketHeader* out, u32 n)
{
    if (n > Capacity / kHeaderSize || !Holds(kHeaderSize * n))
        return false;
    for (u32 i = 0; i < n; ++i, m_position += kHeaderSize)
        out[i] = DecodeHeader(m_data + m_position);
    return true;
}

template <>
bool Packet::Read<ConnectionRecord>(ConnectionRecord* out, u32 n)
{
    // 512 / 144 admits at most three records.
    if (n > Capacity / kConnectionRecordSize || !Holds(kConnectionRecordSize * n))
        return false;
    for (u32 i = 0; i < n; ++i, m_position += kConnectionRecordSize) {
        out[i].header = DecodeHeader(m_data + m_position);
        memcpy(out[i].text, m_data + m_position + kHeaderSize, ConnectionRecord::kTextSize);
        // A peer's text is used up to its 99th character, terminated or not.
        out[i].text[ConnectionRecord::kTextSize - 1] = '\0';
    }
    return true;
}

template <>
bool Packet::Write<PacketHeader>(const PacketHeader* headers, u32 n)
{
    if (n > Capacity / kHeaderSize || !Fits(kHeaderSize * n))
        return false;
    for (u32 i = 0; i < n; ++i, Advance(kHeaderSize))
        PutHeader(m_data + m_position, headers[i]);
    return true;
}

template <>
bool Packet::Write<ConnectionRecord>(const ConnectionRecord* records, u32 n)
{
    if (n > Capacity / kConnectionRecordSize || !Fits(kConnectionRecordSize * n))
        return false;
    for (u32 i = 0; i < n; ++i, Advance(kConnectionRecordSize)) {
        PutHeader(m_data + m_position, records[i].header);
        memcpy(m_data + m_position + kHeaderSize, records[i].text, ConnectionRecord::kTextSize);
    }
    return true;
}

u32 Packet::WordAt(u32 offset) const
{
    // Testing offset first keeps m_size - offset from wrapping. With 44 bytes held, offset 40 is
    // readable and 41 gives 0.
    return offset <= m_size && 4 <= m_size - offset ? GetU32(m_data + offset) : 0;
}

PacketHeader Packet::GetHeader() const
{
    u8 held[kHeaderSize] = {};
    // A short datagram is padded with zeros: of 10 bytes, the first two words are whole and the
    // third gets only its two low bytes.
    memcpy(held, m_data, std::min(m_size, kHeaderSize));
    return DecodeHeader(held);
}

void Packet::SetHeader(const PacketHeader& header)
{
    PutHeader(m_data, header);
    // The position stays put, so on an empty packet the next Write would land on the header unless
    // SetPosition moves past it.
    m_size = std::max(m_size, kHeaderSize);
}
