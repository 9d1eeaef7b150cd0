#pragma once
// The member-function delegate that every module registers for the events it handles.

#include "core/Event.h"

template <class T>
class EventHandler : public IEventHandler
{
public:
    typedef bool (T::*Method)(Event* e);

    // Calls object->method for every event it is given; the object must outlive the handler.
    EventHandler(T* object, Method method) : m_object(object), m_method(method) {}

    // Returns what the object's method returns.
    bool HandleEvent(Event* e) override { return (m_object->*m_method)(e); }

private:
    T* m_object;
    Method m_method;
};
