#pragma once
// Payload of "Picker", "Move" and "OverCell" (the mouse in back-buffer pixels, z = 1) and of "Collision" and
// "Fireworks" (a world position).

#include "core/Event.h"
#include "core/Math.h"

class PositionEventData : public EventData
{
public:
    // Stores the position.
    explicit PositionEventData(const Vector3& position) : m_position(position) {}

    Vector3 m_position;
};
