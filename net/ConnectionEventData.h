#pragma once
// Payload of the network's player notices ("NewNetworkConnection", "UpdateNetConnections" and the
// network's "BeginGame"): one player's id, the number of players and the player's name.

#include "core/Event.h"
#include "core/TextConversion.h"

#include <cstring>

class ConnectionEventData : public EventData
{
public:
    static constexpr size_t kNameSize = 100;

    // Copies at most kNameSize - 1 bytes of a zero-terminated name, ending on a whole character, and
    // terminates them; null gives "".
    explicit ConnectionEventData(u32 id = 0, u32 count = 0, const char* from = nullptr)
        : playerId(id), playerCount(count)
    {
        memset(name, 0, sizeof name);
        if (from)
            memcpy(name, from, WholeCharacterLength(from, kNameSize - 1));
    }

    u32 playerId;
    u32 playerCount;
    char name[kNameSize];
};
