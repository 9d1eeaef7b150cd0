#pragma once
// FMOD::Sound: a decoded sample (its OpenAL buffer) or the description of a stream (file, memory or address).

#include "fmod/FmodTypes.h"

#include <memory>
#include <string>
#include <vector>

class SoundEngine;

namespace FMOD {

class Sound
{
public:
    // Sets the distance within which a 3D sound plays at full volume and beyond which it grows no quieter.
    FMOD_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);

    // Stops every channel playing the sound and frees it.
    FMOD_RESULT release();

private:
    friend class ::SoundEngine;
    friend struct std::default_delete<Sound>;
    Sound() = default;
    ~Sound() = default;

    FMOD_MODE m_mode = FMOD_DEFAULT;
    float m_minDistance = 1.0f;
    float m_maxDistance = 10000.0f;
    unsigned int m_buffer = 0;   // OpenAL buffer of a sample
    std::string m_path;          // native path of a file stream
    std::string m_url;           // address of a network stream
    std::vector<unsigned char> m_bytes; // copied data of a memory stream
};

}
