/*
 * Parses a DDS file held in memory into mip levels, and separately expands DXT blocks into plain
 * pixels. ReadDDS checks the header, picks the format with FormatOf, then walks the levels in file
 * order, sizing each with LevelBytes and copying it. 32-bit levels go through ToArgb on the way,
 * while block levels stay compressed until a caller passes them to DecodeDXT. That function
 * decodes the colours of a block first and then lets the alpha decoders replace the top byte.
 */
#include "d3dx9/DDSReader.h"

#include <algorithm>
#include <cstring>

#include "d3d9/Direct3DTexture9.h"

namespace {

const size_t kHeaderSize = 128;          // the magic word and the 124-byte header
const UINT kMaxSide = 16384;             // larger sides are refused before any size is computed from them
const DWORD kFlagMipMapCount = 0x20000;
const DWORD kPixelAlpha = 0x1;
const DWORD kPixelFourCC = 0x4;
const DWORD kPixelRGB = 0x40;
const UINT kBlockSide = 4;

DWORD ReadDword(const BYTE* p)
{
    // Assembling the bytes one by one gives the little-endian value at any alignment and on any
    // host.
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// Offsets into the file of the header fields we read.
enum : size_t {
    kHeight = 12, kWidth = 16, kFlags = 8, kMipCount = 28,
    kPixelFlags = 80, kFourCC = 84, kBitCount = 88, kRedMask = 92, kGreenMask = 96, kBlueMask = 100, kAlphaMask = 104,
};

// One 8-bit channel picked out of a 32-bit pixel by its mask; a channel without a mask reads as missing.
struct Channel {
    DWORD mask;
    int shift;

    explicit Channel(DWORD m) : mask(m), shift(0)
    {
        // Testing m itself ends the loop for a zero mask, which has no set bit to stop at.
        while (m && !(m & 1)) {
            m >>= 1;
            ++shift;
        }
    }
    // Only eight adjacent bits pass: 0x00FF0000 shifts by 16 to 0xFF, while 0xF800 shifts by 11 to
    // 0x1F and is refused.
    bool Valid() const { return mask == 0 || (mask >> shift) == 0xFF; }
    DWORD Of(DWORD pixel) const { return (pixel & mask) >> shift; }
};

UINT BlockBytes(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 ? 8 : 16;
}

size_t LevelBytes(D3DFORMAT format, UINT width, UINT height)
{
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)
        return size_t(width) * height * 4;
    // Partial blocks are stored whole: a width of 5 gives (5 + 3) / 4 = 2 blocks, and a 1 x 1 DXT1
    // level still takes 8 bytes.
    size_t blocksWide = (width + kBlockSide - 1) / kBlockSide;
    size_t blocksHigh = (height + kBlockSide - 1) / kBlockSide;
    return blocksWide * blocksHigh * BlockBytes(format);
}

// Rewrites the file's 32-bit pixels, whatever their channel order, as 0xAARRGGBB words.
bool ToArgb(const BYTE* header, std::vector<BYTE>& bytes)
{
    Channel red(ReadDword(header + kRedMask)), green(ReadDword(header + kGreenMask));
    Channel blue(ReadDword(header + kBlueMask)), alpha(ReadDword(header + kAlphaMask));
    bool hasAlpha = (ReadDword(header + kPixelFlags) & kPixelAlpha) && alpha.mask;
    if (!red.Valid() || !green.Valid() || !blue.Valid() || !alpha.Valid() || !red.mask || !green.mask || !blue.mask)
        return false;
    // Works in place, each pixel being read before it is overwritten. With a red mask of 0xFF and
    // a blue mask of 0xFF0000, the pixel 0xFF332211 becomes 0xFF112233.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        DWORD pixel = ReadDword(&bytes[i]);
        DWORD a = hasAlpha ? alpha.Of(pixel) : 0xFF;
        D3DCOLOR argb = D3DCOLOR_ARGB(a, red.Of(pixel), green.Of(pixel), blue.Of(pixel));
        std::memcpy(&bytes[i], &argb, 4);
    }
    return true;
}

D3DFORMAT FormatOf(const BYTE* header)
{
    DWORD flags = ReadDword(header + kPixelFlags);
    // The four-character code takes precedence: when its flag is set, the RGB flag and the masks
    // are not looked at.
    if (flags & kPixelFourCC) {
        DWORD fourCC = ReadDword(header + kFourCC);
        if (fourCC == DWORD(D3DFMT_DXT1) || fourCC == DWORD(D3DFMT_DXT3) || fourCC == DWORD(D3DFMT_DXT5))
            return D3DFORMAT(fourCC);
        return D3DFMT_UNKNOWN;
    }
    if ((flags & kPixelRGB) && ReadDword(header + kBitCount) == 32)
        return (flags & kPixelAlpha) && ReadDword(header + kAlphaMask) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    return D3DFMT_UNKNOWN;
}

D3DCOLOR Expand565(WORD c)
{
    DWORD r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // The top bits are repeated in the low ones so that the range ends at full scale: 31 becomes
    // 248 | 7 = 255, and 0 stays 0.
    return D3DCOLOR_ARGB(0xFF, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

D3DCOLOR Mix(D3DCOLOR a, D3DCOLOR b, DWORD wa, DWORD wb)
{
    DWORD out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((a >> shift & 0xFF) * wa + (b >> shift & 0xFF) * wb) / (wa + wb)) << shift;
    return out;
}

// The 16 colours of a DXT colour block; the three-colour mode with transparent black only in DXT1.
void DecodeColours(const BYTE* block, bool allowTransparent, D3DCOLOR out[16])
{
    WORD c0 = WORD(block[0] | block[1] << 8), c1 = WORD(block[2] | block[3] << 8);
    D3DCOLOR palette[4] = { Expand565(c0), Expand565(c1) };
    // The order of the two raw 565 words selects the mode, so they must be compared before
    // expansion. Blocks with separate alpha use four colours in either order.
    if (c0 > c1 || !allowTransparent) {
        palette[2] = Mix(palette[0], palette[1], 2, 1);
        palette[3] = Mix(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = Mix(palette[0], palette[1], 1, 1);
        palette[3] = 0;
    }
    DWORD indices = ReadDword(block + 4);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
}

void DecodeExplicitAlpha(const BYTE* block, D3DCOLOR colours[16])
{
    for (int i = 0; i < 16; ++i) {
        // Two texels share a byte, low nibble first, so texel 5 is the high nibble of byte 2.
        // Multiplying by 17 spreads 0..15 over 0..255: 8 gives 136.
        DWORD a = (block[i / 2] >> (4 * (i & 1))) & 0xF;
        colours[i] = (colours[i] & 0x00FFFFFFu) | ((a * 17) << 24);
    }
}

void DecodeInterpolatedAlpha(const BYTE* block, D3DCOLOR colours[16])
{
    DWORD a0 = block[0], a1 = block[1];
    DWORD palette[8] = { a0, a1 };
    // With a0 > a1 six steps fill entries 2 to 7: 255 and 0 give (6 * 255) / 7 = 218 first.
    // Otherwise four steps fill entries 2 to 5, and the last two are set to 0 and 255 below.
    for (DWORD i = 1; i < 7; ++i) {
        if (a0 > a1)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        else if (i < 5)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    }
    if (a0 <= a1) {
        palette[6] = 0;
        palette[7] = 255;
    }
    // Sixteen 3-bit indices take 48 bits, more than a DWORD holds.
    ULONGLONG bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= ULONGLONG(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        colours[i] = (colours[i] & 0x00FFFFFFu) | (palette[(bits >> (3 * i)) & 7] << 24);
}

}

bool IsDDSFile(const BYTE* data, size_t size)
{
    return data && size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

bool ReadDDS(const BYTE* data, size_t size, DDSImage* image)
{
    if (!IsDDSFile(data, size) || size < kHeaderSize || ReadDword(data + 4) != 124)
        return false;
    UINT width = ReadDword(data + kWidth), height = ReadDword(data + kHeight);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return false;
    D3DFORMAT format = FormatOf(data);
    if (format == D3DFMT_UNKNOWN)
        return false;
    UINT levels = (ReadDword(data + kFlags) & kFlagMipMapCount) ? ReadDword(data + kMipCount) : 1;
    // A stored count of 0 still reads one level, and an oversized count is cut to what
    // FullChainLength gives.
    levels = std::clamp<UINT>(levels, 1, IDirect3DTexture9::FullChainLength(width, height));

    // Levels collect in a local image, so the caller's image is untouched when a later level
    // fails.
    DDSImage read;
    read.format = format;
    size_t offset = kHeaderSize;
    for (UINT i = 0; i < levels; ++i) {
        UINT w = std::max(1u, width >> i), h = std::max(1u, height >> i);
        size_t bytes = LevelBytes(format, w, h);
        // offset starts within size and grows only by amounts that passed this test, so the
        // subtraction cannot wrap.
        if (bytes > size - offset)
            return false;
        read.levels.push_back({ w, h, std::vector<BYTE>(data + offset, data + offset + bytes) });
        offset += bytes;
        if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)
            if (!ToArgb(data, read.levels.back().bytes))
                return false;
    }
    *image = std::move(read);
    return true;
}

// There is no length parameter: blocks must hold every block of the level, including the partial
// ones at the right and bottom edges.
std::vector<D3DCOLOR> DecodeDXT(D3DFORMAT format, UINT width, UINT height, const BYTE* blocks)
{
    std::vector<D3DCOLOR> pixels(size_t(width) * height);
    const UINT blockBytes = BlockBytes(format);
    const bool hasAlphaBlock = format != D3DFMT_DXT1;
    for (UINT by = 0; by < height; by += kBlockSide) {
        for (UINT bx = 0; bx < width; bx += kBlockSide, blocks += blockBytes) {
            D3DCOLOR colours[16];
            // DXT3 and DXT5 blocks put 8 bytes of alpha before the colours; DXT1 blocks are
            // colours alone.
            DecodeColours(blocks + (hasAlphaBlock ? 8 : 0), !hasAlphaBlock, colours);
            if (format == D3DFMT_DXT3)
                DecodeExplicitAlpha(blocks, colours);
            else if (format == D3DFMT_DXT5)
                DecodeInterpolatedAlpha(blocks, colours);
            // Edge blocks still decode 16 texels; those beyond the level's width or height are
            // dropped.
            for (UINT y = 0; y < kBlockSide && by + y < height; ++y)
                for (UINT x = 0; x < kBlockSide && bx + x < width; ++x)
                    pixels[size_t(by + y) * width + bx + x] = colours[y * kBlockSide + x];
        }
    }
    return pixels;
}
