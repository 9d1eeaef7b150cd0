#pragma once
// One loaded sound effect: the sound made from its archive entry and the channel of its last play.

#include "core/Types.h"
#include "fmod/Fmod.h"

#include <string>

struct SoundEffect
{
    FMOD::Channel* channel = nullptr;
    FMOD::Sound* sound = nullptr;
    u32 eventType = 0;
    std::string file;
    u8 flag = 0;
};
