#pragma once
// The game side of the protocol: game commands packed as turn-packet events, turn records, and the turn
// packet (type 22) that carries one record and up to six earlier ones. A packed command is its event type id
// and a payload of one zero word followed by the command's fields in the order ReplayRecord keeps them.

#include "core/Event.h"
#include "core/Types.h"
#include "net/Packet.h"
#include "net/ReplayRecord.h"

#include <deque>
#include <vector>

// One packed command as the wire carries it.
struct EventItem
{
    static constexpr u32 kMaxPayloadWords = 1 + ReplayRecord::kMaxFields;

    // Packs one of the nine commands with its payload; false for any other event.
    static bool Pack(const Event& e, EventItem& out);

    // Returns the record of the command for the turn; false when its fields are no valid command.
    bool Unpack(u32 turn, ReplayRecord& out) const;

    // Returns the bytes the item takes in a packet: the type id and the payload.
    u32 WireSize() const { return 4 + 4 * payloadWords; }

    u32 typeId = 0;
    u32 payloadWords = 0;
    u32 payload[kMaxPayloadWords] = {}; // payload[0] is the leading zero word
};

// The commands of one turn in packing order; turn 0 while a record still collects, and on a client.
struct TurnRecord
{
    // Returns the bytes the record's events take in a packet.
    u32 WireSize() const;

    u32 turn = 0;
    std::vector<EventItem> events;
};

// The payload of "NetworkTurn", which the network thread posts for the main thread to file: a host turn with
// its commands on a client, or (turn 0) the commands a client sent, on the host.
class NetworkTurnData : public EventData
{
public:
    u32 turn = 0;
    u32 senderId = 0;
    std::vector<ReplayRecord> commands;
};

class TurnPacket
{
public:
    // A turn packet repeats at most this many earlier turns.
    static constexpr u32 kMaxOlderTurns = 6;
    // Kept and buffered copies hold 511 bytes, so a turn packet never takes more: a resent one arrives whole.
    static constexpr u32 kMaxSize = Packet::kCopySize;
    // An earlier-turn entry starts with its turn, its event count and the offset just after its events.
    static constexpr u32 kOlderEntryHeader = 12;

    // Writes the record's events at p's position; false, with the position back where it was, when they
    // pass kMaxSize.
    static bool WriteTurnEvents(const TurnRecord& record, Packet& p);

    // Builds the turn packet of the record in a cleared p: the header words of type 22, the record's events,
    // then as many history records (newest first) as fit. False when the record's own events do not fit.
    static bool Write(const TurnRecord& record, const std::deque<TurnRecord>& history, Packet& p);

    // Reads a received turn packet: its own turn and events, and its earlier turns newest first. False when
    // any count or offset does not fit the datagram, an event is of an unknown type, more than
    // kMaxOlderTurns are listed, or the earlier turns of a numbered turn do not count down from it by one.
    static bool Read(const Packet& p, TurnRecord& own, std::vector<TurnRecord>& older);

private:
    static bool ReadEvents(const Packet& p, u32 count, u32& at, TurnRecord& into);
    static bool ReadOlder(const Packet& p, u32 count, u32 at, u32 ownTurn, std::vector<TurnRecord>& older);
};
