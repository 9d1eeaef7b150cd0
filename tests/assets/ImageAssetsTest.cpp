#include "tests/assets/BuiltAssets.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Decoded
{
    int width = 0, height = 0;
    // stb allocates the pixels, so they must go back through stbi_image_free. Null means that
    // decoding failed, and Alpha may not be called then.
    std::unique_ptr<u8, void (*)(void*)> rgba{ nullptr, stbi_image_free };

    // Four bytes a pixel, alpha last: in an image 1280 wide, (10, 10) is pixel 12810 and its alpha
    // is byte 51243.
    u8 Alpha(int x, int y) const { return rgba.get()[(size_t(y) * width + x) * 4 + 3]; }
};

Decoded Decode(const std::string& bytes)
{
    Decoded image;
    int channels = 0;
    // Asking for 4 channels gives each image the layout that Alpha indexes; a format without
    // transparency, such as JPEG, gets alpha 255.
    image.rgba.reset(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &image.width,
                                           &image.height, &channels, 4));
    return image;
}

// Width and height of an uncompressed 32-bit DDS with an alpha channel; 0 × 0 for anything else.
std::pair<u32, u32> DdsSize(const std::string& bytes)
{
    const u32 kRgbWithAlpha = 0x41;
    if (bytes.size() < 128 || bytes.compare(0, 4, "DDS ") != 0 || built::Le32(bytes, 4) != 124 ||
        built::Le32(bytes, 80) != kRgbWithAlpha || built::Le32(bytes, 88) != 32)
        return { 0, 0 };
    const u32 width = built::Le32(bytes, 16), height = built::Le32(bytes, 12);
    // The length must be 128 bytes of magic and header plus one full image, so extra mipmaps or a
    // cut file give 0 × 0; 64 × 64 needs 128 + 16384 = 16512.
    return bytes.size() == 128 + size_t(width) * height * 4 ? std::make_pair(width, height) : std::make_pair(0u, 0u);
}

TEST(ImageAssets, ArchiveImagesDecodeAtTheirSizes)
{
    const struct { const char* name; int width, height; } images[] = {
        { "toon.bmp", 256, 4 },          { "terrain.png", 1024, 1024 },   { "hvtsilverlogo.jpg", 512, 256 },
        { "vessik.png", 512, 256 },      { "title1024x768.png", 1024, 768 }, { "hudblack1280x1024.png", 1280, 1024 },
        { "minimap.png", 180, 180 },     { "minimap_flip.png", 180, 180 }, { "sparkle.png", 32, 32 },
        { "connectedp1.png", 16, 14 },   { "lagp2.png", 16, 14 },          { "disconnectedp4.png", 16, 14 },
        { "towerred.png", 64, 64 },      { "wallyellow.png", 64, 64 },
    };
    for (const auto& image : images) {
        const Decoded decoded = Decode(built::Entry(image.name));
        ASSERT_TRUE(decoded.rgba) << image.name;
        EXPECT_EQ(decoded.width, image.width) << image.name;
        EXPECT_EQ(decoded.height, image.height) << image.name;
    }
    EXPECT_EQ(DdsSize(built::Entry("dustcloud.dds")), std::make_pair(64u, 64u));
    EXPECT_EQ(DdsSize(built::RunFile("Assets/UI/DXUTControls.dds")), std::make_pair(512u, 512u));
}

TEST(ImageAssets, OverlaysAreClearWhereTheSceneShowsThrough)
{
    // The heads-up image covers the whole 3-D view: only its two bands may be dark, the lower one down to the
    // bottom so that it lies under the command buttons at both window sizes; the upper one, under the stats
    // lines, is opaque.
    const Decoded hud = Decode(built::Entry("hudblack1280x1024.png"));
    ASSERT_TRUE(hud.rgba);
    const struct { int x, y; int alpha; } hudPoints[] = { { 10, 10, 255 }, { 1270, 50, 255 }, { 400, 700, 150 },
                                                          { 100, 1000, 150 }, { 640, 300, 0 },
                                                          { 900, 700, 0 },    { 1000, 900, 0 } };
    for (const auto& p : hudPoints)
        EXPECT_EQ(hud.Alpha(p.x, p.y), p.alpha) << p.x << "," << p.y;

    // The minimap is a diamond: clear in the corners, opaque inside, in both orientations.
    for (const char* name : { "minimap.png", "minimap_flip.png" }) {
        const Decoded map = Decode(built::Entry(name));
        ASSERT_TRUE(map.rgba) << name;
        EXPECT_EQ(map.Alpha(2, 2), 0) << name;
        EXPECT_EQ(map.Alpha(177, 177), 0) << name;
        EXPECT_EQ(map.Alpha(88, 89), 255) << name;
        EXPECT_EQ(map.Alpha(30, 89), 255) << name;
    }
}

// The game's camera looks along the grid's diagonals, so a change of shade from one diagonal to the next shows
// as a straight seam across the screen: along both diagonals, the ground's mean shade drifts smoothly.
TEST(ImageAssets, TerrainHasNoSeamsAlongItsDiagonals)
{
    const Decoded terrain = Decode(built::Entry("terrain.png"));
    ASSERT_TRUE(terrain.rgba);
    const int n = terrain.width;
    // The corners' few pixels per diagonal are left out: their means are noise.
    const int kCornerRun = 64;
    const double kLeastSeam = 0.012;
    const struct { const char* name; int (*index)(int x, int y, int n); } diagonals[] = {
        { "x + y", [](int x, int y, int) { return x + y; } },
        { "x - y", [](int x, int y, int n) { return x - y + n - 1; } },
    };
    for (const auto& diagonal : diagonals) {
        std::vector<double> sum(size_t(2 * n - 1)), count(size_t(2 * n - 1));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const u8* p = terrain.rgba.get() + (size_t(y) * n + x) * 4;
                const size_t at = size_t(diagonal.index(x, y, n));
                sum[at] += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
                count[at] += 1;
            }
        double worst = 0;
        for (int d = kCornerRun; d + 1 < 2 * n - 1 - kCornerRun; ++d) {
            const double here = sum[size_t(d)] / count[size_t(d)], next = sum[size_t(d + 1)] / count[size_t(d + 1)];
            worst = std::max(worst, std::fabs(next - here) / here);
        }
        EXPECT_LT(worst, kLeastSeam) << "the largest step of shade between neighbouring diagonals " << diagonal.name;
    }
}

TEST(ImageAssets, HeightMapIsAFlatRunLengthGreyscale128)
{
    const std::string tga = built::RunFile("Assets/xmap128.tga");
    ASSERT_GE(tga.size(), 18u);
    EXPECT_EQ(u8(tga[1]), 0);    // no colour map
    EXPECT_EQ(u8(tga[2]), 11);   // run-length greyscale
    EXPECT_EQ(built::Le16(tga, 12), 128u);
    EXPECT_EQ(built::Le16(tga, 14), 128u);
    EXPECT_EQ(u8(tga[16]), 8);
    EXPECT_EQ(u8(tga[17]), 0);
    // Walk the packets: exactly 128 × 128 pixels, every one 0.
    size_t at = 18 + u8(tga[0]), pixels = 0;
    // Running to the end of the file means that bytes after the last packet would be counted as
    // packets too.
    while (at < tga.size()) {
        const size_t count = (u8(tga[at]) & 0x7F) + 1;
        const bool run = u8(tga[at]) & 0x80;
        // A run stores one value for its whole count, a raw packet one per pixel: heads 0xFF and
        // 0x7F both cover 128 pixels, but take 2 and 129 bytes.
        const size_t dataBytes = run ? 1 : count;
        // Stops the test at a packet cut short, before the loop below reads past the end.
        ASSERT_LE(at + 1 + dataBytes, tga.size());
        for (size_t i = 0; i < dataBytes; ++i)
            EXPECT_EQ(u8(tga[at + 1 + i]), 0);
        pixels += count;
        at += 1 + dataBytes;
    }
    EXPECT_EQ(pixels, 128u * 128u);
}

} // namespace
