#pragma once
// FMOD::Channel: a handle on one playing sound. The handle carries its channel number and the generation of
// that channel's use, so a handle kept after its sound ended or was stopped fails every call instead of
// reaching whatever plays on the channel now.

#include "fmod/FmodTypes.h"

namespace FMOD {

class Channel
{
public:
    // Places a 3D channel; null leaves the value. FMOD_ERR_NEEDS3D for a 2D sound.
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);

    // Pauses or resumes the channel; a channel started paused begins here.
    FMOD_RESULT setPaused(bool paused);

    // Reads whether the channel is paused.
    FMOD_RESULT getPaused(bool* paused);

    // Sets the channel's volume, 0 to 1.
    FMOD_RESULT setVolume(float volume);

    // Stops the channel; the handle is stale afterwards.
    FMOD_RESULT stop();

    // Reads the mode of the channel's sound.
    FMOD_RESULT getMode(FMOD_MODE* mode);

    // Reads whether the sound still plays (a paused one does); false, with an error, for a stale handle.
    FMOD_RESULT isPlaying(bool* isPlaying);
};

}
