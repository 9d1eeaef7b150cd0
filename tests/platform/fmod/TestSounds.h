#pragma once
// Sound fixtures for the sound tests: sine tones written by libsndfile (WAV, and MP3 through its LAME
// encoder), a sound system on OpenAL Soft's loopback device and the loudness of what it mixed.

#include "fmod/Fmod.h"
#include "fmod/FmodTesting.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

const int kWavFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
const int kMp3Format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
const int kLoopbackRate = 48000;

// Writes a 440 Hz tone at half scale, an MP3 at a constant bit rate (so a server can send it at the speed it
// plays); false when libsndfile cannot write the format.
inline bool WriteTone(const std::string& path, int format, int channels, double seconds, int rate = 44100)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    if (format == kMp3Format) {
        int constant = SF_BITRATE_MODE_CONSTANT;
        sf_command(file, SFC_SET_BITRATE_MODE, &constant, sizeof constant);
    }
    const sf_count_t frames = sf_count_t(seconds * rate);
    std::vector<float> samples(size_t(frames) * channels);
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * channels + c] = 0.5f * float(std::sin(2.0 * M_PI * 440.0 * double(i) / rate));
    bool written = sf_error(file) == SF_ERR_NO_ERROR && sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes a second of a constant-rate MPEG-1 Layer III stream, read from its first frame header; 0 when
// there is none.
inline double Mp3BytesPerSecond(const std::string& bytes)
{
    static const int kKilobits[16] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
    for (size_t at = 0; at + 2 < bytes.size(); ++at) {
        const unsigned char sync = bytes[at], version = bytes[at + 1], rate = bytes[at + 2];
        // Eleven sync bits, MPEG-1, Layer III, with or without a checksum.
        if (sync == 0xFF && (version & 0xFE) == 0xFA && kKilobits[rate >> 4])
            return kKilobits[rate >> 4] * 1000.0 / 8.0;
    }
    return 0.0;
}

// Root-mean-square of one channel (0 left, 1 right) of interleaved stereo frames.
inline double Rms(const std::vector<float>& stereo, int channel)
{
    double sum = 0.0;
    size_t count = stereo.size() / 2;
    for (size_t i = 0; i < count; ++i)
        sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

// A temporary folder removed with the fixture.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vnh-sound-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The absolute path of name inside the folder.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// An initialised system mixing into the loopback device; Render advances its time.
class LoopbackSystem
{
public:
    LoopbackSystem()
    {
        FmodTesting::UseLoopbackDevice(kLoopbackRate);
        FMOD::System_Create(&m_system);
        m_result = m_system->init(100, FMOD_INIT_NORMAL, nullptr);
        if (m_result == FMOD_OK)
            m_result = m_system->set3DSettings(1.0f, 1.0f, 1.0f);
    }
    ~LoopbackSystem()
    {
        m_system->release();
        FmodTesting::UseLoopbackDevice(0);
    }

    FMOD::System* operator->() const { return m_system; }
    FMOD_RESULT InitResult() const { return m_result; }

    // Mixes seconds of sound and returns it as interleaved stereo frames.
    std::vector<float> Render(double seconds) const
    {
        std::vector<float> out(size_t(seconds * kLoopbackRate) * 2);
        FmodTesting::RenderLoopback(out.data(), int(out.size() / 2));
        return out;
    }

private:
    FMOD::System* m_system = nullptr;
    FMOD_RESULT m_result = FMOD_ERR_UNINITIALIZED;
};
