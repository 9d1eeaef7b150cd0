#pragma once
// Counts the events of some types that reach the event manager's handlers, and runs turns until they do.

#include <map>

#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "core/SendTroopData.h"
#include "net/TurnManager.h"

class CommandRecorder
{
public:
    // Listens for each type given.
    explicit CommandRecorder(std::initializer_list<EventType> types)
    {
        for (const EventType& type : types)
            EventManager::Instance()->RegisterHandler(type, new EventHandler<CommandRecorder>(this, &CommandRecorder::Count));
    }

    // Runs enough turns and frame moves for a command filed now to be dispatched.
    static void RunTurns()
    {
        for (int i = 0; i < 12; ++i) {
            TurnManager::Instance()->Update(TurnManager::kTurnLength);
            EventManager::Instance()->Tick(1e9f);
        }
    }

    int Seen(const EventType& type) const
    {
        auto found = m_counts.find(type.Value());
        return found == m_counts.end() ? 0 : found->second;
    }
    // The last "SendTroop" payload seen (a copy: the event manager frees the payload after dispatch).
    const SendTroopData& LastTroop() const { return m_lastTroop; }

private:
    bool Count(Event* e)
    {
        ++m_counts[e->GetType()];
        if (const SendTroopData* troop = dynamic_cast<const SendTroopData*>(e->GetData()))
            m_lastTroop = *troop;
        return true;
    }

    std::map<u32, int> m_counts;
    SendTroopData m_lastTroop;
};
