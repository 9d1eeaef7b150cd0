/*
 * Synthesises sounds sample by sample as float buffers and packs them as wave data. Each generator
 * starts from a silent buffer of fixed length, advances its oscillator phases by frequency /
 * kSampleRate and writes the mix. Raw levels are not tied to a common loudness, so WaveFile scales
 * them before they become 16-bit values. Constant seeds give each sound its own noise sequence.
 */
#include "tools/assetgen/SoundMaker.h"

#include <algorithm>
#include <cmath>
#include "tools/assetgen/Files.h"
#include "tools/assetgen/Random.h"

namespace
{
const float kTau = 6.2831853f;
const u32 kBoomSeed = 11, kFireworkSeed = 12, kTuneSeed = 13;

std::vector<float> Silence(float seconds)
{
    return std::vector<float>(size_t(seconds * SoundMaker::kSampleRate), 0.0f);
}

// Phase counts cycles, not radians; with duty 0.25 the wave is 1 for the first quarter of each
// cycle and -1 for the rest.
float Square(float phase, float duty)
{
    return phase - std::floor(phase) < duty ? 1.0f : -1.0f;
}

float Triangle(float phase)
{
    float f = phase - std::floor(phase);
    return 4 * std::fabs(f - 0.5f) - 1;
}

float NoteHz(int midi)
{
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}
}

std::vector<float> SoundMaker::Boom()
{
    std::vector<float> out = Silence(0.35f);
    Random random(kBoomSeed);
    float phase = 0, noise = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / kSampleRate;
        // The frequency changes with t, so the phase is summed step by step; multiplying the
        // current frequency by t would glide at the wrong rate.
        phase += (80 - 40 * t / 0.35f) / kSampleRate;
        noise += (random.Uniform(-1, 1) - noise) * 0.12f;   // one-pole low pass: a dull rumble
        float attack = std::min(1.0f, t / 0.004f);
        out[i] = attack * (std::sin(kTau * phase) * std::exp(-t * 9) + noise * 2.5f * std::exp(-t * 14));
    }
    return out;
}

std::vector<float> SoundMaker::Firework()
{
    std::vector<float> out = Silence(1.2f);
    Random random(kFireworkSeed);
    float phase = 0, noise = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / kSampleRate;
        float sample = 0;
        if (t < 0.45f)
        {
            phase += (900 + 1300 * t / 0.45f) / kSampleRate;
            sample += 0.35f * std::sin(kTau * phase) * std::min(1.0f, t / 0.05f) * (1 - t / 0.5f);
        }
        // Runs from the first sample, so the filter is already settled when the crack begins at
        // 0.47 s.
        noise += (random.Uniform(-1, 1) - noise) * 0.5f;
        if (t >= 0.47f)
            sample += noise * 1.4f * std::exp(-(t - 0.47f) * 28);
        // Crackle: rare single-sample clicks that thin out towards the end.
        if (t > 0.6f && random.Below(1000) < int(12 * (1.2f - t) / 0.6f))
            sample += random.Uniform(-0.8f, 0.8f);
        out[i] = sample;
    }
    return out;
}

std::vector<float> SoundMaker::SchoolyardTune()
{
    const float kBeat = 0.5f;
    // Two seconds a bar; the last bar's chord leads back to the first, so the loop closes.
    const int chords[10][3] = { { 60, 64, 67 }, { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 }, { 60, 64, 67 },
                                { 57, 60, 64 }, { 50, 53, 57 }, { 55, 59, 62 }, { 53, 57, 60 }, { 55, 59, 62 } };
    std::vector<float> out = Silence(20.0f);
    Random random(kTuneSeed);
    float melodyPhase = 0, bassPhase = 0;
    int melodyNote = 72, currentEighth = -1;
    for (size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / kSampleRate;
        int bar = std::min(9, int(t / (4 * kBeat)));
        float eighth = t / (kBeat / 2);
        float inEighth = eighth - std::floor(eighth);
        if (int(eighth) != currentEighth)
        {
            currentEighth = int(eighth);
            // Picks a note of the bar's chord one or two octaves up, so 60 gives 72 or 84.
            melodyNote = chords[bar][random.Below(3)] + 12 + 12 * random.Below(2);
        }
        float beat = t / kBeat;
        melodyPhase += NoteHz(melodyNote) / kSampleRate;
        // Even beats play the chord's root and odd beats its fifth, two octaves down.
        bassPhase += NoteHz(chords[bar][int(beat) % 2 ? 2 : 0] - 24) / kSampleRate;
        float melody = Square(melodyPhase, 0.25f) * 0.22f * std::exp(-inEighth * 3);
        float bass = Triangle(bassPhase) * 0.45f;
        // The hat draws from the melody's generator, so changing it also changes the notes picked
        // later.
        float hat = (int(eighth) % 2 ? random.Uniform(-1, 1) * 0.12f * std::exp(-inEighth * 40) : 0.0f);
        out[i] = melody + bass + hat;
    }
    return out;
}

std::vector<u8> SoundMaker::WaveFile(std::vector<float> samples, float peak)
{
    // A tiny floor keeps silent input from dividing by zero.
    float loudest = 1e-6f;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    const u32 dataBytes = u32(samples.size() * 2);
    std::vector<u8> file = { 'R', 'I', 'F', 'F' };
    // The RIFF size leaves out the first 8 bytes of the 44-byte header: 44 - 8 = 36.
    PutU32(file, 36 + dataBytes);
    file.insert(file.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    PutU32(file, 16);
    PutU16(file, 1);   // PCM
    PutU16(file, 1);   // mono: 3-D sources are positioned only when mono
    PutU32(file, kSampleRate);
    PutU32(file, kSampleRate * 2);
    PutU16(file, 2);
    PutU16(file, 16);
    file.insert(file.end(), { 'd', 'a', 't', 'a' });
    PutU32(file, dataBytes);
    // peak must not exceed 1, or the values would not fit 16 bits. The casts through s16 and u16
    // keep a negative sample's bit pattern: -1 becomes 0xFFFF.
    for (float s : samples)
        PutU16(file, u32(u16(s16(std::lround(s / loudest * peak * 32767)))));
    return file;
}
