#include "core/Event.h"

#include "core/MemoryPool.h"

Event::Event(EventType type, EventData* data, u32 value) : m_type(type.Value()), m_data(data), m_value(value)
{
}

Event::Event(const char* name, EventData* data, u32 value) : m_type(HashEventName(name)), m_data(data), m_value(value)
{
}

void* Event::operator new(size_t size) noexcept
{
    if (size != sizeof(Event))
        return nullptr;
    return EventPool.Allocate();
}

void Event::operator delete(void* block) noexcept
{
    EventPool.Free(block);
}

void Event::Free(Event* e)
{
    // A block already given back carries the pool's free mark over its payload pointer: reading that
    // pointer would delete garbage, so an event freed twice is left alone.
    if (!e || !EventPool.Owns(e))
        return;
    e->DeleteData();
    delete e;
}

void Event::DeleteData()
{
    delete m_data;
    m_data = nullptr;
}
