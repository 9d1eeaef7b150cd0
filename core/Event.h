#pragma once
// Named events: a name hashes to a 32-bit type; an event is a pooled record of type, owned payload and one value.

#include "core/Types.h"

#include <cstddef>

// Returns the ELF hash of the name with ASCII letters upper-cased, so names are case-insensitive; null and "" give 0.
constexpr u32 HashEventName(const char* name)
{
    u32 hash = 0;
    if (!name)
        return 0;
    for (; *name; ++name) {
        // Bytes 0x80 to 0xFF count as negative, as a signed char widened to 32 bits.
        u32 c = u32(s32(s8(*name)));
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        hash = (hash << 4) + c;
        const u32 high = hash & 0xF0000000u;
        if (high)
            hash ^= (high >> 24) ^ high;
    }
    return hash;
}

// The type of an event, made from its name when the program's static data is set up.
class EventType
{
public:
    // Hashes the name.
    constexpr explicit EventType(const char* name) : m_id(HashEventName(name)) {}

    // Wraps a type id that is already hashed, such as one read from a packet or a recording.
    static constexpr EventType FromId(u32 id) { return EventType(id, 0); }

    // Returns the type id.
    constexpr u32 Value() const { return m_id; }

private:
    constexpr EventType(u32 id, int) : m_id(id) {}

    u32 m_id;
};

// The base of every event payload; an event deletes its payload through this destructor.
class EventData
{
public:
    virtual ~EventData() = default;
};

// One event. Its memory comes from EventPool: new gives null when the pool cannot grow, delete returns the block.
class Event
{
public:
    // Builds an event of the given type that owns data (may be null).
    Event(EventType type, EventData* data, u32 value);

    // Builds an event of the named type that owns data (may be null).
    Event(const char* name, EventData* data, u32 value);

    // Takes a block from EventPool; null, and no construction, when there is none.
    static void* operator new(size_t size) noexcept;

    // Builds an event in a block the caller took from EventPool itself.
    static void* operator new(size_t, void* block) noexcept { return block; }

    // Gives the block back to EventPool.
    static void operator delete(void* block) noexcept;

    // Deletes the payload and gives the event's block back to EventPool; null, an event that is not a live
    // block of EventPool and one already freed are ignored.
    static void Free(Event* e);

    // Returns the type id.
    u32 GetType() const { return m_type; }

    // Returns the payload, still owned by the event; may be null.
    EventData* GetData() const { return m_data; }

    // Returns the event's value (a player id, a track index, a count; its meaning depends on the type).
    u32 GetValue() const { return m_value; }

    // Deletes the payload and forgets it.
    void DeleteData();

private:
    u32 m_type;
    EventData* m_data;
    u32 m_value;
};

// What the event manager calls for each event of the types a handler is registered for.
class IEventHandler
{
public:
    virtual ~IEventHandler() = default;

    // Handles one event; the event manager ignores the result.
    virtual bool HandleEvent(Event* e) = 0;
};
