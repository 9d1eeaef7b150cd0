/*
 * Puts a thin lifetime check in front of the process-wide SoundEngine, which does the actual work.
 * A System object keeps only a flag saying that its own init opened the engine; calls that need
 * the engine test the flag first and then go to SoundEngine::Current(). Calls run from
 * System_Create through init to the sound calls, then close or release.
 */
#include "fmod/FmodSystem.h"

#include "fmod/SoundEngine.h"

namespace FMOD {

FMOD_RESULT System_Create(System** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = new (std::nothrow) System;
    return *system ? FMOD_OK : FMOD_ERR_MEMORY;
}

FMOD_RESULT System::init(int maxChannels, FMOD_INITFLAGS, void*)
{
    if (m_open)
        return FMOD_ERR_INITIALIZED;
    FMOD_RESULT result = SoundEngine::Open(maxChannels);
    // Stays false when another System already holds the engine, so closing this object does not
    // shut down the engine the other one opened.
    m_open = result == FMOD_OK;
    return result;
}

FMOD_RESULT System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (!m_open)
        return FMOD_ERR_UNINITIALIZED;
    return SoundEngine::Current()->Set3DSettings(dopplerScale, distanceFactor, rolloffScale);
}

FMOD_RESULT System::createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    if (!m_open)
        return FMOD_ERR_UNINITIALIZED;
    // The mode bit picks the kind: 0x90 (3D and stream) masked with 0x80 is non-zero and makes a
    // stream, while 0x10 alone makes a sample.
    return SoundEngine::Current()->CreateSound(nameOrData, mode, exinfo, (mode & FMOD_CREATESTREAM) != 0, sound);
}

FMOD_RESULT System::createStream(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    if (!m_open)
        return FMOD_ERR_UNINITIALIZED;
    return SoundEngine::Current()->CreateSound(nameOrData, mode, exinfo, true, sound);
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelIndex, Sound* sound, bool paused, Channel** channel)
{
    if (!m_open)
        return FMOD_ERR_UNINITIALIZED;
    if (channelIndex != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    return SoundEngine::Current()->Play(sound, paused, channel);
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR*,
                                            const FMOD_VECTOR*, const FMOD_VECTOR*)
{
    if (!m_open)
        return FMOD_ERR_UNINITIALIZED;
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    return SoundEngine::Current()->SetListener(position);
}

FMOD_RESULT System::update()
{
    if (!m_open)
        return FMOD_ERR_UNINITIALIZED;
    return SoundEngine::Current()->Update();
}

FMOD_RESULT System::close()
{
    if (m_open)
        SoundEngine::Close();
    m_open = false;
    return FMOD_OK;
}

FMOD_RESULT System::release()
{
    close();
    // The object must have come from System_Create's new, and the caller's pointer is dead from
    // here on.
    delete this;
    return FMOD_OK;
}

}
