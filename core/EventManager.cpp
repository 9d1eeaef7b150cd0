#include "core/EventManager.h"

#include "win32/WinTime.h"

#include <algorithm>

EventManager::~EventManager()
{
    Clear();
}

bool EventManager::RegisterHandler(const EventType& type, IEventHandler* handler)
{
    if (!handler)
        return false;
    auto range = m_handlersByType.equal_range(type.Value());
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == handler)
            return false;
    m_handlersByType.emplace(type.Value(), handler);
    if (std::find(m_allHandlers.begin(), m_allHandlers.end(), handler) == m_allHandlers.end())
        m_allHandlers.push_back(handler);
    return true;
}

bool EventManager::UnregisterHandler(const EventType& type, IEventHandler* handler)
{
    auto range = m_handlersByType.equal_range(type.Value());
    auto found = std::find_if(range.first, range.second, [handler](const auto& pair) { return pair.second == handler; });
    if (found == range.second)
        return false;
    if (m_dispatching) {
        m_deferredRemovals.emplace_back(type.Value(), handler);
        return false;
    }
    m_handlersByType.erase(found);
    ForgetHandlerIfUnused(handler);
    return true;
}

bool EventManager::Trigger(Event* e)
{
    if (!e)
        return false;
    CallHandlers(e);
    return true;
}

bool EventManager::QueueEvent(Event* e)
{
    if (!e)
        return false;
    m_eventQueue.Push(e);
    return true;
}

bool EventManager::QueueNetworkEvent(Event* e, u32 turn)
{
    if (!e)
        return false;
    m_networkQueue.Push(NetworkEvent { e, turn });
    return true;
}

bool EventManager::Tick(float maxMilliseconds)
{
    const double end = double(timeGetTime()) + maxMilliseconds;
    double now = timeGetTime();
    // Only the events waiting now: those that handlers queue meanwhile wait for the next tick.
    size_t count = m_eventQueue.Size();
    const u32 clears = m_clearCount;
    m_dispatching = true;
    Event* e = nullptr;
    // The event leaves the queue before its handlers run, so that a Clear among them cannot free it twice.
    while (count > 0 && now < end && m_eventQueue.PopFront(e)) {
        CallHandlers(e);
        Event::Free(e);
        --count;
        if (m_clearCount != clears) {
            count = 0;
            break;
        }
        now = timeGetTime();
    }
    m_dispatching = false;

    std::vector<std::pair<u32, IEventHandler*>> removals;
    removals.swap(m_deferredRemovals);
    for (const auto& [type, handler] : removals)
        UnregisterHandler(EventType::FromId(type), handler);
    return count == 0;
}

void EventManager::Clear()
{
    ++m_clearCount;
    std::vector<IEventHandler*> handlers;
    handlers.swap(m_allHandlers);
    m_handlersByType.clear();
    m_deferredRemovals.clear();
    m_dispatching = false;
    for (IEventHandler* handler : handlers)
        delete handler;

    Event* e = nullptr;
    while (m_eventQueue.PopFront(e))
        Event::Free(e);
    NetworkEvent entry;
    while (m_networkQueue.PopFront(entry))
        Event::Free(entry.event);
}

// Calls a copy of the type's handler list, so that handlers may register others while it runs.
void EventManager::CallHandlers(Event* e)
{
    auto range = m_handlersByType.equal_range(e->GetType());
    std::vector<IEventHandler*> handlers;
    for (auto it = range.first; it != range.second; ++it)
        handlers.push_back(it->second);
    const u32 clears = m_clearCount;
    for (IEventHandler* handler : handlers) {
        // Clear deleted the rest of the copy.
        if (m_clearCount != clears)
            return;
        handler->HandleEvent(e);
    }
}

// A handler leaves the all-handlers list (and the manager's ownership) with its last registration.
void EventManager::ForgetHandlerIfUnused(IEventHandler* handler)
{
    for (const auto& pair : m_handlersByType)
        if (pair.second == handler)
            return;
    m_allHandlers.erase(std::remove(m_allHandlers.begin(), m_allHandlers.end(), handler), m_allHandlers.end());
}
