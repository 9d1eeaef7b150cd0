#pragma once
// One placed interface image: where its top-left corner stands and which registered texture it shows.

#include <string>

#include "core/Math.h"

struct ScreenSprite {
    Vector3 pos;              // screen pixels; z is always 0
    std::string textureName;  // the texture manager's name of the image shown
    bool visible = true;
};
