#pragma once
// Dispatches events to the handlers registered for their types: at once (Trigger), at the next frame move
// (QueueEvent, then Tick) or through the network thread (QueueNetworkEvent with a turn number).
// Handlers are registered and events dispatched on the main thread; the two queues may also be used by the
// network thread, so each keeps its own lock (and EventPool has its own).

#include "core/Event.h"
#include "core/LockedQueue.h"
#include "core/Singleton.h"

#include <map>
#include <utility>
#include <vector>

// An event waiting for the network thread, with the turn it belongs to.
struct NetworkEvent
{
    Event* event = nullptr;
    u32 turn = 0;
};

class EventManager : public Singleton<EventManager>
{
public:
    typedef LockedQueue<NetworkEvent> NetworkQueue;

    // Frees every handler and every queued event.
    ~EventManager() override;

    // Adds the handler behind the others of this type and takes ownership of it; false for null or a repeat.
    bool RegisterHandler(const EventType& type, IEventHandler* handler);

    // Removes the pair without deleting the handler; during a tick the removal waits for the tick's end and
    // the answer is false, as it is when the pair is not registered.
    bool UnregisterHandler(const EventType& type, IEventHandler* handler);

    // Calls every handler of the event's type now, in registration order; the caller keeps the event.
    bool Trigger(Event* e);

    // Appends the event for the next tick, which dispatches and frees it; false for null.
    bool QueueEvent(Event* e);

    // Appends the event with its turn for the network thread, which then owns it; false for null.
    bool QueueNetworkEvent(Event* e, u32 turn);

    // Returns the network queue, from which the network thread takes its entries at the front.
    NetworkQueue& GetNetworkQueue() { return m_networkQueue; }

    // Dispatches and frees the events queued before the call until the budget runs out; true when none is left.
    bool Tick(float maxMilliseconds);

    // Deletes every handler and frees every event of both queues, with their payloads.
    void Clear();

private:
    void CallHandlers(Event* e);
    void ForgetHandlerIfUnused(IEventHandler* handler);

    std::vector<IEventHandler*> m_allHandlers;           // each handler once, in first-registration order
    std::multimap<u32, IEventHandler*> m_handlersByType; // equal keys keep their insertion order
    LockedQueue<Event*> m_eventQueue;
    NetworkQueue m_networkQueue;
    bool m_dispatching = false;
    std::vector<std::pair<u32, IEventHandler*>> m_deferredRemovals;
    u32 m_clearCount = 0; // tells a running dispatch that Clear deleted its handlers and events
};
