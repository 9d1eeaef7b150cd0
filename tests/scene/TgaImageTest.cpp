/*
 * Feeds the height-map reader files built byte by byte and checks what it accepts and decodes.
 * Load first judges the header and refuses anything but a run-length greyscale map of a usable
 * size; after that, packets fill a pixel buffer of width × height. Packet data that is short or
 * too long is no error: missing pixels stay 0 and surplus ones are ignored.
 */
#include "scene/TgaImage.h"

#include <memory>

#include "tests/scene/SceneTestSupport.h"

class TgaImageTest : public ::testing::Test
{
protected:
    // The image's log reads its message table when it is made, so the archive comes first.
    void SetUp() override
    {
        ASSERT_TRUE(OpenSceneArchive());
        image = std::make_unique<TgaImage>();
    }
    void TearDown() override
    {
        image.reset();
        delete ResourceArchive::Instance();
    }

    bool Load(const std::string& bytes) { return image->Load(WriteTestFile("map.tga", bytes)); }

    std::unique_ptr<TgaImage> image;
};

TEST_F(TgaImageTest, RefusesHeadersThatAreNotAHeightMap)
{
    // Each case departs from a valid default header just in the fields it names, so a refusal can
    // be put down to them. With 256 columns a mesh would need 257 × 257 = 66049 vertices, over the
    // 65536 of 16-bit indices.
    struct Case { const char* what; TgaHeader header; } cases[] = {
        { "true colour", { .imageType = 2 } },
        { "uncompressed grey", { .imageType = 3 } },
        { "16-bit depth", { .depth = 16 } },
        { "colour map", { .colourMapType = 1 } },
        { "colour-map length", { .colourMapLength = 4 } },
        { "top-left origin", { .descriptor = 0x20 } },
        { "no width", { .width = 0 } },
        { "no height", { .height = 0 } },
        { "negative width", { .width = -4 } },
        { "wider than 16-bit indices allow", { .width = 256, .height = 256 } },
        { "huge", { .width = 32767, .height = 32767 } },
        { "fewer rows than columns", { .width = 4, .height = 3 } },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(c.header.Bytes() + RunPackets(64, 9))) << c.what;
        EXPECT_FALSE(image->HasData()) << c.what;
    }
}

TEST_F(TgaImageTest, RefusesFilesWithoutAWholeHeader)
{
    EXPECT_FALSE(image->Load(std::string(VNH_BUILD_DIR) + "/no-such-height-map.tga"));
    EXPECT_FALSE(Load(""));
    // One byte short of the 18-byte header.
    EXPECT_FALSE(Load(TgaHeader().Bytes().substr(0, 17)));
    EXPECT_FALSE(image->HasData());
}

TEST_F(TgaImageTest, DecodesRunAndRawPacketsAfterTheImageId)
{
    TgaHeader header;
    header.idLength = 3;
    // 0x83 is a run of 3 + 1 = 4 pixels, 0x01 a raw packet of 1 + 1 = 2, and the last run adds 10,
    // which makes 16. The three id bytes must be skipped, or they would be read as packets.
    ASSERT_TRUE(Load(header.Bytes() + "\x83\x40" + "\x01\x10\x20" + RunPackets(10, 7)));
    const std::vector<u8> expected = { 0x40, 0x40, 0x40, 0x40, 0x10, 0x20, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7 };
    EXPECT_EQ(image->Pixels(), expected);
    EXPECT_EQ(image->Width(), 4);
    EXPECT_EQ(image->Height(), 4);
}

TEST_F(TgaImageTest, FileEndingEarlyLeavesTheRestZero)
{
    // 0x85 announces a run but has no value byte, so it adds nothing. 0x05 promises six raw pixels
    // and two follow, which are kept.
    struct Case { const char* what; std::string packets; std::vector<u8> firstPixels; } cases[] = {
        { "no packets", "", { 0, 0 } },
        { "run packet without its value", "\x81\x01\x85", { 1, 1, 0 } },
        { "raw packet cut short", std::string("\x05\x0A\x0B", 3), { 10, 11, 0 } },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(TgaHeader().Bytes() + c.packets)) << c.what;
        ASSERT_EQ(image->Pixels().size(), 16u) << c.what;
        for (size_t i = 0; i < image->Pixels().size(); ++i)
            EXPECT_EQ(image->Pixels()[i], i < c.firstPixels.size() ? c.firstPixels[i] : 0) << c.what << " " << i;
    }
}

TEST_F(TgaImageTest, PacketsStopAtTheLastPixel)
{
    // 0x7F is a raw packet of 128 pixels that begins at pixel 14, so just two of its values fit;
    // the runs of 9 after it must not write at all.
    const std::string overlong = RunPackets(14, 3) + "\x7F" + std::string(128, '\x05') + RunPackets(300, 9);
    ASSERT_TRUE(Load(TgaHeader().Bytes() + overlong));
    ASSERT_EQ(image->Pixels().size(), 16u);
    EXPECT_EQ(image->Pixels()[13], 3);
    EXPECT_EQ(image->Pixels()[14], 5);
    EXPECT_EQ(image->Pixels()[15], 5);
}

TEST_F(TgaImageTest, OnePixelPacketsAndTrailingBytesDecode)
{
    std::string packets;
    // Raw and run packets alternate, each with a count field of 0, which means one pixel. The
    // trailing bytes come after the buffer is full.
    for (int i = 0; i < 16; ++i)
        packets += (i % 2 ? std::string("\x80", 1) : std::string("\x00", 1)) + char(i + 1);
    ASSERT_TRUE(Load(TgaHeader().Bytes() + packets + std::string(100000, '\x7F')));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image->Pixels()[size_t(i)], i + 1) << i;
}

TEST_F(TgaImageTest, ReadsBackslashPathsAndTallImages)
{
    TgaHeader header;
    // 255 is the widest side that fits, since 256 × 256 vertices are exactly 65536, and 32767 is
    // the largest height a signed 16-bit field holds. More rows than columns are accepted.
    header.width = 255;
    header.height = 32767;
    std::string path = WriteTestFile("tall.tga", header.Bytes() + RunPackets(300, 2));
    // On this platform a backslash is no separator, so the file opens only if the reader converts
    // it.
    path[path.rfind('/')] = '\\';
    ASSERT_TRUE(image->Load(path));
    EXPECT_EQ(image->Pixels().size(), 255u * 32767u);
    EXPECT_EQ(image->Pixels()[299], 2);
    EXPECT_EQ(image->Pixels()[300], 0);
}
