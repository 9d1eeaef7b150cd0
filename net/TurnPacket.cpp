/*
 * Turns game commands into the 32-bit words of a turn packet and back. On the sending side Pack
 * makes the items, and Write lays down the header, the record's own events and then older turns,
 * with WriteTurnEvents used for both kinds. On the receiving side Read walks the datagram with one
 * running offset through ReadEvents and ReadOlder, testing with Holds before each word is fetched.
 * Unpack then checks the field values, which Read leaves alone.
 */
#include "net/TurnPacket.h"

namespace {

// True when bytes more bytes at offset lie inside what p holds.
bool Holds(const Packet& p, u32 offset, u32 bytes)
{
    // Subtracting instead of adding keeps a huge offset or length from wrapping round to a small
    // sum; the first test keeps the subtraction itself from going below zero.
    return offset <= p.GetSize() && bytes <= p.GetSize() - offset;
}

}

bool EventItem::Pack(const Event& e, EventItem& out)
{
    ReplayRecord record;
    // The turn is given as 0 because an item has no place for one; it travels in the record.
    if (!ReplayRecord::FromEvent(e, 0, record))
        return false;
    EventItem item;
    item.typeId = record.eventId;
    // The extra word is payload[0], left at zero. A command with 2 fields gets 3 payload words and
    // a WireSize of 16 bytes.
    item.payloadWords = 1 + ReplayRecord::FieldCount(record.eventId);
    for (u32 i = 1; i < item.payloadWords; ++i)
        item.payload[i] = record.fields[i - 1];
    out = item;
    return true;
}

bool EventItem::Unpack(u32 turn, ReplayRecord& out) const
{
    if (payloadWords != 1 + ReplayRecord::FieldCount(typeId))
        return false;
    ReplayRecord record;
    record.turn = turn;
    record.eventId = typeId;
    for (u32 i = 1; i < payloadWords; ++i)
        record.fields[i - 1] = payload[i];
    if (!record.HasValidPayload())
        return false;
    out = record;
    return true;
}

u32 TurnRecord::WireSize() const
{
    u32 bytes = 0;
    for (const EventItem& item : events)
        bytes += item.WireSize();
    return bytes;
}

bool TurnPacket::WriteTurnEvents(const TurnRecord& record, Packet& p)
{
    const u32 start = p.GetPosition();
    for (const EventItem& item : record.events) {
        if (p.GetPosition() + item.WireSize() > kMaxSize) {
            // All or nothing: events of this record already written are given up too. Only the
            // position goes back here; Write trims the size later.
            p.SetPosition(start);
            return false;
        }
        p.WriteU32(item.typeId);
        for (u32 i = 0; i < item.payloadWords; ++i)
            p.WriteU32(item.payload[i]);
    }
    return true;
}

bool TurnPacket::Write(const TurnRecord& record, const std::deque<TurnRecord>& history, Packet& p)
{
    p.Clear();
    PacketHeader h;
    h.type = PacketTurnEvents;
    h.turn = record.turn;
    h.count = u32(record.events.size());
    // Written now to move the position past the header. The older-turn offset and count are still
    // unknown, so SetHeader stores the final values at the end.
    p.Write(&h, 1);
    if (!WriteTurnEvents(record, p))
        return false;

    h.olderTurnsOffset = p.GetPosition();
    for (const TurnRecord& older : history) {
        if (h.olderTurnCount == kMaxOlderTurns || kMaxSize - p.GetPosition() < kOlderEntryHeader)
            break;
        const u32 entryStart = p.GetPosition();
        p.WriteU32(older.turn);
        p.WriteU32(u32(older.events.size()));
        // Holds the place of the end offset, known only after the events. An entry at 100 with one
        // 16-byte event ends at 128, and that number goes to offset 108.
        p.WriteU32(0);
        if (!WriteTurnEvents(older, p)) {
            p.SetPosition(entryStart);
            // Stops rather than trying a smaller, older turn: ReadOlder accepts no gap in the
            // countdown.
            break;
        }
        const u32 end = p.GetPosition();
        p.SetPosition(entryStart + 8);
        p.WriteU32(end);
        p.SetPosition(end);
        ++h.olderTurnCount;
    }
    // A section cut short must not leave a half-written entry behind in the datagram.
    p.SetSize(p.GetPosition());
    p.SetHeader(h);
    return true;
}

bool TurnPacket::ReadEvents(const Packet& p, u32 count, u32& at, TurnRecord& into)
{
    // Every event takes at least 8 bytes, so a count beyond this cannot be honest.
    if (count > Packet::Capacity / 8)
        return false;
    for (u32 i = 0; i < count; ++i) {
        if (!Holds(p, at, 4))
            return false;
        EventItem item;
        item.typeId = p.WordAt(at);
        const u32 fields = ReplayRecord::FieldCount(item.typeId);
        // The wire has no length per event, so after an unknown id the start of the next event
        // could not be found.
        if (fields == 0)
            return false;
        item.payloadWords = 1 + fields;
        if (!Holds(p, at + 4, 4 * item.payloadWords))
            return false;
        for (u32 w = 0; w < item.payloadWords; ++w)
            item.payload[w] = p.WordAt(at + 4 + 4 * w);
        at += item.WireSize();
        into.events.push_back(item);
    }
    return true;
}

// For own turn 10 the entries must be 9, 8, 7 and so on. Read has checked that count is below a
// numbered ownTurn, so the subtraction stays at 1 or more.
bool TurnPacket::ReadOlder(const Packet& p, u32 count, u32 at, u32 ownTurn, std::vector<TurnRecord>& older)
{
    for (u32 i = 0; i < count; ++i) {
        if (!Holds(p, at, kOlderEntryHeader))
            return false;
        TurnRecord record;
        record.turn = p.WordAt(at);
        const u32 events = p.WordAt(at + 4);
        const u32 end = p.WordAt(at + 8);
        // A client's records carry no turn; a host's earlier turns count down from the packet's own.
        if (ownTurn == 0 ? record.turn != 0 : record.turn != ownTurn - 1 - i)
            return false;
        at += kOlderEntryHeader;
        if (!ReadEvents(p, events, at, record) || at != end)
            return false;
        older.push_back(record);
    }
    return true;
}

bool TurnPacket::Read(const Packet& p, TurnRecord& own, std::vector<TurnRecord>& older)
{
    if (p.GetSize() < kHeaderSize)
        return false;
    const PacketHeader h = p.GetHeader();
    // Earlier turns of a numbered turn T run from T - 1 down to turn 1 at the lowest.
    if (h.type != PacketTurnEvents || h.olderTurnCount > kMaxOlderTurns || (h.turn != 0 && h.olderTurnCount >= h.turn))
        return false;
    TurnRecord record;
    record.turn = h.turn;
    u32 at = kHeaderSize;
    if (!ReadEvents(p, h.count, at, record))
        return false;
    std::vector<TurnRecord> earlier;
    if (h.olderTurnCount > 0 && (h.olderTurnsOffset != at || !ReadOlder(p, h.olderTurnCount, at, h.turn, earlier)))
        return false;
    // The outputs change only after the whole packet has passed, so a refused one leaves both as
    // they were.
    own = std::move(record);
    older = std::move(earlier);
    return true;
}
