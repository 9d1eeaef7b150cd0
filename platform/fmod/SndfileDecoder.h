#pragma once
// WAV and the other formats libsndfile reads (MP3 too, in the libsndfile we build with), from a file or from
// bytes in memory that the decoder keeps a pointer to.

#include "fmod/PcmDecoder.h"

#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

class SndfileDecoder : public PcmDecoder
{
public:
    ~SndfileDecoder() override;

    // Opens a file; null when libsndfile cannot read it or it has more than two channels.
    static std::unique_ptr<SndfileDecoder> OpenFile(const std::string& path);

    // Opens bytes that must outlive the decoder; null as for OpenFile.
    static std::unique_ptr<SndfileDecoder> OpenMemory(const std::vector<unsigned char>& bytes);

    int Read(short* out, int frames) override;
    int Channels() const override { return m_info.channels; }
    int Rate() const override { return m_info.samplerate; }

private:
    SndfileDecoder() = default;
    bool Accept();

    static sf_count_t Length(void* self);
    static sf_count_t Seek(sf_count_t offset, int whence, void* self);
    static sf_count_t ReadBytes(void* out, sf_count_t count, void* self);
    static sf_count_t Tell(void* self);

    SNDFILE* m_file = nullptr;
    SF_INFO m_info = {};
    const std::vector<unsigned char>* m_bytes = nullptr;
    sf_count_t m_position = 0;
};
