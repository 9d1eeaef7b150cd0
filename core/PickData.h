#pragma once
// Payload of "SelectWYP", "PlaceWYP", "SelectTree" and "PlaceTree": a picked point on the ground plane.

#include "core/Event.h"
#include "core/Types.h"

class PickData : public EventData
{
public:
    float x = 0.0f;    // world X of the picked point
    float y = 0.0f;    // world Z of the picked point, the ground plane's second axis
    u32 playerId = 0;  // commanding player
};
