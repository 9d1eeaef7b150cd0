/*
 * Decodes MP3 by passing encoded bytes from a ByteSource to libmpg123 and reading 16-bit samples
 * back. Open sets up the handle, ProbeFormat or Read finds out the format, and Read calls Feed
 * whenever libmpg123 asks for more input. m_channels stays 0 until the format is known, and
 * m_sourceEnded separates a source that is finished from one that has nothing yet.
 */
#include "fmod/Mpg123Decoder.h"

#include <mutex>

namespace {

const long kRates[] = { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
const int kFeedChunk = 4096;

void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

}

Mpg123Decoder::~Mpg123Decoder()
{
    if (m_handle)
        mpg123_delete(m_handle);
}

std::unique_ptr<Mpg123Decoder> Mpg123Decoder::Open(std::unique_ptr<ByteSource> source)
{
    InitLibrary();
    std::unique_ptr<Mpg123Decoder> decoder(new Mpg123Decoder);
    decoder->m_handle = mpg123_new(nullptr, nullptr);
    if (!decoder->m_handle)
        return nullptr;
    // A radio stream may start mid-frame or carry junk: decode quietly and resync instead of giving up.
    mpg123_param(decoder->m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_param(decoder->m_handle, MPG123_RESYNC_LIMIT, -1, 0.0);
    // Clears libmpg123's default output formats, so that only 16-bit samples at the listed rates
    // are left.
    mpg123_format_none(decoder->m_handle);
    for (long rate : kRates)
        mpg123_format(decoder->m_handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(decoder->m_handle) != MPG123_OK)
        return nullptr;
    decoder->m_source = std::move(source);
    return decoder;
}

// Hands the decoder the bytes its source has now; false when there are none.
bool Mpg123Decoder::Feed()
{
    unsigned char chunk[kFeedChunk];
    int got = m_source->Pull(chunk, kFeedChunk);
    if (got == ByteSource::kEnd)
        m_sourceEnded = true;
    if (got <= 0)
        return false;
    return mpg123_feed(m_handle, chunk, size_t(got)) == MPG123_OK;
}

int Mpg123Decoder::Read(short* out, int frames)
{
    for (;;) {
        // Recomputed on each pass, since the format may just have become known: 2 bytes for mono,
        // 4 for stereo. The caller's out must hold frames times the channel count.
        const int frameBytes = int(sizeof(short)) * (m_channels ? m_channels : 1);
        size_t done = 0;
        int result = mpg123_read(m_handle, reinterpret_cast<unsigned char*>(out), size_t(frames) * frameBytes, &done);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(m_handle, &rate, &channels, &encoding);
            // One stream plays through one OpenAL queue, whose buffers must share a format.
            if (m_channels && (channels != m_channels || rate != m_rate))
                return 0;
            m_channels = channels;
            m_rate = int(rate);
            continue;
        }
        if (done > 0)
            return int(done / frameBytes);
        if (result == MPG123_NEED_MORE) {
            if (Feed())
                continue;
            // Running dry ends the sound only when the source has ended; otherwise the caller is
            // to try again later.
            return m_sourceEnded ? 0 : kStarved;
        }
        if (result != MPG123_OK)
            return 0;
    }
}

// Suits sources that have their bytes at hand: one with nothing to give yet makes it fail at once
// instead of waiting.
bool Mpg123Decoder::ProbeFormat()
{
    while (!m_channels) {
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(m_handle, &rate, &channels, &encoding) == MPG123_OK) {
            m_channels = channels;
            m_rate = int(rate);
            break;
        }
        if (!Feed())
            return false;
    }
    return true;
}
