#pragma once
// Payload of the events that carry one short text: a file path, a chat line, a host's name or address.

#include "core/Event.h"
#include "core/TextConversion.h"

#include <cstring>

class TextEventData : public EventData
{
public:
    static constexpr size_t kTextSize = 100;

    // Copies at most kTextSize - 1 bytes of a zero-terminated text, ending on a whole character, and
    // terminates them; null gives "".
    explicit TextEventData(const char* from = nullptr)
    {
        memset(text, 0, sizeof text);
        if (from)
            memcpy(text, from, WholeCharacterLength(from, kTextSize - 1));
    }

    char text[kTextSize];
};
