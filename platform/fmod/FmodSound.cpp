/*
 * Validates and stores a sound's distance range, and passes its release to the current engine.
 */
#include "fmod/FmodSound.h"

#include "fmod/SoundEngine.h"

namespace FMOD {

FMOD_RESULT Sound::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    // The negated comparisons refuse NaN as well; equal distances pass.
    if (!(minDistance > 0.0f) || !(maxDistance >= minDistance))
        return FMOD_ERR_INVALID_PARAM;
    m_minDistance = minDistance;
    m_maxDistance = maxDistance;
    return FMOD_OK;
}

FMOD_RESULT Sound::release()
{
    SoundEngine* engine = SoundEngine::Current();
    return engine ? engine->ReleaseSound(this) : FMOD_ERR_UNINITIALIZED;
}

}
