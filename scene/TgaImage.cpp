#include "scene/TgaImage.h"

#include <cstdio>

#include "win32/WinPath.h"

namespace {

const u8 kRunLengthGreyscale = 11;
const u8 kGreyDepth = 8;
const u8 kRunBit = 0x80;
const u8 kCountMask = 0x7F;

u16 ReadU16(const u8* bytes)
{
    return u16(bytes[0] | (bytes[1] << 8));
}

// Up to limit bytes from the file's current position.
std::vector<u8> ReadAtMost(FILE* file, size_t limit)
{
    std::vector<u8> bytes(limit);
    bytes.resize(fread(bytes.data(), 1, limit, file));
    return bytes;
}

// The most bytes that packets for count pixels can take: a packet of one pixel each, head and value.
size_t LargestPacketData(size_t count)
{
    return 2 * count;
}

}

bool TgaImage::Load(const std::string& fileName)
{
    m_log.SetFunction("Load");
    m_pixels.clear();

    FILE* file = OpenGameFile(fileName.c_str(), "rb");
    if (!file)
        return false;
    // The header bounds everything after it, so a long or hostile file is never read beyond what it can hold.
    const std::vector<u8> header = ReadAtMost(file, kHeaderSize);
    bool accepted = header.size() == kHeaderSize;
    if (accepted) {
        ReadHeader(header.data());
        accepted = IsAccepted();
    }
    if (accepted) {
        const size_t pixelCount = size_t(m_width) * size_t(m_height);
        const std::vector<u8> data = ReadAtMost(file, m_idLength + LargestPacketData(pixelCount));
        m_pixels.assign(pixelCount, 0);
        if (data.size() > m_idLength)
            Decode(data.data() + m_idLength, data.size() - m_idLength);
    }
    fclose(file);
    return accepted;
}

void TgaImage::ReadHeader(const u8* header)
{
    m_idLength = header[0];
    m_colourMapType = header[1];
    m_imageType = header[2];
    m_colourMapFirst = ReadU16(header + 3);
    m_colourMapLength = ReadU16(header + 5);
    m_colourMapEntrySize = header[7];
    m_xOrigin = s16(ReadU16(header + 8));
    m_yOrigin = s16(ReadU16(header + 10));
    m_width = s16(ReadU16(header + 12));
    m_height = s16(ReadU16(header + 14));
    m_pixelDepth = header[16];
    m_descriptor = header[17];
}

// A square-or-taller greyscale RLE image with no colour map, stored bottom row first, no wider than the terrain's
// indices allow; the terrain uses only its first width rows.
bool TgaImage::IsAccepted() const
{
    return m_colourMapType == 0 && m_imageType == kRunLengthGreyscale && m_colourMapFirst == 0 &&
           m_colourMapLength == 0 && m_colourMapEntrySize == 0 && m_width >= 1 && m_width <= kMaxWidth &&
           m_height >= m_width && m_pixelDepth == kGreyDepth && m_descriptor == 0;
}

// Packets until every pixel is filled or the data runs out; a packet never writes past the last pixel.
void TgaImage::Decode(const u8* data, size_t size)
{
    size_t in = 0;
    size_t out = 0;
    const size_t total = m_pixels.size();
    while (out < total && in < size) {
        const u8 head = data[in++];
        size_t count = size_t(head & kCountMask) + 1;
        if (count > total - out)
            count = total - out;
        if (head & kRunBit) {
            if (in >= size)
                break;
            const u8 value = data[in++];
            for (size_t i = 0; i < count; ++i)
                m_pixels[out++] = value;
        } else {
            for (size_t i = 0; i < count && in < size; ++i)
                m_pixels[out++] = data[in++];
        }
    }
}
