#pragma once
// Sound through the device a desktop uses, with OpenAL Soft told by its own settings file to write what it
// plays into a WAV file instead of a sound card; and that file read back.

#include "core/Types.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

const int kWaveRate = 44100;

// OpenAL Soft's settings for writing 16-bit stereo at kWaveRate into wavePath.
inline std::string WaveWriterSettings(const std::string& wavePath)
{
    return "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = " +
           std::to_string(kWaveRate) + "\n[wave]\nfile = " + wavePath + "\n";
}

// A RIFF WAVE file of 16-bit PCM as the wave writer leaves it when its device is closed: every length filled.
class WaveOutput
{
public:
    explicit WaveOutput(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        m_valid = Parse();
    }

    // True when the header is whole: RIFF length and data length agree with the file, and the format is PCM
    // (plain or extensible) 16-bit.
    bool IsValid() const { return m_valid; }
    u32 Channels() const { return m_channels; }
    u32 Rate() const { return m_rate; }
    double Seconds() const { return m_valid ? double(FrameCount()) / m_rate : 0.0; }

    // Root-mean-square over every channel of the frames from seconds from to seconds to, in full scale.
    double Rms(double from, double to) const
    {
        double sum = 0.0;
        size_t count = 0;
        for (size_t frame = FrameAt(from); frame < FrameAt(to); ++frame)
            for (u32 c = 0; c < m_channels; ++c, ++count) {
                const double value = Sample(frame, c) / 32768.0;
                sum += value * value;
            }
        return count ? std::sqrt(sum / double(count)) : 0.0;
    }

    // The largest magnitude over the same frames, in full scale.
    double Peak(double from, double to) const
    {
        double peak = 0.0;
        for (size_t frame = FrameAt(from); frame < FrameAt(to); ++frame)
            for (u32 c = 0; c < m_channels; ++c)
                peak = std::max(peak, std::abs(Sample(frame, c)) / 32768.0);
        return peak;
    }

    // The time of the first frame from seconds from on that is louder than threshold, or the end of the file.
    double FirstSound(double from, double threshold) const
    {
        size_t frame = FrameAt(from);
        while (frame < FrameCount() && !IsLouder(frame, threshold))
            ++frame;
        return double(frame) / m_rate;
    }

    // The time just after the last frame that is louder than threshold, or 0.
    double LastSound(double threshold) const
    {
        size_t end = FrameCount();
        while (end > 0 && !IsLouder(end - 1, threshold))
            --end;
        return double(end) / m_rate;
    }

    // The lengths in seconds, in order, of the runs of frames from seconds from to seconds to that are none of
    // them louder than threshold and last at least shortest seconds: the gaps in the sound.
    std::vector<double> Gaps(double from, double to, double threshold, double shortest) const
    {
        std::vector<double> gaps;
        size_t run = 0;
        for (size_t frame = FrameAt(from); frame <= FrameAt(to); ++frame) {
            if (frame < FrameAt(to) && !IsLouder(frame, threshold)) {
                ++run;
                continue;
            }
            if (double(run) / m_rate >= shortest)
                gaps.push_back(double(run) / m_rate);
            run = 0;
        }
        return gaps;
    }

private:
    static const u16 kPcm = 1;
    static const u16 kExtensible = 0xFFFE;
    static const size_t kRiffHeader = 12;
    static const size_t kChunkHeader = 8;

    u32 Le(size_t at, int bytes) const
    {
        u32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | u8(m_bytes[at + size_t(i)]);
        return value;
    }

    bool Parse()
    {
        if (m_bytes.size() < kRiffHeader || m_bytes.compare(0, 4, "RIFF") || m_bytes.compare(8, 4, "WAVE") ||
            Le(4, 4) + kChunkHeader != m_bytes.size())
            return false;
        for (size_t at = kRiffHeader; at + kChunkHeader <= m_bytes.size();) {
            const std::string id = m_bytes.substr(at, 4);
            const u32 length = Le(at + 4, 4);
            const size_t body = at + kChunkHeader;
            if (body + length > m_bytes.size())
                return false;
            if (id == "fmt " && length >= 16) {
                const u32 tag = Le(body, 2);
                if ((tag != kPcm && tag != kExtensible) || Le(body + 14, 2) != 16)
                    return false;
                m_channels = Le(body + 2, 2);
                m_rate = Le(body + 4, 4);
            } else if (id == "data") {
                m_data = body;
                m_dataLength = length;
                return m_channels > 0 && m_rate > 0;
            }
            at = body + length + (length & 1);
        }
        return false;
    }

    size_t FrameCount() const { return m_dataLength / (2 * m_channels); }
    size_t FrameAt(double seconds) const
    {
        return std::min(FrameCount(), size_t(std::max(0.0, seconds) * m_rate));
    }
    double Sample(size_t frame, u32 channel) const
    {
        return double(s16(Le(m_data + 2 * (frame * m_channels + channel), 2)));
    }
    bool IsLouder(size_t frame, double threshold) const
    {
        for (u32 c = 0; c < m_channels; ++c)
            if (std::abs(Sample(frame, c)) / 32768.0 > threshold)
                return true;
        return false;
    }

    std::string m_bytes;
    bool m_valid = false;
    u32 m_channels = 0;
    u32 m_rate = 0;
    size_t m_data = 0;
    u32 m_dataLength = 0;
};
