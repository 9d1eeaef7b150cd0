#pragma once
// FMOD::System: the one sound system, over OpenAL Soft. Streams are decoded and mixed on worker threads,
// so music goes on while update is not called; update only refreshes finished channels.

#include "fmod/FmodTypes.h"

namespace FMOD {

class Channel;
class Sound;

class System
{
public:
    // Opens the sound device OpenAL Soft's settings choose, with up to maxChannels channels;
    // FMOD_ERR_OUTPUT_INIT when there is none (the game then runs silent, and one line on stderr says so, the
    // libraries' own complaints kept quiet), FMOD_ERR_INITIALIZED when a system is already open.
    FMOD_RESULT init(int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData);

    // Sets the doppler scale, the units per metre and the roll-off scale of every 3D channel started later.
    FMOD_RESULT set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);

    // Decodes a whole sound from a file or, with FMOD_OPENMEMORY, from exinfo->length bytes, which are copied.
    // With FMOD_CREATESTREAM it makes a stream instead, as createStream does.
    FMOD_RESULT createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);

    // Makes a stream of a file (checked and probed now) or of an http:// or https:// address (connected on its
    // worker thread when played); the stream is decoded while it plays and starts from its beginning each play.
    FMOD_RESULT createStream(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);

    // Starts sound on a free channel, paused or not; a stream already playing is stopped first.
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelIndex, Sound* sound, bool paused, Channel** channel);

    // Moves listener 0; null vectors leave their value. Velocity, forward and up are ignored.
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);

    // Frees the channels whose sounds have ended.
    FMOD_RESULT update();

    // Stops every channel, frees every sound and closes the device; the system may be initialised again.
    FMOD_RESULT close();

    // Closes the system and deletes it.
    FMOD_RESULT release();

private:
    friend FMOD_RESULT System_Create(System** system);
    System() = default;
    ~System() = default;

    bool m_open = false;
};

// Makes a system object, not yet initialised.
FMOD_RESULT System_Create(System** system);

}
