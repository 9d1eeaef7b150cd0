#pragma once
// The input of the network fuzzer: a scene byte (which side and mode of the game receives), then datagrams,
// each a flags byte (bit 0: from the second peer; bits 1-7: the loop time that passes after it, in 20 ms
// steps), a little-endian 16-bit length and that many bytes. The seed maker writes real exchanges this way.

#include "core/Types.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

enum class NetScene : u8 {
    HostLobby,
    HostStarting,
    HostGame,
    ClientSearching,
    ClientConnecting,
    ClientLobby,
    ClientGame,
    Count,
};

struct ScriptDatagram {
    bool fromSecondPeer = false;
    u8 ticks = 0;                 // 20 ms each
    std::string bytes;
};

struct DatagramScript {
    static constexpr float kTickSeconds = 0.02f;
    static constexpr size_t kMaxDatagram = 512;

    NetScene scene = NetScene::HostLobby;
    std::vector<ScriptDatagram> datagrams;

    // Reads a script; a datagram cut short takes what is there, lengths past 512 bytes are cut to 512.
    static DatagramScript Read(const u8* data, size_t size)
    {
        DatagramScript script;
        if (size == 0)
            return script;
        script.scene = NetScene(data[0] % u8(NetScene::Count));
        size_t at = 1;
        while (at + 3 <= size) {
            ScriptDatagram d;
            d.fromSecondPeer = data[at] & 1;
            d.ticks = u8(data[at] >> 1);
            size_t length = data[at + 1] | size_t(data[at + 2]) << 8;
            at += 3;
            length = std::min({ length, kMaxDatagram, size - at });
            d.bytes.assign(reinterpret_cast<const char*>(data + at), length);
            at += length;
            script.datagrams.push_back(std::move(d));
        }
        return script;
    }

    // The script as bytes, for a seed file.
    std::string Write() const
    {
        std::string out(1, char(scene));
        for (const ScriptDatagram& d : datagrams) {
            out += char(u8(d.ticks << 1) | u8(d.fromSecondPeer));
            out += char(d.bytes.size() & 0xFF);
            out += char(d.bytes.size() >> 8);
            out += d.bytes;
        }
        return out;
    }
};
