#pragma once
// One jukebox track: a music file or a radio address, its stream and the channel it last played on.

#include "fmod/Fmod.h"

#include <string>

struct MusicTrack
{
    FMOD::Channel* channel = nullptr;
    FMOD::Sound* stream = nullptr;   // null for a station whose stream could not be made again
    std::string key;
    bool isStream = false;
};
