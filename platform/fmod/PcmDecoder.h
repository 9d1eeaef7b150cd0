#pragma once
// A source of interleaved 16-bit samples: a whole file, bytes in memory or a network stream.

class PcmDecoder
{
public:
    // What Read returns while a network stream waits for its next bytes.
    static const int kStarved = -1;

    virtual ~PcmDecoder() = default;

    // Decodes up to frames frames into out; the count, 0 at the end of the sound, kStarved when none is there yet.
    virtual int Read(short* out, int frames) = 0;

    // Channels per frame, 1 or 2; 0 while a stream's format is not known yet.
    virtual int Channels() const = 0;

    // Frames per second; 0 while a stream's format is not known yet.
    virtual int Rate() const = 0;
};
