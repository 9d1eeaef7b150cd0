/*
 * Checks how an event name becomes an id, and who deletes an event and its payload. HashEventName
 * ignores the case of ASCII letters, so an event built from a name and one built from an EventType
 * compare by the same number. Events made with new live in EventPool, and Event::Free deletes the
 * payload and gives the block back; the deletion counters and EventPool.Owns make both visible.
 * The last test calls a member function through the IEventHandler interface.
 */
#include "core/Event.h"
#include "core/EventHandler.h"
#include "core/EventNames.h"
#include "core/MemoryPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A payload that counts its deletions.
struct CountedData : EventData
{
    explicit CountedData(int* deletions) : deletions(deletions) {}
    ~CountedData() override { ++*deletions; }
    int* deletions;
};

}

TEST(Event, HashOfNames)
{
    // Expected ids are fixed numbers, so a change of the hash shows up here. Null and the empty
    // name both give 0. A single '{' or '[' gives its own code, 0x7B or 0x5B, which are 0x20 apart
    // just as the two cases of a letter are.
    struct Case { const char* name; u32 hash; } cases[] = {
        { "SendTroop", 43599328 },
        { "sendtroop", 43599328 },
        { "SENDTROOP", 43599328 },
        { "TurnDone", 175282101 },
        { "turndone", 175282101 },
        { "tURNdONE", 175282101 },
        { "", 0 },
        { nullptr, 0 },
        // Only ASCII letters fold: '{' stays apart from '['.
        { "{", 0x7B },
        { "[", 0x5B },
        // A byte above 0x7F is a negative signed char: 0xFFFFFFE9, then the high nibble folds back.
        { "\xE9", 0x0FFFFF19 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashEventName(c.name), c.hash) << (c.name ? c.name : "(null)");
    static_assert(HashEventName("SendTroop") == 43599328, "usable in constant expressions");
}

TEST(Event, DesignNamesAreDistinctAndMatchTheirConstants)
{
    struct Case { EventType type; const char* name; } cases[] = {
        { Events::BuildTower, "BuildTower" }, { Events::BuildWall, "BuildWall" }, { Events::SendTroop, "SendTroop" },
        { Events::CreateBully, "CreateBully" }, { Events::MoveBully, "MoveBully" }, { Events::SelectWYP, "SelectWYP" },
        { Events::PlaceWYP, "PlaceWYP" }, { Events::SelectTree, "SelectTree" }, { Events::PlaceTree, "PlaceTree" },
        { Events::ReduceLife, "ReduceLife" }, { Events::PlayerDied, "PlayerDied" }, { Events::Picker, "Picker" },
        { Events::Move, "Move" }, { Events::OverCell, "OverCell" }, { Events::Collision, "Collision" },
        { Events::Fireworks, "Fireworks" }, { Events::TurnDone, "TurnDone" }, { Events::PauseTurns, "PauseTurns" },
        { Events::UnPauseTurns, "UnPauseTurns" }, { Events::Multiplayer, "Multiplayer" },
        { Events::HostGame, "HostGame" }, { Events::JoinGame, "JoinGame" }, { Events::ConnectToIP, "ConnectToIP" },
        { Events::BeginGame, "BeginGame" }, { Events::CancelNetwork, "CancelNetwork" },
        { Events::ServerFound, "ServerFound" }, { Events::ConnectedToServer, "ConnectedToServer" },
        { Events::NewNetworkConnection, "NewNetworkConnection" }, { Events::PlayerDisconnect, "PlayerDisconnect" },
        { Events::UpdateNetConnections, "UpdateNetConnections" }, { Events::ChatText, "ChatText" },
        { Events::ReplayGame, "ReplayGame" }, { Events::RecordGame, "RecordGame" },
        { Events::NextTrack, "NextTrack" }, { Events::PrevTrack, "PrevTrack" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.Value(), HashEventName(c.name)) << c.name;
        // 0 is what a null or empty name hashes to, so no real event may have it.
        EXPECT_NE(c.type.Value(), 0u) << c.name;
    }
    // j starts after i, so each pair is compared once: 35 names make 595 pairs. Two types with one
    // id could not be told apart.
    for (size_t i = 0; i < std::size(cases); ++i)
        for (size_t j = i + 1; j < std::size(cases); ++j)
            EXPECT_NE(cases[i].type.Value(), cases[j].type.Value()) << cases[i].name << " and " << cases[j].name;
}

TEST(Event, NamedAndTypedConstructionAgree)
{
    Event byName("turndone", nullptr, 7);
    Event byType(Events::TurnDone, nullptr, 7);
    EXPECT_EQ(byName.GetType(), byType.GetType());
    EXPECT_EQ(byName.GetType(), 175282101u);
    EXPECT_EQ(byName.GetValue(), 7u);
    EXPECT_EQ(EventType::FromId(175282101).Value(), Events::TurnDone.Value());
}

TEST(Event, DeleteDataDeletesThePayloadOnce)
{
    int deletions = 0;
    // The event is on the stack, so only its payload is deleted; Event::Free is for events in the
    // pool.
    Event e(Events::ChatText, new CountedData(&deletions), 0);
    e.DeleteData();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(e.GetData(), nullptr);
    // DeleteData has set the pointer to null, so a second call finds nothing to delete.
    e.DeleteData();
    EXPECT_EQ(deletions, 1);
}

TEST(Event, LivesInEventPoolAndFreeReturnsItWithItsPayload)
{
    int deletions = 0;
    Event* e = new Event(Events::SendTroop, new CountedData(&deletions), 5000);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(EventPool.Owns(e));

    Event::Free(e);
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(EventPool.Owns(e));
    // A second Free must not read the freed block's payload pointer.
    Event::Free(e);
    EXPECT_EQ(deletions, 1);
    Event::Free(nullptr);

    // The long way round: a block taken from the pool by hand and built in place.
    Event* inPlace = new (EventPool.Allocate()) Event("SendTroop", new CountedData(&deletions), 5001);
    EXPECT_EQ(inPlace->GetType(), 43599328u);
    Event::Free(inPlace);
    // The counter runs on from the first event, so 2 means one deletion for each.
    EXPECT_EQ(deletions, 2);
    EXPECT_FALSE(EventPool.Owns(inPlace));
}

TEST(Event, HandlerDelegateCallsTheMemberFunction)
{
    struct Module
    {
        bool OnEvent(Event* e)
        {
            seen.push_back(e->GetValue());
            // Zero gives false, so the test sees both results come back through the delegate.
            return e->GetValue() != 0;
        }
        std::vector<u32> seen;
    } module;
    // The delegate works on module itself, so module must outlive it.
    EventHandler handler(&module, &Module::OnEvent);
    IEventHandler& asInterface = handler;
    Event one(Events::Move, nullptr, 1), zero(Events::Move, nullptr, 0);
    EXPECT_TRUE(asInterface.HandleEvent(&one));
    EXPECT_FALSE(asInterface.HandleEvent(&zero));
    EXPECT_EQ(module.seen, (std::vector<u32> { 1, 0 }));
}
