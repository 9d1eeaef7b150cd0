/*
 * Drives the event manager through its public calls: registering handlers, triggering directly,
 * queueing and ticking, the network queue and Clear. Handlers append to a string owned by the
 * fixture, so one comparison shows which of them ran, for which events and in what order. Counters
 * passed by pointer show when handlers and payloads are deleted, and asking EventPool about an
 * address shows whether an event was freed. The last test runs a second thread against both
 * queues.
 */
#include "core/EventManager.h"
#include "core/MemoryPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const EventType kAlpha("Alpha"), kBeta("Beta"), kGamma("Gamma");

// A payload that counts its deletions.
struct CountedData : EventData
{
    // The counter is borrowed and written on destruction, so it must outlive the payload. A test's
    // local int is gone by TearDown, which is why payloads must be deleted before the test body
    // ends.
    explicit CountedData(int* deletions) : deletions(deletions) {}
    ~CountedData() override { ++*deletions; }
    int* deletions;
};

// A handler that writes its name and each event's value into a shared log and counts its deletions.
class LoggingHandler : public IEventHandler
{
public:
    LoggingHandler(char name, std::string* log, int* deletions = nullptr) : m_name(name), m_log(log), m_deletions(deletions) {}
    ~LoggingHandler() override
    {
        if (m_deletions)
            ++*m_deletions;
    }
    // The value becomes one digit, so the log reads well for values 0 to 9 only: name 'a' and
    // value 4 append "a4".
    bool HandleEvent(Event* e) override
    {
        *m_log += m_name;
        *m_log += char('0' + e->GetValue());
        return true;
    }

private:
    char m_name;
    std::string* m_log;
    int* m_deletions;
};

// Runs a function for every event, to script what a handler does during dispatch.
class ScriptedHandler : public IEventHandler
{
public:
    explicit ScriptedHandler(std::function<void(Event*)> script) : m_script(std::move(script)) {}
    bool HandleEvent(Event* e) override
    {
        m_script(e);
        return true;
    }

private:
    std::function<void(Event*)> m_script;
};

constexpr float kUnlimited = INFINITY;

// Each test gets a fresh event manager and leaves none behind.
class EventManagerTest : public testing::Test
{
protected:
    void SetUp() override { manager = EventManager::Instance(); }
    void TearDown() override { delete EventManager::Instance(); }

    // The manager takes over the event and frees it after dispatch, so the event is built with new
    // and callers keep no pointer to it.
    bool Queue(const EventType& type, u32 value, EventData* data = nullptr)
    {
        return manager->QueueEvent(new Event(type, data, value));
    }

    EventManager* manager = nullptr;
    std::string log;
};

}

TEST_F(EventManagerTest, RefusesNullAndRepeatedRegistrations)
{
    // Trigger leaves its event with the caller, so one on the stack will do.
    Event e(kAlpha, nullptr, 0);
    LoggingHandler* handler = new LoggingHandler('a', &log);
    EXPECT_FALSE(manager->RegisterHandler(kAlpha, nullptr));
    EXPECT_TRUE(manager->RegisterHandler(kAlpha, handler));
    // The pair of type and handler is what may not repeat: the same handler is refused again for
    // kAlpha but accepted for kBeta.
    EXPECT_FALSE(manager->RegisterHandler(kAlpha, handler));
    EXPECT_TRUE(manager->RegisterHandler(kBeta, handler));
    EXPECT_FALSE(manager->Trigger(nullptr));
    EXPECT_FALSE(manager->QueueEvent(nullptr));
    EXPECT_FALSE(manager->QueueNetworkEvent(nullptr, 3));
    EXPECT_FALSE(manager->UnregisterHandler(kGamma, handler));

    manager->Trigger(&e);
    EXPECT_EQ(log, "a0") << "a refused repeat must not add a second call";
}

TEST_F(EventManagerTest, HandlerOfThreeTypesIsCalledPerEventAndDeletedOnce)
{
    int deletions = 0;
    LoggingHandler* shared = new LoggingHandler('s', &log, &deletions);
    for (const EventType& type : { kAlpha, kBeta, kGamma })
        ASSERT_TRUE(manager->RegisterHandler(type, shared));
    manager->RegisterHandler(kBeta, new LoggingHandler('b', &log));

    Queue(kAlpha, 1);
    Queue(kBeta, 2);
    Queue(kGamma, 3);
    EXPECT_TRUE(manager->Tick(kUnlimited));
    EXPECT_EQ(log, "s1s2b2s3") << "handlers run in queue order, and per type in registration order";

    // Clear meets this handler under three types, and a delete per type would count to 3. It is
    // called here because the counter is a local.
    manager->Clear();
    EXPECT_EQ(deletions, 1);
}

TEST_F(EventManagerTest, QueuedEventIsFreedEvenWithoutHandlers)
{
    int deletions = 0;
    Event* e = new Event(kAlpha, new CountedData(&deletions), 0);
    manager->QueueEvent(e);
    EXPECT_TRUE(manager->Tick(kUnlimited));
    EXPECT_EQ(deletions, 1);
    // By now e is only an address to ask about; the event behind it is gone and must not be read.
    EXPECT_FALSE(EventPool.Owns(e));
}

TEST_F(EventManagerTest, TriggeredEventStaysWithItsCaller)
{
    int deletions = 0;
    Event* e = new Event(kAlpha, new CountedData(&deletions), 4);
    EXPECT_TRUE(manager->Trigger(e)) << "no handler is still a success";
    manager->RegisterHandler(kAlpha, new LoggingHandler('a', &log));
    EXPECT_TRUE(manager->Trigger(e));
    EXPECT_EQ(log, "a4");
    EXPECT_EQ(deletions, 0);
    EXPECT_TRUE(EventPool.Owns(e));
    // Neither Trigger call took the event, so the test still has to free it, and with it the
    // payload, while deletions is in scope.
    Event::Free(e);
}

TEST_F(EventManagerTest, EventQueuedDuringTickWaitsForTheNextTick)
{
    manager->RegisterHandler(kAlpha, new LoggingHandler('a', &log));
    manager->RegisterHandler(kAlpha, new ScriptedHandler([this](Event* e) {
        // Only value 1 queues a follow-up. Without the condition each Tick would leave another
        // event waiting.
        if (e->GetValue() == 1)
            Queue(kAlpha, 2);
    }));
    Queue(kAlpha, 1);
    // The result is true although event 2 now waits: Tick answers for the events that it set out
    // with.
    EXPECT_TRUE(manager->Tick(kUnlimited));
    EXPECT_EQ(log, "a1");
    EXPECT_TRUE(manager->Tick(kUnlimited));
    EXPECT_EQ(log, "a1a2");
}

TEST_F(EventManagerTest, ZeroBudgetDispatchesNothing)
{
    EXPECT_TRUE(manager->Tick(0)) << "nothing waits";
    manager->RegisterHandler(kAlpha, new LoggingHandler('a', &log));
    Queue(kAlpha, 1);
    // False reports that an event was left over; it stays queued, and the next Tick delivers it.
    EXPECT_FALSE(manager->Tick(0));
    EXPECT_EQ(log, "");
    EXPECT_TRUE(manager->Tick(kUnlimited));
    EXPECT_EQ(log, "a1");
}

TEST_F(EventManagerTest, HandlerMayRegisterAnotherDuringDispatch)
{
    LoggingHandler* late = new LoggingHandler('l', &log);
    manager->RegisterHandler(kAlpha, new ScriptedHandler([this, late](Event* e) {
        log += 'r';
        // Event 2 reaches this handler as well. Registering again then would be refused for late
        // and would add a second 'b', turning the end of the log into "b3b3".
        if (e->GetValue() == 1) {
            EXPECT_TRUE(manager->RegisterHandler(kAlpha, late));
            manager->RegisterHandler(kBeta, new LoggingHandler('b', &log));
        }
    }));
    Queue(kAlpha, 1);
    Queue(kAlpha, 2);
    Queue(kBeta, 3);
    EXPECT_TRUE(manager->Tick(kUnlimited));
    EXPECT_EQ(log, "rrl2b3") << "the new handler misses the event being dispatched and sees the later ones";
}

TEST_F(EventManagerTest, RemovalDuringTickWaitsForItsEnd)
{
    LoggingHandler* handler = new LoggingHandler('a', &log);
    manager->RegisterHandler(kAlpha, handler);
    manager->RegisterHandler(kBeta, new ScriptedHandler([this, handler](Event*) {
        // Here false means postponed: the handler is still registered while the Tick runs, so the
        // caller must not delete it yet.
        EXPECT_FALSE(manager->UnregisterHandler(kAlpha, handler));
    }));
    Queue(kBeta, 0);
    Queue(kAlpha, 1);
    EXPECT_TRUE(manager->Tick(kUnlimited));
    EXPECT_EQ(log, "a1") << "still registered for the rest of the tick";

    Queue(kAlpha, 2);
    manager->Tick(kUnlimited);
    EXPECT_EQ(log, "a1") << "removed once the tick ended";
    // This false means that there is nothing left to remove. The manager has let go of the
    // handler, so the test deletes it.
    EXPECT_FALSE(manager->UnregisterHandler(kAlpha, handler));
    delete handler;
}

TEST_F(EventManagerTest, HandlerStaysOwnedWhileRegisteredForAnyType)
{
    int deletions = 0;
    LoggingHandler* handler = new LoggingHandler('a', &log, &deletions);
    manager->RegisterHandler(kAlpha, handler);
    manager->RegisterHandler(kBeta, handler);
    EXPECT_TRUE(manager->UnregisterHandler(kAlpha, handler));
    manager->Clear();
    EXPECT_EQ(deletions, 1) << "still registered for Beta, so the manager still owns it";

    handler = new LoggingHandler('a', &log, &deletions);
    manager->RegisterHandler(kAlpha, handler);
    EXPECT_TRUE(manager->UnregisterHandler(kAlpha, handler));
    manager->Clear();
    EXPECT_EQ(deletions, 1) << "fully unregistered: the caller owns it again";
    delete handler;
}

TEST_F(EventManagerTest, ClearFreesBothQueuesWithTheirPayloads)
{
    int payloads = 0, handlers = 0;
    manager->RegisterHandler(kAlpha, new LoggingHandler('a', &log, &handlers));
    std::vector<Event*> events;
    for (u32 i = 0; i < 3; ++i) {
        events.push_back(new Event(kAlpha, new CountedData(&payloads), i));
        manager->QueueEvent(events.back());
        events.push_back(new Event(kBeta, new CountedData(&payloads), i));
        manager->QueueNetworkEvent(events.back(), 10 + i);
    }
    manager->Clear();
    EXPECT_EQ(payloads, 6);
    EXPECT_EQ(handlers, 1);
    for (Event* e : events)
        EXPECT_FALSE(EventPool.Owns(e));
    EXPECT_EQ(manager->GetNetworkQueue().Size(), 0u);
    EXPECT_TRUE(manager->Tick(kUnlimited));
    EXPECT_EQ(log, "");
}

TEST_F(EventManagerTest, ClearInsideAHandlerEndsTheTickSafely)
{
    int payloads = 0, deletions = 0;
    // Clear runs while event 1 is being dispatched, event 2 waits and a further handler is due.
    // Each payload must be deleted once, which gives 2, and the tick must not go on to handler
    // 'x'.
    manager->RegisterHandler(kAlpha, new ScriptedHandler([this](Event*) { manager->Clear(); }));
    manager->RegisterHandler(kAlpha, new LoggingHandler('x', &log, &deletions));
    manager->QueueEvent(new Event(kAlpha, new CountedData(&payloads), 1));
    manager->QueueEvent(new Event(kAlpha, new CountedData(&payloads), 2));
    EXPECT_TRUE(manager->Tick(kUnlimited));
    EXPECT_EQ(log, "") << "the deleted handler must not be called";
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(payloads, 2);
}

TEST_F(EventManagerTest, NetworkQueueKeepsOrderAndTurns)
{
    Event* first = new Event(kAlpha, nullptr, 1);
    Event* second = new Event(kBeta, nullptr, 2);
    manager->QueueNetworkEvent(first, 7);
    manager->QueueNetworkEvent(second, 9);
    NetworkEvent entry;
    ASSERT_TRUE(manager->GetNetworkQueue().PopFront(entry));
    EXPECT_EQ(entry.event, first);
    EXPECT_EQ(entry.turn, 7u);
    ASSERT_TRUE(manager->GetNetworkQueue().PopFront(entry));
    EXPECT_EQ(entry.event, second);
    EXPECT_EQ(entry.turn, 9u);
    EXPECT_FALSE(manager->GetNetworkQueue().PopFront(entry));
    Event::Free(first);
    Event::Free(second);
}

// The network thread queues events for the main thread and drains the network queue while the main thread
// fills the network queue and dispatches; both allocate from and free into EventPool.
TEST_F(EventManagerTest, TwoThreadsShareTheQueuesAndThePool)
{
    constexpr u32 kEachWay = 20000;
    // A plain integer is enough: the handler runs inside Tick, which only the main thread calls.
    u32 dispatched = 0;
    manager->RegisterHandler(kAlpha, new ScriptedHandler([&dispatched](Event* e) { dispatched += e->GetValue(); }));

    std::thread network([this] {
        u32 taken = 0;
        // The loop ends when both counts are reached. Leaving after the last send would strand
        // events in the network queue.
        for (u32 sent = 0; sent < kEachWay || taken < kEachWay;) {
            if (sent < kEachWay && manager->QueueEvent(new Event(kAlpha, nullptr, 1)))
                ++sent;
            NetworkEvent entry;
            if (manager->GetNetworkQueue().PopFront(entry)) {
                // The sender puts the same number into value and turn, so a difference would mean
                // that an entry mixes two of them.
                EXPECT_EQ(entry.turn, entry.event->GetValue());
                Event::Free(entry.event);
                ++taken;
            }
        }
    });
    for (u32 sent = 0; sent < kEachWay; ++sent) {
        manager->QueueNetworkEvent(new Event(kBeta, nullptr, sent), sent);
        manager->Tick(kUnlimited);
    }
    network.join();
    // The network thread may have queued events after the loop's last Tick. With the thread
    // joined, nothing more can arrive, so one further Tick collects the rest.
    manager->Tick(kUnlimited);
    // Each event has the value 1, so the sum is also the number of events dispatched.
    EXPECT_EQ(dispatched, kEachWay);
}
