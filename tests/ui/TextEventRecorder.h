#pragma once
// Keeps the texts of the events of some types that reach the event manager's handlers, in arrival order.

#include <string>
#include <vector>

#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "net/TextEventData.h"

class TextEventRecorder
{
public:
    struct Seen
    {
        u32 type;
        std::string text;
    };

    explicit TextEventRecorder(std::initializer_list<EventType> types)
    {
        for (const EventType& type : types)
            EventManager::Instance()->RegisterHandler(type,
                                                      new EventHandler<TextEventRecorder>(this, &TextEventRecorder::Keep));
    }

    // The texts of one type, oldest first.
    std::vector<std::string> Texts(const EventType& type) const
    {
        std::vector<std::string> texts;
        for (const Seen& s : m_seen)
            if (s.type == type.Value())
                texts.push_back(s.text);
        return texts;
    }

private:
    bool Keep(Event* e)
    {
        const TextEventData* data = dynamic_cast<const TextEventData*>(e->GetData());
        m_seen.push_back({ e->GetType(), data ? data->text : "" });
        return false;
    }

    std::vector<Seen> m_seen;
};
