/*
 * Checks the turn packet word by word, then that reading undoes writing and turns down packets
 * that do not add up. Small builders pack events into a TurnRecord, Write lays that record and its
 * history out behind a 44-byte header, and Received hands the bytes to Read as a socket would.
 * Unpacking an event is a separate step with its own check of the field values.
 */
#include "net/TurnPacket.h"
#include "tests/net/NetTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nettest;

// Takes ownership of the event and frees it on return, so the item must hold its own copy of the
// fields.
EventItem Packed(Event* e)
{
    std::unique_ptr<Event, void (*)(Event*)> owned(e, Event::Free);
    EventItem item;
    // An EXPECT, because an ASSERT returns without a value and cannot stand in a function that
    // returns an item.
    EXPECT_TRUE(EventItem::Pack(*e, item));
    return item;
}

TurnRecord Record(u32 turn, std::vector<Event*> commands)
{
    TurnRecord record;
    record.turn = turn;
    for (Event* e : commands)
        record.events.push_back(Packed(e));
    return record;
}

std::vector<u32> Words(const Packet& p)
{
    std::vector<u32> words;
    // GetPosition is the length of a packet that was written, so this suits packets fresh from
    // Write; a tail shorter than four bytes is left out.
    for (u32 at = 0; at + 4 <= p.GetPosition(); at += 4)
        words.push_back(p.WordAt(at));
    return words;
}

// A packet as it arrives: its bytes and their length.
Packet Received(const Packet& sent)
{
    Packet p;
    memcpy(p.GetDataAt(0), sent.GetDataAt(0), sent.GetPosition());
    p.SetSize(sent.GetPosition());
    return p;
}

TEST(TurnPacket, OneSendTroopIsSixtyBytesWordForWord)
{
    Packet p;
    ASSERT_TRUE(TurnPacket::Write(Record(7, { Troop(5000, 33) }), {}, p));
    // Eleven header words come first: turn 7 at byte 20, one event at byte 28, and at byte 40 the
    // end of the events, 44 + 16 = 60. The SendTroop follows as type id, zero word, player id and
    // kind.
    const std::vector<u32> expected = { 22, 0, 0, 0, 0, 7, 0, 1, 0, 0, 60, 43599328, 0, 5000, 33 };
    EXPECT_EQ(p.GetPosition(), 60u);
    EXPECT_EQ(Words(p), expected);
}

TEST(TurnPacket, EveryCommandPacksToItsWireLayoutAndBack)
{
    struct Case {
        // A factory, since Record frees the event it packs and the comparison below needs a
        // second, equal one.
        std::function<Event*()> make;
        std::vector<u32> wire; // type id, then the payload
    } cases[] = {
        { [] { return Tower(5001, 7, 9, 17); }, { Events::BuildTower.Value(), 0, 7, 9, 5001, 17 } },
        { [] { return Troop(5002, 37); }, { Events::SendTroop.Value(), 0, 5002, 37 } },
        { [] { return Pick(Events::PlaceTree, 1.5f, -2.0f, 5003); },
          { Events::PlaceTree.Value(), 0, 0x3FC00000, 0xC0000000, 5003 } },
        { [] { return Bully(Events::MoveBully, 5000, 3, 4); }, { Events::MoveBully.Value(), 0, 5000, 3, 4, 29 } },
        { [] { return Wall(1, 2, 3, 4, 5001); }, { Events::BuildWall.Value(), 0, 1, 2, 3, 4, 5001, 25 } },
    };
    // Field order belongs to the command: BuildTower carries the player id after 7 and 9,
    // SendTroop carries it first. Floats travel as their bits, so 1.5f becomes 0x3FC00000.
    for (const Case& c : cases) {
        Packet p;
        ASSERT_TRUE(TurnPacket::Write(Record(3, { c.make() }), {}, p));
        const std::vector<u32> words = Words(p);
        EXPECT_EQ(std::vector<u32>(words.begin() + kHeaderSize / 4, words.end()), c.wire);

        TurnRecord own;
        std::vector<TurnRecord> older;
        ASSERT_TRUE(TurnPacket::Read(Received(p), own, older));
        ASSERT_EQ(own.events.size(), 1u);
        ReplayRecord record;
        ASSERT_TRUE(own.events[0].Unpack(3, record));
        Event* original = c.make();
        Event* unpacked = record.MakeEvent();
        EXPECT_EQ(Describe(*unpacked), Describe(*original));
        Event::Free(original);
        Event::Free(unpacked);
    }
}

TEST(TurnPacket, EarlierTurnsFollowNewestFirstWithTheirEndOffsets)
{
    // Nine turns for six places: 9 to 4 go out, and the oldest three are dropped.
    std::deque<TurnRecord> history;
    for (u32 turn = 9; turn >= 1; --turn)
        history.push_back(Record(turn, { Troop(5000, 33) }));
    Packet p;
    ASSERT_TRUE(TurnPacket::Write(Record(10, {}), history, p));
    const PacketHeader h = p.GetHeader();
    EXPECT_EQ(h.olderTurnCount, TurnPacket::kMaxOlderTurns);
    EXPECT_EQ(h.olderTurnsOffset, kHeaderSize);
    // Each entry: turn, count 1, end offset, then a 16-byte SendTroop.
    EXPECT_EQ(p.WordAt(44), 9u);
    EXPECT_EQ(p.WordAt(48), 1u);
    EXPECT_EQ(p.WordAt(52), 44u + 28u);
    // The end offset of one entry is the start of the next: 44 + 28 = 72.
    EXPECT_EQ(p.WordAt(72), 8u);

    TurnRecord own;
    std::vector<TurnRecord> older;
    ASSERT_TRUE(TurnPacket::Read(Received(p), own, older));
    ASSERT_EQ(older.size(), 6u);
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(older[i].turn, 9 - i);
}

// Resent copies hold 511 bytes, so neither a record nor its earlier turns may take more.
TEST(TurnPacket, NothingPassesTheCopySize)
{
    std::vector<Event*> walls;
    for (int i = 0; i < 15; ++i)
        walls.push_back(Wall(i, 0, i, 1, 5000));
    Packet p;
    EXPECT_FALSE(TurnPacket::Write(Record(2, walls), {}, p)) << "15 walls take 480 bytes after the header";

    walls.clear();
    for (int i = 0; i < 13; ++i)
        walls.push_back(Wall(i, 0, i, 1, 5000));
    // The 13 walls end at 44 + 416 = 460. Turn 4 needs 12 + 64 more, which gives 536 and is over
    // 511; turn 3 would fit with its 28, but earlier turns must count down without a gap, so it
    // stays out too.
    std::deque<TurnRecord> history = { Record(4, { Wall(0, 0, 1, 1, 5000), Wall(1, 1, 2, 2, 5000) }),
                                       Record(3, { Troop(5000, 33) }) };
    ASSERT_TRUE(TurnPacket::Write(Record(5, walls), history, p));
    EXPECT_LE(p.GetPosition(), Packet::kCopySize);
    EXPECT_EQ(p.GetHeader().olderTurnCount, 0u) << "the first earlier turn does not fit, so none follows";
    EXPECT_EQ(p.GetPosition(), kHeaderSize + 13 * 32);
}

// Every malformed variant of a good packet is refused whole.
TEST(TurnPacket, HostilePacketsAreRefused)
{
    std::deque<TurnRecord> history = { Record(4, { Troop(5000, 33) }), Record(3, {}) };
    Packet good;
    ASSERT_TRUE(TurnPacket::Write(Record(5, { Tower(5000, 1, 2, 13) }), history, good));
    const u32 size = good.GetPosition();
    // Own events 44..67, turn 4 at 68 (end 96), turn 3 at 96 (end 108).
    struct Case {
        const char* what;
        // Byte position of the word to overwrite. The two cut cases put the type 22 back
        // unchanged, so only their size differs.
        u32 offset;
        u32 value;
        u32 size;
    } cases[] = {
        { "event count past the datagram", 28, 2, size },
        { "enormous event count", 28, 0xFFFFFFFF, size },
        { "unknown event type", 44, 12345, size },
        { "seven earlier turns", 36, 7, size },
        { "earlier turns reaching below turn 1", 20, 2, size },
        { "earlier-turn offset inside the events", 40, 48, size },
        { "earlier-turn offset past the datagram", 40, 600, size },
        { "end offset before the events end", 76, 80, size },
        { "end offset at the entry itself", 76, 68, size },
        { "earlier turn that does not count down", 68, 2, size },
        { "earlier entry event count too large", 72, 40, size },
        { "datagram cut inside an entry", 0, 22, size - 6 },
        { "datagram cut inside the header", 0, 22, 40 },
    };
    for (const Case& c : cases) {
        Packet p = Received(good);
        u8* at = p.GetDataAt(c.offset);
        for (int b = 0; b < 4; ++b)
            at[b] = u8(c.value >> (8 * b));
        p.SetSize(c.size);
        TurnRecord own;
        std::vector<TurnRecord> older;
        EXPECT_FALSE(TurnPacket::Read(p, own, older)) << c.what;
    }
    // The same packet unpatched must still be accepted, or the refusals above would prove nothing
    // about the patches.
    TurnRecord own;
    std::vector<TurnRecord> older;
    EXPECT_TRUE(TurnPacket::Read(Received(good), own, older));
}

// A well-formed event whose fields are no valid command is not unpacked.
TEST(TurnPacket, CommandsWithInvalidFieldsAreNotUnpacked)
{
    struct Case {
        const char* what;
        u32 word; // in the payload, after its zero word: 1 player id, 2 troop kind
        u32 value;
    } cases[] = {
        { "player id of no player", 1, 7000 },
        { "kind of another command", 2, 13 },
    };
    for (const Case& c : cases) {
        EventItem item = Packed(Troop(5000, 33));
        // Only the value changes, say kind 33 to 13; type and length stay right, so the refusal
        // can come from the field check alone.
        item.payload[c.word] = c.value;
        ReplayRecord record;
        EXPECT_FALSE(item.Unpack(1, record)) << c.what;
    }
}

}
