#pragma once
// Synthesised sounds: the two effects and the demo music loop, as mono 16-bit 22 050 Hz WAV files.

#include <vector>
#include "core/Types.h"

class SoundMaker
{
public:
    static const int kSampleRate = 22050;

    // 0.35 s: a low thump gliding from 80 to 40 Hz under a burst of dull noise.
    static std::vector<float> Boom();
    // 1.2 s: a rising whistle, a crack, then sparse crackle.
    static std::vector<float> Firework();
    // A 20 s chiptune loop: square-wave tune, triangle bass, noise hi-hat.
    static std::vector<float> SchoolyardTune();

    // The samples scaled so the loudest reaches peak, as a RIFF WAVE PCM file.
    static std::vector<u8> WaveFile(std::vector<float> samples, float peak);
};
