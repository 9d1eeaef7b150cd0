/*
 * Reads sound files through libsndfile, either by path or from a byte vector presented as a file.
 * For memory, the static callbacks receive the decoder itself as user data and keep the read
 * position in m_position. Both ways of opening end in Accept, and a refused decoder closes its
 * file when its unique_ptr drops it.
 */
#include "fmod/SndfileDecoder.h"

#include <algorithm>

SndfileDecoder::~SndfileDecoder()
{
    if (m_file)
        sf_close(m_file);
}

std::unique_ptr<SndfileDecoder> SndfileDecoder::OpenFile(const std::string& path)
{
    std::unique_ptr<SndfileDecoder> decoder(new SndfileDecoder);
    decoder->m_file = sf_open(path.c_str(), SFM_READ, &decoder->m_info);
    return decoder->Accept() ? std::move(decoder) : nullptr;
}

std::unique_ptr<SndfileDecoder> SndfileDecoder::OpenMemory(const std::vector<unsigned char>& bytes)
{
    static SF_VIRTUAL_IO io = { Length, Seek, ReadBytes, nullptr, Tell };
    std::unique_ptr<SndfileDecoder> decoder(new SndfileDecoder);
    // Must be set before sf_open_virtual, which already calls the callbacks to read the header.
    // The pointer passed as user data stays valid because moving the unique_ptr does not move the
    // decoder.
    decoder->m_bytes = &bytes;
    decoder->m_file = sf_open_virtual(&io, SFM_READ, &decoder->m_info, decoder.get());
    return decoder->Accept() ? std::move(decoder) : nullptr;
}

// OpenAL plays mono and stereo only; anything wider is refused rather than played wrongly.
bool SndfileDecoder::Accept()
{
    return m_file && m_info.channels >= 1 && m_info.channels <= 2 && m_info.samplerate > 0;
}

int SndfileDecoder::Read(short* out, int frames)
{
    // Counts frames, not single samples, so out needs room for frames times the channel count.
    sf_count_t read = sf_readf_short(m_file, out, frames);
    return read > 0 ? int(read) : 0;
}

sf_count_t SndfileDecoder::Length(void* self)
{
    return sf_count_t(static_cast<SndfileDecoder*>(self)->m_bytes->size());
}

sf_count_t SndfileDecoder::Seek(sf_count_t offset, int whence, void* self)
{
    SndfileDecoder* decoder = static_cast<SndfileDecoder*>(self);
    sf_count_t size = sf_count_t(decoder->m_bytes->size());
    // In 1000 bytes, SEEK_END with offset -128 lands on 872; offset 1 from the end is refused and
    // leaves the position as it was.
    sf_count_t base = whence == SEEK_CUR ? decoder->m_position : whence == SEEK_END ? size : 0;
    sf_count_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    decoder->m_position = target;
    return target;
}

sf_count_t SndfileDecoder::ReadBytes(void* out, sf_count_t count, void* self)
{
    SndfileDecoder* decoder = static_cast<SndfileDecoder*>(self);
    sf_count_t left = sf_count_t(decoder->m_bytes->size()) - decoder->m_position;
    // Near the end the read is cut short: at position 872 of 1000, a request for 512 bytes copies
    // 128, and the next one returns 0.
    if (count > left)
        count = left;
    if (count <= 0)
        return 0;
    std::copy_n(decoder->m_bytes->data() + decoder->m_position, count, static_cast<unsigned char*>(out));
    decoder->m_position += count;
    return count;
}

sf_count_t SndfileDecoder::Tell(void* self)
{
    return static_cast<SndfileDecoder*>(self)->m_position;
}
