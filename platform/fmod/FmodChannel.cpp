/*
 * Forwards channel calls to whichever SoundEngine is current, passing this as the handle for the
 * engine to resolve. The engine is looked up afresh on each call, so no pointer to a closed one is
 * kept. Nothing here reads a member through this, and new methods must keep to that, because the
 * pointer is a handle value.
 */
#include "fmod/FmodChannel.h"

#include "fmod/SoundEngine.h"

// A handle outlives the system that gave it: with no system open every call fails as on a stale handle.

namespace FMOD {

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
    SoundEngine* engine = SoundEngine::Current();
    return engine ? engine->Set3DAttributes(this, position, velocity) : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    SoundEngine* engine = SoundEngine::Current();
    return engine ? engine->SetPaused(this, paused) : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    SoundEngine* engine = SoundEngine::Current();
    return engine ? engine->GetPaused(this, paused) : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    SoundEngine* engine = SoundEngine::Current();
    return engine ? engine->SetVolume(this, volume) : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT Channel::stop()
{
    SoundEngine* engine = SoundEngine::Current();
    return engine ? engine->Stop(this) : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode)
{
    SoundEngine* engine = SoundEngine::Current();
    return engine ? engine->GetMode(this, mode) : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT Channel::isPlaying(bool* isPlaying)
{
    SoundEngine* engine = SoundEngine::Current();
    if (!engine) {
        // The answer is written even on this error path, so a caller that ignores the result still
        // reads false.
        if (isPlaying)
            *isPlaying = false;
        return FMOD_ERR_INVALID_HANDLE;
    }
    return engine->IsPlaying(this, isPlaying);
}

}
