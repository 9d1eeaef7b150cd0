#pragma once
// The terrain's height map: an 8-bit greyscale, run-length-encoded TGA file (image type 11), one grey value per
// pixel in the order the file stores them.

#include <string>
#include <vector>

#include "core/ErrorLog.h"
#include "core/Types.h"

class TgaImage
{
public:
    // The 16-bit index buffer of the terrain holds at most 65,536 vertices, (255 + 1)^2.
    static constexpr s32 kMaxWidth = 255;

    TgaImage() : m_log("tga") {}

    // Reads fileName (backslashes allowed); false, with no pixels kept, when it cannot be opened or its header is
    // not an accepted height map (see IsAccepted). A file that ends early still loads: the missing pixels stay 0.
    bool Load(const std::string& fileName);

    // True after a successful Load.
    bool HasData() const { return !m_pixels.empty(); }

    // The pixels, width × height grey values in file order; empty before a successful Load.
    const std::vector<u8>& Pixels() const { return m_pixels; }

    s32 Width() const { return m_width; }
    s32 Height() const { return m_height; }

private:
    static constexpr size_t kHeaderSize = 18;

    void ReadHeader(const u8* header);
    bool IsAccepted() const;
    void Decode(const u8* data, size_t size);

    std::vector<u8> m_pixels;

    // The header fields as read.
    u8 m_idLength = 0;
    u8 m_colourMapType = 0;
    u8 m_imageType = 0;
    u16 m_colourMapFirst = 0;
    u16 m_colourMapLength = 0;
    u8 m_colourMapEntrySize = 0;
    s16 m_xOrigin = 0;
    s16 m_yOrigin = 0;
    s16 m_width = 0;
    s16 m_height = 0;
    u8 m_pixelDepth = 0;
    u8 m_descriptor = 0;

    ErrorLog m_log;
};
