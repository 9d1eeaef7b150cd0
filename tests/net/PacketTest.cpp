/*
 * Checks the byte layout, bounds and copying of Packet, and the fixed-size text in the records and
 * event data. Some tests write through a packet and compare raw bytes; others load hand-made bytes
 * with Received and read them back. A refused read or write must leave the position where it was.
 */
#include "net/ConnectionEventData.h"
#include "net/Packet.h"
#include "net/TextEventData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<u8> Bytes(const Packet& p, u32 count)
{
    return std::vector<u8>(p.GetDataAt(0), p.GetDataAt(0) + count);
}

// A packet holding exactly the given bytes, as a receive leaves it.
Packet Received(const std::vector<u8>& bytes)
{
    Packet p;
    memcpy(p.GetDataAt(0), bytes.data(), bytes.size());
    // Copying into the buffer does not tell the packet how much arrived; the size set here is what
    // bounds later reads.
    p.SetSize(u32(bytes.size()));
    return p;
}

}

TEST(Packet, HeaderIsElevenLittleEndianWordsInOrder)
{
    PacketHeader h;
    h.type = 22;
    h.linkId = 0x600DF00D;
    h.sequence = 0x0A0B0C0D;
    h.lastSent = 4;
    h.lastReceived = 5;
    h.turn = 6;
    h.value = 7;
    h.count = 8;
    h.playerId = 5001;
    h.olderTurnCount = 2;
    h.olderTurnsOffset = 0x1F4;
    Packet p;
    ASSERT_TRUE(p.Write(&h, 1));
    EXPECT_EQ(p.GetPosition(), 44u);
    // Low byte first: playerId 5001 is 0x1389, so it goes out as 89 13 00 00.
    const std::vector<u8> expected = {
        22, 0, 0, 0,  0x0D, 0xF0, 0x0D, 0x60,  0x0D, 0x0C, 0x0B, 0x0A,  4, 0, 0, 0,
        5, 0, 0, 0,   6, 0, 0, 0,              7, 0, 0, 0,              8, 0, 0, 0,
        0x89, 0x13, 0, 0,  2, 0, 0, 0,         0xF4, 0x01, 0, 0,
    };
    EXPECT_EQ(Bytes(p, 44), expected);

    Packet back = Received(expected);
    PacketHeader read;
    ASSERT_TRUE(back.Read(&read, 1));
    EXPECT_EQ(read.linkId, h.linkId);
    EXPECT_EQ(read.sequence, h.sequence);
    EXPECT_EQ(read.playerId, 5001u);
    EXPECT_EQ(read.olderTurnsOffset, 0x1F4u);
}

TEST(Packet, WritesStopAtTheCapacity)
{
    Packet p;
    PacketHeader h;
    ASSERT_TRUE(p.Write(&h, 1));
    // The 44-byte header and 117 words of four bytes make exactly 512, so the next word must be
    // refused.
    for (u32 i = 0; i < 468 / 4; ++i)
        ASSERT_TRUE(p.WriteU32(i));
    EXPECT_EQ(p.GetPosition(), Packet::Capacity);
    EXPECT_FALSE(p.WriteU32(1));
    EXPECT_EQ(p.GetPosition(), Packet::Capacity);

    Packet records;
    ConnectionRecord four[4];
    // Four records of 144 bytes need 576, so the whole write is refused rather than cut to the
    // three that fit.
    EXPECT_FALSE(records.Write(four, 4));
    EXPECT_EQ(records.GetPosition(), 0u);
    EXPECT_TRUE(records.Write(four, 3));
    EXPECT_EQ(records.GetPosition(), 432u);
    EXPECT_EQ(p.GetDataAt(512), p.GetDataAt(0) + 512);
    EXPECT_EQ(p.GetDataAt(513), nullptr);
}

TEST(Packet, KeptCopyIsTheFirst511Bytes)
{
    ConnectionRecord chat;
    chat.header.type = PacketChat;
    chat.header.sequence = 3;
    chat.header.count = 1;
    chat.SetText("host: hello");
    Packet p;
    ASSERT_TRUE(p.Write(&chat, 1));
    ASSERT_EQ(p.GetPosition(), 144u);

    // The copy's position and size are 511 although only 144 bytes were written; the rest must be
    // zeros.
    Packet copy(p);
    EXPECT_EQ(copy.GetPosition(), 511u);
    EXPECT_EQ(copy.GetSize(), 511u);
    std::vector<u8> expected = Bytes(p, 144);
    expected.resize(511, 0);
    EXPECT_EQ(Bytes(copy, 511), expected);

    // Every byte is 0xFF, so a zero at offset 511 shows that the copy left the last one out.
    Packet full;
    for (u32 i = 0; i < 128; ++i)
        full.WriteU32(0xFFFFFFFFu);
    EXPECT_EQ(*Packet(full).GetDataAt(511), 0) << "the 512th byte is not part of a copy";
}

// Reads of a received datagram stay inside it, whatever its words claim.
TEST(Packet, ReadsStayInsideTheDatagram)
{
    Packet shortOne = Received({ 22, 0, 0, 0, 1, 2, 3, 4, 9, 9 });
    PacketHeader h;
    EXPECT_FALSE(shortOne.Read(&h, 1));
    EXPECT_EQ(shortOne.GetPosition(), 0u);
    EXPECT_EQ(shortOne.GetHeader().type, 22u);
    EXPECT_EQ(shortOne.GetHeader().linkId, 0x04030201u);
    EXPECT_EQ(shortOne.GetHeader().sequence, 0x0909u) << "bytes past the datagram read as zero";
    EXPECT_EQ(shortOne.GetHeader().lastSent, 0u);
    EXPECT_EQ(shortOne.WordAt(8), 0u);

    // Two bytes remain at offset 8: too few for a word, which reads as zero without moving, but
    // enough for the two-byte read.
    shortOne.SetPosition(8);
    EXPECT_EQ(shortOne.ReadU32(), 0u);
    EXPECT_EQ(shortOne.GetPosition(), 8u);
    char two[2];
    EXPECT_TRUE(shortOne.Read(two, 2));
    EXPECT_FALSE(shortOne.Read(two, 1));

    Packet record = Received(std::vector<u8>(143, 'a'));
    ConnectionRecord r;
    EXPECT_FALSE(record.Read(&r, 1));
    unsigned words[200];
    // Four times this count is 0x100000004, which wraps to 4 in 32 bits and would then seem to
    // fit.
    EXPECT_FALSE(record.Read(words, 0x40000001u)) << "a count whose byte size wraps";
    ResendRange range;
    record.SetPosition(136);
    EXPECT_FALSE(record.Read(&range, 1));
    EXPECT_TRUE(record.Read(&range, 0));
}

TEST(Packet, TextsAreCutTo99CharactersAndTerminated)
{
    const std::string longName(120, 'n');
    const std::string cut(99, 'n');

    ConnectionRecord record;
    record.SetText(longName.c_str());
    EXPECT_EQ(std::string(record.text), cut);
    EXPECT_EQ(record.text[99], '\0');
    EXPECT_EQ(std::string(TextEventData(longName.c_str()).text), cut);
    ConnectionEventData connection(5002, 3, longName.c_str());
    EXPECT_EQ(std::string(connection.name), cut);
    EXPECT_EQ(connection.playerId, 5002u);
    EXPECT_EQ(connection.playerCount, 3u);
    EXPECT_EQ(std::string(ConnectionEventData().name), "");
    EXPECT_EQ(std::string(TextEventData().text), "");

    // A peer's unterminated 100-byte field is read as its first 99 characters.
    std::vector<u8> bytes(144, 'x');
    // The header takes 44 bytes and the text the last 100, so no zero arrives with it and the read
    // has to supply one at text[99].
    Packet p = Received(bytes);
    ConnectionRecord read;
    ASSERT_TRUE(p.Read(&read, 1));
    EXPECT_EQ(std::string(read.text), std::string(99, 'x'));
}
