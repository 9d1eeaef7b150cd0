#pragma once
// MP3 through libmpg123 in feed mode: the decoder pulls encoded bytes from its source as it needs them, so a
// network stream and a file decode the same way. Output is always 16-bit, mono or stereo.

#include "fmod/ByteSource.h"
#include "fmod/PcmDecoder.h"

#include <mpg123.h>

#include <memory>

class Mpg123Decoder : public PcmDecoder
{
public:
    ~Mpg123Decoder() override;

    // Makes a decoder over source; null when libmpg123 cannot be set up.
    static std::unique_ptr<Mpg123Decoder> Open(std::unique_ptr<ByteSource> source);

    int Read(short* out, int frames) override;
    int Channels() const override { return m_channels; }
    int Rate() const override { return m_rate; }

    // Decodes until the format is known; false when the source ends or starves first.
    bool ProbeFormat();

private:
    Mpg123Decoder() = default;
    bool Feed();

    mpg123_handle* m_handle = nullptr;
    std::unique_ptr<ByteSource> m_source;
    bool m_sourceEnded = false;
    int m_channels = 0;
    int m_rate = 0;
};
