/*
 * Forwards test settings to SoundEngine's static values, which are read when a device or network
 * feed is next opened, and renders from the current engine if there is one.
 */
#include "fmod/FmodTesting.h"

#include "fmod/SoundEngine.h"

namespace FmodTesting {

void UseLoopbackDevice(int frequency)
{
    SoundEngine::SetLoopbackFrequency(frequency);
}

bool RenderLoopback(float* out, int frames)
{
    SoundEngine* engine = SoundEngine::Current();
    return engine && engine->RenderLoopback(out, frames);
}

void SetStreamTimeouts(int connectMilliseconds, int stallSeconds)
{
    SoundEngine::SetStreamTimeouts(connectMilliseconds, stallSeconds);
}

}
