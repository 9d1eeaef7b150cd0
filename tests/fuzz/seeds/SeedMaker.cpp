// Makes the fuzzers' seed corpora: real files of the built run folder and archive, a recording the game's
// recorder writes, playlists, typed addresses, and exchanges of the packets the game's own writers build.
// Usage: vnh_fuzz_seeds <run folder> <archive stage> <seed folder>; each fuzzer's seeds go to a folder named
// after it.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/BuildTowerData.h"
#include "core/SendTroopData.h"
#include "net/DataStream.h"
#include "net/Replay.h"
#include "net/TurnManager.h"
#include "net/TurnPacket.h"
#include "tests/fuzz/DatagramScript.h"

namespace fs = std::filesystem;

namespace {

// Root of the output tree. main sets it before the first maker runs, since WriteSeed, CopySeeds
// and MakeRecording build their paths from it.
fs::path g_seeds;

// Makes the fuzzer's folder on demand and writes the bytes unchanged. Binary mode matters on
// Windows, where text mode would turn each \n into \r\n. A second seed of the same name replaces
// the first.
void WriteSeed(const std::string& fuzzer, const std::string& name, const std::string& bytes)
{
    const fs::path folder = g_seeds / fuzzer;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// A name may hold a subfolder: "Assets/xmap128.tga" is looked up below the source folder but lands
// as "xmap128.tga" directly in the fuzzer's folder. Two names with the same last part would
// therefore overwrite each other. A missing source makes copy_file throw, which ends the run
// because nothing here catches it.
void CopySeeds(const std::string& fuzzer, const fs::path& from, const std::vector<std::string>& names)
{
    fs::create_directories(g_seeds / fuzzer);
    for (const std::string& name : names)
        fs::copy_file(from / name, g_seeds / fuzzer / fs::path(name).filename(), fs::copy_options::overwrite_existing);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- recordings --------------------------------------------------------------------------------------------

void MakeRecording()
{
    // The recorder works on a path, so the recording goes to a passing file in the seed root. Its
    // bytes are read only after Save, become the ReplayFuzz seed, and the file is removed so that
    // only fuzzer folders stay in the root.
    const fs::path path = g_seeds / "recording.vnp";
    Replay replay(*TurnManager::Instance());
    replay.StartRecording(path.c_str());
    SendTroopData* troop = new SendTroopData;
    troop->playerId = 5000;
    troop->troopKind = 33;
    Event* sent = new Event(Events::SendTroop, troop, 0);
    Event* built = new Event(Events::BuildTower, new BuildTowerData(5001, 40, 41, 17), 0);
    // The two events carry rising numbers, 3 and 9, both below the 40 given to Save.
    replay.RecordEvent(sent, 3);
    replay.RecordEvent(built, 9);
    Event::Free(sent);
    Event::Free(built);
    replay.Save(40);
    WriteSeed("ReplayFuzz", "recording.vnp", ReadWhole(path));
    fs::remove(path);
}

// ---- packets -----------------------------------------------------------------------------------------------

// The link id of a game hosted on this machine: the fuzzer's machines all share its host name.
u32 HostLinkId()
{
    // The lambda runs once, at the first call, so Winsock is started and cleaned up a single time
    // and all packets of a run carry the same id. Winsock must be up before the host name is
    // looked up.
    static const u32 id = [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 0), &data);
        DataStream stream(nullptr);
        stream.InitFromHostName();
        WSACleanup();
        return stream.GetLinkId();
    }();
    return id;
}

// Takes the bytes from the packet's start up to its write position, so whatever fills a packet has
// to leave the position at the end of its data.
std::string Bytes(const Packet& p)
{
    return std::string(reinterpret_cast<const char*>(p.GetDataAt(0)), p.GetPosition());
}

// One connection record as a packet, used for discovery, join and chat. The turn word is free for
// other uses: the join answer in "client-connecting" carries the client's id there.
std::string Record(u32 type, u32 linkId, u32 sequence, u32 turn, u32 playerId, const char* text)
{
    ConnectionRecord record;
    record.header.type = type;
    record.header.linkId = linkId;
    record.header.sequence = sequence;
    // Only chat repeats its sequence here: a chat with sequence 6 gets lastSent 6, while a join or
    // discovery record gets 0.
    record.header.lastSent = type == PacketChat ? sequence : 0;
    record.header.turn = turn;
    record.header.count = 1;
    record.header.playerId = playerId;
    record.SetText(text);
    Packet p;
    p.Write(&record, 1);
    return Bytes(p);
}

// The header of a packet of this game's host link with the type, sequence and player id words.
PacketHeader LinkHeader(u32 type, u32 sequence, u32 playerId)
{
    PacketHeader h;
    h.type = type;
    h.linkId = HostLinkId();
    h.sequence = sequence;
    h.playerId = playerId;
    return h;
}

std::string HeaderBytes(const PacketHeader& h)
{
    Packet p;
    p.Write(&h, 1);
    return Bytes(p);
}

// A packet whose sequence and lastSent are equal, as in a chat record and in Turn. The count stays
// 0 unless the caller appends data to the header, as Control does.
std::string Numbered(u32 type, u32 sequence, u32 playerId, u32 count = 0)
{
    PacketHeader h = LinkHeader(type, sequence, playerId);
    h.lastSent = sequence;
    h.count = count;
    return HeaderBytes(h);
}

// Three 32-bit words follow the header in the order flag, from, to, which makes 12 bytes after it.
// The range matters for ControlResend, where 1 and 2 name the ends; the acknowledgements pass
// zeros. The sequence is 1 in all of them.
std::string Control(u32 flag, u32 playerId, u32 from, u32 to)
{
    std::string bytes = Numbered(PacketControl, 1, playerId, 1);
    for (u32 word : { flag, from, to })
        bytes.append(reinterpret_cast<const char*>(&word), 4);
    return bytes;
}

std::string PlayerList(u32 type, const std::vector<std::pair<u32, std::string>>& players)
{
    // The packet type doubles as the sequence, and the player id word holds the host's link id
    // instead of a player's id.
    PacketHeader h = LinkHeader(type, type, HostLinkId());
    h.count = u32(players.size());
    Packet p;
    p.Write(&h, 1);
    for (const auto& [id, name] : players) {
        p.WriteU32(id);
        // The length counts the closing zero: "the host" is stored as 9 followed by 9 bytes.
        const u32 length = u32(name.size() + 1);
        p.WriteU32(length);
        std::memcpy(p.GetDataAt(p.GetPosition()), name.c_str(), length);
        // The name was copied straight into the buffer, which does not move the write position.
        // Without this step the next player's id would overwrite the name, and Bytes would cut off
        // the last one.
        p.SetPosition(p.GetPosition() + length);
    }
    return Bytes(p);
}

// The header alone carries the message: the receiver's present id in the player id word, the
// leaver's id in the turn word and the new id in the value word.
std::string PlayerId(u32 ownId, u32 newId, u32 leaverId)
{
    PacketHeader h = LinkHeader(PacketPlayerId, PacketPlayerId, ownId);
    h.turn = leaverId;
    h.value = newId;
    return HeaderBytes(h);
}

std::string Begin(u32 players)
{
    Packet p;
    DataStream::WriteBeginHeader(p, players);
    // GetHeader's result is changed in a local variable, so the link and player ids reach the
    // packet only through SetHeader.
    PacketHeader h = p.GetHeader();
    h.linkId = HostLinkId();
    h.playerId = kFirstClientId;
    p.SetHeader(h);
    return Bytes(p);
}

EventItem Troop(u32 player)
{
    SendTroopData* troop = new SendTroopData;
    troop->playerId = player;
    troop->troopKind = 37;
    Event* e = new Event(Events::SendTroop, troop, 0);
    EventItem item;
    // Pack reads the event, so it has to come before Free.
    EventItem::Pack(*e, item);
    Event::Free(e);
    return item;
}

// A turn packet of the turn (0: a client's commands) with the earlier turns down to turn - older.
std::string Turn(u32 turn, u32 older, u32 sequence, u32 player)
{
    TurnRecord record;
    record.turn = turn;
    record.events.push_back(Troop(player));
    std::deque<TurnRecord> history;
    // The history runs from the newest turn back and stops at turn 1. Turn 5 with older 4 carries
    // 4, 3, 2 and 1. The test k < turn keeps the unsigned subtraction from reaching 0 or wrapping,
    // and gives a client's turn 0 no history at all.
    for (u32 k = 1; k <= older && k < turn; ++k) {
        TurnRecord earlier;
        earlier.turn = turn - k;
        earlier.events.push_back(Troop(player));
        history.push_back(earlier);
    }
    Packet p;
    TurnPacket::Write(record, history, p);
    PacketHeader h = p.GetHeader();
    h.linkId = HostLinkId();
    h.sequence = h.lastSent = sequence;
    // A turn from the host is addressed to the first client; a client's commands carry the
    // client's own id.
    h.playerId = player == kHostPlayerId ? kFirstClientId : player;
    p.SetHeader(h);
    return Bytes(p);
}

void WriteScript(const std::string& name, NetScene scene, const std::vector<ScriptDatagram>& datagrams)
{
    DatagramScript script;
    script.scene = scene;
    script.datagrams = datagrams;
    WriteSeed("NetworkFuzz", name, script.Write());
}

// In these scripts the datagram's flag separates two senders: false goes with the first peer or
// the host, true with the second client, "peer-b", or another host. Sequences rise in most scripts
// as a real link would number them, and gaps are put in on purpose where noted.
void MakeExchanges()
{
    const u32 link = HostLinkId();
    const ScriptDatagram tick { false, 5, "" };
    // The newcomer does not know the link yet, so its discovery carries link id 0 and its join
    // NoLinkId. The client already in the lobby uses the real id for its chat and its leaving.
    WriteScript("host-lobby", NetScene::HostLobby, {
        { true, 1, Record(PacketDiscovery, 0, PacketDiscovery, 0, 0, "peer-b") },
        { true, 1, Record(PacketJoin, NoLinkId, PacketJoin, 0, 0, "peer-b") },
        { false, 1, Record(PacketChat, link, 1, 0, kFirstClientId, "peer-a: hello") },
        { false, 30, Control(ControlAcknowledge, kFirstClientId, 0, 0) },
        { false, 1, Numbered(PacketDisconnect, 2, kFirstClientId) },
    });
    WriteScript("host-starting", NetScene::HostStarting, {
        { false, 5, Control(ControlAcknowledge, kFirstClientId, 0, 0) },
        { true, 5, Control(ControlAcknowledge, kFirstClientId + 1, 0, 0) },
        { false, 5, Record(PacketChat, link, 1, 0, kFirstClientId, "peer-a: ready") },
    });
    // The first client's sequence jumps from 1 to 3, and 2 arrives afterwards as a chat line, so
    // the host meets both a gap and a late packet. The second client asks for packets 1 to 2 again
    // and then leaves.
    WriteScript("host-game", NetScene::HostGame, {
        { false, 2, Turn(0, 0, 1, kFirstClientId) },
        { true, 2, Turn(0, 0, 1, kFirstClientId + 1) },
        { false, 2, Turn(0, 0, 3, kFirstClientId) },
        { true, 2, Control(ControlResend, kFirstClientId + 1, 1, 2) },
        { false, 2, Record(PacketChat, link, 2, 0, kFirstClientId, "peer-a: gg") },
        { true, 60, Numbered(PacketDisconnect, 2, kFirstClientId + 1) },
    });
    // Two hosts answer the search with link ids one apart, so the client has to keep them as
    // separate games.
    WriteScript("client-searching", NetScene::ClientSearching, {
        { false, 25, Record(PacketDiscovery, link, PacketDiscovery, 0, kHostPlayerId, "the host") },
        { true, 25, Record(PacketDiscovery, link + 1, PacketDiscovery, 0, kHostPlayerId, "another host") },
    });
    // The order is that of a real start: join answer, player list, begin, first turn.
    WriteScript("client-connecting", NetScene::ClientConnecting, {
        { false, 10, Record(PacketJoin, link, PacketJoin, kFirstClientId, kHostPlayerId, "peer-a") },
        { false, 1, PlayerList(PacketPlayerList, { { kHostPlayerId, "the host" }, { kFirstClientId, "peer-a" } }) },
        { false, 1, Begin(2) },
        { false, 1, Turn(1, 0, 1, kHostPlayerId) },
    });
    // The second list drops "peer-b" and renames the first client. Then the client is given a new
    // id before the game begins.
    WriteScript("client-lobby", NetScene::ClientLobby, {
        { false, 1, PlayerList(PacketPlayerList, { { kHostPlayerId, "the host" }, { kFirstClientId, "peer-a" },
                                                   { kFirstClientId + 1, "peer-b" } }) },
        { false, 1, PlayerList(PacketPlayerListUpdate, { { kHostPlayerId, "the host" }, { kFirstClientId, "me" } }) },
        { false, 1, Record(PacketChat, link, 1, 0, kFirstClientId, "the host: welcome") },
        { false, 1, PlayerId(kFirstClientId, kFirstClientId + 1, kFirstClientId) },
        { false, 1, Begin(3) },
    });
    // Turns 3 and 4 never arrive on their own. Turn 5 brings turns 4 down to 1 with it, so the
    // client can fill the gap and also sees turns it already has.
    WriteScript("client-game", NetScene::ClientGame, {
        { false, 2, Turn(1, 0, 1, kHostPlayerId) },
        { false, 2, Turn(2, 1, 2, kHostPlayerId) },
        { false, 2, Turn(5, 4, 5, kHostPlayerId) },
        { false, 2, Record(PacketChat, link, 6, 0, kFirstClientId, "the host: hi") },
        tick,
        { false, 2, Numbered(PacketDisconnect, 7, kFirstClientId) },
    });
}

// ---- small text inputs -------------------------------------------------------------------------------------

void MakeTexts(const fs::path& archive)
{
    const std::string values = ReadWhole(archive / "defaultvalues.vnv");
    // The values file and the console lines share one input, split by a zero byte. The zero is
    // added as a one-character string because a literal "\0" would count as empty when appended.
    WriteSeed("ValuesFuzz", "console.vnv",
              values + std::string(1, '\0') +
                  "~SetLives Red 5\n~SetLives All Default\n~SetSpeed 2nd Blue 0.5\n~SaveFile 0\n~Reset All\n~IWin 0");
    // Mixes what a playlist reader has to cope with: CRLF and LF line ends, directive lines, an
    // empty line, blanks around a name and both kinds of slash. The plain list below has no line
    // end after its last entry.
    WriteSeed("PlaylistFuzz", "extended.m3u",
              "#EXTM3U\r\n#EXTINF:12,School bell\r\nAssets\\Music\\schoolyard.wav\r\n\r\n  Assets/Music/b.mp3  \n");
    WriteSeed("PlaylistFuzz", "plain.m3u", "schoolyard.wav\nother.wav");
    // Typed addresses as text for the address check: nothing is sent to them (VNH_BROADCAST_ADDR plays no part).
    const char* addresses[] = { "192.168.0.1", "127.0.0.1", "1.2.3.4.5", "255.255.255.255", "010.0.0.1" };
    for (const char* address : addresses)
        WriteSeed("AddressFuzz", address, address);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s <run folder> <archive stage> <seed folder>\n", argv[0]);
        return 2;
    }
    const fs::path run = argv[1], archive = argv[2];
    g_seeds = argv[3];
    // Clears the whole seed folder, so seeds dropped from this program do not linger from an
    // earlier run. The third argument must therefore name a folder that holds nothing else, and
    // this has to happen before the first seed is written.
    fs::remove_all(g_seeds);
    fs::create_directories(g_seeds);
    CopySeeds("MapFuzz", archive, { "map64.vnh", "map128.vnh" });
    CopySeeds("ValuesFuzz", archive, { "defaultvalues.vnv" });
    CopySeeds("ImageFuzz", archive, { "wallred.png", "sparkle.png", "lagp1.png", "dustcloud.dds", "hvtsilverlogo.jpg",
                                      "toon.bmp" });
    CopySeeds("ImageFuzz", run, { "Assets/xmap128.tga" });
    // The same picture seeds two fuzzers, since it is read both as an image and as a height map.
    CopySeeds("HeightMapFuzz", run, { "Assets/xmap128.tga" });
    CopySeeds("SkinFuzz", run, { "Assets/UI/DXUTControls.dds" });
    CopySeeds("SkinFuzz", archive, { "dustcloud.dds" });
    CopySeeds("XFileFuzz", archive, { "box.x", "cone.x", "flagred.x" });
    MakeRecording();
    MakeExchanges();
    MakeTexts(archive);
    return 0;
}
