// Textures from image bytes: every format at its natural size, DDS levels, colour keys, and files that fail.

#include "../d3d9/DeviceFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "d3dx9/D3DXTexture.h"
#include "d3dx9/DDSReader.h"

namespace {

typedef std::vector<BYTE> Bytes;

// The image writer may hand over one file in several pieces, so each call appends to the vector
// behind context instead of replacing its contents.
void AppendBytes(void* context, void* data, int size)
{
    Bytes* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
}

// A 5 x 3 image (sizes that are no powers of two) whose pixel (x, y) is RGBA (40x, 80y, 200, alpha).
std::vector<BYTE> TestRgba(int width, int height, int channels)
{
    std::vector<BYTE> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // At 5 x 3 no channel leaves the range of a byte: red and green both end at 160, and
            // alpha falls from 255 at x = 0 to 15 at x = 4.
            BYTE pixel[4] = { BYTE(40 * x), BYTE(80 * y), 200, BYTE(255 - 60 * x) };
            // With 3 channels the copy stops before alpha, so the rows are tightly packed RGB.
            rgba.insert(rgba.end(), pixel, pixel + channels);
        }
    return rgba;
}

// Repeats the formula of TestRgba in D3DCOLOR order, so the two must change together. Pixel (1, 2)
// without alpha is 0xFF28A0C8: opaque, red 40, green 160, blue 200.
D3DCOLOR ExpectedPixel(int x, int y, bool alpha)
{
    return D3DCOLOR_ARGB(alpha ? 255 - 60 * x : 255, 40 * x, 80 * y, 200);
}

// A kind other than "png", "bmp" or "tga" is written as JPEG, at quality 100 to keep its loss
// small.
Bytes Encode(const char* kind, int width, int height, int channels)
{
    std::vector<BYTE> rgba = TestRgba(width, height, channels);
    Bytes out;
    std::string k = kind;
    if (k == "png")
        stbi_write_png_to_func(AppendBytes, &out, width, height, channels, rgba.data(), width * channels);
    else if (k == "bmp")
        stbi_write_bmp_to_func(AppendBytes, &out, width, height, channels, rgba.data());
    else if (k == "tga")
        stbi_write_tga_to_func(AppendBytes, &out, width, height, channels, rgba.data());
    else
        stbi_write_jpg_to_func(AppendBytes, &out, width, height, channels, rgba.data(), 100);
    return out;
}

// Copies the value in the host's byte order, which matches the little-endian DDS layout on a
// little-endian machine. The four bytes from offset on must already exist, as the vector does not
// grow here.
void PutDword(Bytes& bytes, size_t offset, DWORD value)
{
    std::memcpy(&bytes[offset], &value, 4);
}

// A DDS header for width x height with the given levels; fourCC 0 means 32-bit A8R8G8B8 pixels.
Bytes DDSHeader(UINT width, UINT height, UINT levels, DWORD fourCC)
{
    // Four bytes of magic and a header of 124; whatever is not set below stays zero.
    Bytes bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    PutDword(bytes, 4, 124);
    // The first four flags declare caps, height, width and pixel format as present, the last one
    // the level count.
    PutDword(bytes, 8, 0x1007 | 0x20000);
    PutDword(bytes, 12, height);
    PutDword(bytes, 16, width);
    PutDword(bytes, 28, levels);
    PutDword(bytes, 76, 32);
    if (fourCC) {
        // This flag says that the four-character code names the format, so the bit count and the
        // masks can stay zero.
        PutDword(bytes, 80, 0x4);
        PutDword(bytes, 84, fourCC);
    } else {
        // RGB data with an alpha channel: the bit count and four masks then describe the pixel,
        // here with alpha in the top byte.
        PutDword(bytes, 80, 0x41);
        PutDword(bytes, 88, 32);
        PutDword(bytes, 92, 0x00FF0000);
        PutDword(bytes, 96, 0x0000FF00);
        PutDword(bytes, 100, 0x000000FF);
        PutDword(bytes, 104, 0xFF000000);
    }
    return bytes;
}

// Level i of the 32-bit DDS fixture is filled with one colour per level.
const D3DCOLOR kLevelColours[] = { 0x80112233u, 0xFF445566u, 0x20778899u };

Bytes ArgbDDS()
{
    Bytes bytes = DDSHeader(4, 2, 3, 0);
    for (UINT level = 0; level < 3; ++level) {
        // The shift alone would give level 2 a height of 0, so each side is held at 1 or more. The
        // levels are 4 x 2, 2 x 1 and 1 x 1, which makes 8 + 2 + 1 = 11 pixels or 44 bytes.
        UINT pixels = std::max(1u, 4u >> level) * std::max(1u, 2u >> level);
        for (UINT i = 0; i < pixels; ++i)
            bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&kLevelColours[level]),
                         reinterpret_cast<const BYTE*>(&kLevelColours[level]) + 4);
    }
    return bytes;
}

// A DXT1 block: colour 0 pure red, colour 1 pure blue, the 16 indices 0, 1, 2, 3, 0, 1, ...
const BYTE kRedBlueBlock[8] = { 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4 };

// 8 x 8 with the full chain of 4 levels: 4 blocks, then 1 block per level.
Bytes Dxt1DDS()
{
    // The value of D3DFMT_DXT1 is itself the four-character code, so it goes into the header
    // unchanged.
    Bytes bytes = DDSHeader(8, 8, 4, DWORD(D3DFMT_DXT1));
    // A level of 2 x 2 or 1 x 1 still takes a whole block of 8 bytes, so 56 bytes follow the
    // header.
    for (int block = 0; block < 7; ++block)
        bytes.insert(bytes.end(), kRedBlueBlock, kRedBlueBlock + 8);
    return bytes;
}

class D3DXTextureTest : public DeviceFixture {};

// Reads each pixel as one 32-bit D3DCOLOR, so the level must have a 32-bit format; a
// block-compressed level has to be compared through its locked bytes instead.
std::vector<D3DCOLOR> ReadLevel(IDirect3DTexture9* texture, UINT level)
{
    D3DSURFACE_DESC desc;
    EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<D3DCOLOR> pixels;
    for (UINT y = 0; y < desc.Height; ++y) {
        // Pitch counts bytes and may be larger than Width * 4, so the row offset is added to a
        // byte pointer before the cast.
        const D3DCOLOR* row = reinterpret_cast<const D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        pixels.insert(pixels.end(), row, row + desc.Width);
    }
    texture->UnlockRect(level);
    return pixels;
}

// Compares the four channels one by one, so that a small difference in one cannot look like a
// large one in the packed value. The casts to int keep the subtraction signed; a tolerance of 0
// demands equality.
bool Near(D3DCOLOR a, D3DCOLOR b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

}

TEST_F(D3DXTextureTest, DecodesEveryImageFormatAtItsNaturalSizeWithAFullChain)
{
    struct Case {
        const char* kind;
        int channels;
        D3DXIMAGE_FILEFORMAT fileFormat;
        int tolerance;   // JPEG is lossy
    } cases[] = {
        { "png", 4, D3DXIFF_PNG, 0 }, { "png", 3, D3DXIFF_PNG, 0 }, { "bmp", 3, D3DXIFF_BMP, 0 },
        { "tga", 4, D3DXIFF_TGA, 0 }, { "jpg", 3, D3DXIFF_JPG, 24 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.channels) + " channels");
        Bytes file = Encode(c.kind, 5, 3, c.channels);
        D3DXIMAGE_INFO info = {};
        IDirect3DTexture9* texture = nullptr;
        // D3DX_DEFAULT leaves the size and the level count to the loader. The checks below want
        // the 5 x 3 of the file, not sides rounded up to powers of two.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_DEFAULT,
                                                      D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info,
                                                      nullptr, &texture),
                  D3D_OK);
        EXPECT_EQ(info.Width, 5u);
        EXPECT_EQ(info.Height, 3u);
        EXPECT_EQ(info.ImageFileFormat, c.fileFormat);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, 5u);
        EXPECT_EQ(desc.Height, 3u);
        EXPECT_EQ(texture->GetLevelCount(), 3u);   // 5 x 3, 2 x 1, 1 x 1
        std::vector<D3DCOLOR> pixels = ReadLevel(texture, 0);
        bool alpha = c.channels == 4;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // A file without alpha may land in a format whose top byte has no meaning, so that
                // byte is forced to 255 before the comparison.
                D3DCOLOR got = pixels[size_t(y) * 5 + x] | (alpha ? 0 : 0xFF000000u);
                EXPECT_TRUE(Near(got, ExpectedPixel(x, y, alpha), c.tolerance))
                    << "pixel " << x << "," << y << " is " << std::hex << got;
            }
        texture->Release();
    }
}

TEST_F(D3DXTextureTest, KeepsTheLevelsOfADDSFile)
{
    Bytes file = ArgbDDS();
    D3DXIMAGE_INFO info = {};
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, &info, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
    EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(info.MipLevels, 3u);
    // The loop below locks three levels, so a wrong count has to end the test here.
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    // Each level has a colour of its own, which exposes levels filtered from level 0 instead of
    // read from the file: level 1 would then be 0x80112233 and not 0xFF445566.
    for (UINT level = 0; level < 3; ++level)
        for (D3DCOLOR pixel : ReadLevel(texture, level))
            EXPECT_EQ(pixel, kLevelColours[level]) << "level " << level;
    texture->Release();
}

TEST_F(D3DXTextureTest, DXT1BlocksDecodeWithTheirMipChain)
{
    std::vector<D3DCOLOR> decoded = DecodeDXT(D3DFMT_DXT1, 4, 4, kRedBlueBlock);
    // Colour 0 (0xF800) is above colour 1 (0x001F), which selects the mode with four colours.
    // Entry 2 is two thirds red and one third blue, (170, 0, 85), and entry 3 the reverse. Each
    // index byte 0xE4 holds 0, 1, 2, 3 from its low bits up, hence i % 4 below.
    const D3DCOLOR palette[4] = { 0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(decoded[i], palette[i % 4]) << "texel " << i;

    // With colour 0 not above colour 1 the block has three colours and transparent black.
    const BYTE threeColour[8] = { 0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF };
    // With all index bits set, every texel picks entry 3, the transparent one.
    EXPECT_EQ(DecodeDXT(D3DFMT_DXT1, 4, 4, threeColour)[0], 0x00000000u);

    Bytes file = Dxt1DDS();
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info = {};
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, &info, nullptr, &texture),
              D3D_OK);
    // The info describes the file, so it must say DXT1 even where the texture itself was given
    // another format.
    EXPECT_EQ(info.Format, D3DFMT_DXT1);
    EXPECT_EQ(info.MipLevels, 4u);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u);
    if (desc.Format == D3DFMT_DXT1) {
        D3DLOCKED_RECT locked;
        // Level 3 is 1 x 1 but still stored as a full block. Finding the file's 8 bytes there
        // shows that the blocks were copied and not decoded and compressed again.
        ASSERT_EQ(texture->LockRect(3, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(std::memcmp(locked.pBits, kRedBlueBlock, 8), 0);
        texture->UnlockRect(3);
    } else {
        EXPECT_EQ(ReadLevel(texture, 0)[1], palette[1]);   // decoded where the device lacks DXT
    }
    texture->Release();
}

TEST_F(D3DXTextureTest, ColourKeyMakesExactlyThatColourTransparent)
{
    Bytes file = Encode("bmp", 5, 3, 3);
    IDirect3DTexture9* texture = nullptr;
    // A BMP of 3 channels decodes as opaque, so the key carries alpha 255.
    D3DCOLOR key = ExpectedPixel(1, 2, false);
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                                                  1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                                  key, nullptr, nullptr, &texture),
              D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadLevel(texture, 0);
    // The keyed pixel loses its colour along with its alpha. The next pixel differs from the key
    // only in red, 80 against 40, and must stay as it was.
    EXPECT_EQ(pixels[2 * 5 + 1], 0u);
    EXPECT_EQ(pixels[2 * 5 + 2], ExpectedPixel(2, 2, false));
    texture->Release();
}

TEST_F(D3DXTextureTest, FilesThatDoNotDecodeFail)
{
    Bytes png = Encode("png", 5, 3, 4);
    // The front half still holds the image header, so the info can be read although the pixels
    // cannot.
    Bytes truncatedPng(png.begin(), png.begin() + png.size() / 2);
    Bytes dds = Dxt1DDS();
    // Half of the last block is missing. Even the info query must refuse this file, so it has to
    // compare the whole chain with the file's size.
    Bytes truncatedChain(dds.begin(), dds.end() - 4);
    // At 16 bytes for each 4 x 4 block this would need 2^60 bytes, a size that wraps to 0 in 32
    // bits.
    Bytes hugeDds = DDSHeader(1u << 30, 1u << 30, 1, DWORD(D3DFMT_DXT5));
    Bytes unknownFourCC = DDSHeader(4, 4, 1, 0x31495441);
    // Data for one block follows the header, so that the format is the reason for the refusal and
    // not a lack of bytes.
    unknownFourCC.resize(unknownFourCC.size() + 16);
    Bytes noise = { 'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e' };
    // A 24-bit BMP header that claims 2425088 x 217 pixels, followed by a few bytes of them.
    Bytes hugeBmp = { 'B', 'M', 0x36, 0x0C, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0, 0, 0, 0x00, 0x01, 0x25, 0,
                      0xD9, 0, 0, 0, 1, 0, 24, 0 };
    // The headers of a BMP take 14 + 40 bytes; the 42 bytes added after them stand for the pixels.
    hugeBmp.resize(54, 0);
    hugeBmp.resize(96, 0x8C);
    struct Case { const char* name; const Bytes& bytes; bool headerReadable; } cases[] = {
        { "truncated PNG", truncatedPng, true }, { "DDS whose last level is cut short", truncatedChain, false },
        { "DDS of an absurd size", hugeDds, false }, { "DDS of an unknown block format", unknownFourCC, false },
        { "text", noise, false }, { "BMP larger than any texture", hugeBmp, true },
    };
    for (const Case& c : cases) {
        // Starts from a pointer that is not null, so the check below proves that a failing call
        // writes null. The value is compared and not dereferenced.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        D3DXIMAGE_INFO info;
        EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, c.bytes.data(), UINT(c.bytes.size()), &texture),
                  D3DXERR_INVALIDDATA) << c.name;
        EXPECT_EQ(texture, nullptr) << c.name;
        EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(c.bytes.data(), UINT(c.bytes.size()), &info),
                  c.headerReadable ? D3D_OK : D3DXERR_INVALIDDATA) << c.name;
    }
    IDirect3DTexture9* texture = nullptr;
    // A missing file has an error of its own, distinct from the one for bytes that do not decode.
    EXPECT_EQ(D3DXCreateTextureFromFileW(device, L"no\\such\\file.png", &texture), D3DERR_NOTFOUND);
}
