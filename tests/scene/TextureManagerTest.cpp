/*
 * Checks the texture registry against a small archive of two valid bitmaps and one entry that is
 * no image. Names are registered first, LoadAll then fills their records from the archive, and
 * ReleaseAll drops the textures but keeps the names, so a later LoadAll can restore them. Each
 * test starts with an empty manager and a newly opened archive.
 */
#include "scene/TextureManager.h"

#include "tests/scene/SceneTestSupport.h"

namespace {

// A 24-bit bottom-up BMP of width × height pixels of one colour.
std::string Bitmap(u32 width, u32 height)
{
    // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and become 12, 5
    // pixels take 15 and become 16.
    const u32 rowBytes = (width * 3 + 3) & ~3u;
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Patch32(bytes, 2, 54 + rowBytes * height);
    // Pixel data starts at 54, after a 14-byte file header and a 40-byte info header. The positive
    // height written below marks the rows as bottom-up.
    Patch32(bytes, 10, 54);
    Patch32(bytes, 14, 40);
    Patch32(bytes, 18, width);
    Patch32(bytes, 22, height);
    Patch16(bytes, 26, 1);
    Patch16(bytes, 28, 24);
    for (u32 row = 0; row < height; ++row) {
        std::string line(rowBytes, '\0');
        for (u32 x = 0; x < width * 3; ++x)
            line[x] = char(0x80);
        bytes += line;
    }
    return bytes;
}

}

class TextureManagerTest : public SceneDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NE(s_device, nullptr);
        device = s_device;
        // The sizes are not powers of two, so a record that kept a rounded-up texture size would
        // be noticed.
        ASSERT_TRUE(OpenSceneArchive({ { "a.bmp", Bitmap(3, 2) }, { "b.png", "not an image at all" },
                                       { "c.bmp", Bitmap(5, 7) } }));
        textures = TextureManager::Instance();
    }
    void TearDown() override
    {
        delete TextureManager::Instance();
        SceneDeviceFixture::TearDown();
    }

    TextureManager* textures = nullptr;
};

TEST_F(TextureManagerTest, RegistersEachNameOnce)
{
    EXPECT_EQ(textures->Get("a.bmp"), nullptr);
    textures->Register("a.bmp");
    TextureRecord* record = textures->Get("a.bmp");
    ASSERT_NE(record, nullptr);
    // The second call must keep the existing record, since callers may hold a pointer to it.
    textures->Register("a.bmp");
    EXPECT_EQ(textures->Get("a.bmp"), record);
    EXPECT_EQ(record->tex, nullptr) << "registering loads nothing";
    EXPECT_EQ(textures->Get("A.BMP"), nullptr) << "names compare as plain bytes";
}

TEST_F(TextureManagerTest, LoadsImagesWithTheirSizesAndReleasesThem)
{
    EXPECT_TRUE(textures->LoadAll(device)) << "nothing registered";
    textures->Register("c.bmp");
    textures->Register("a.bmp");
    // A name absent from the archive leaves its record empty but does not make LoadAll fail,
    // unlike an entry that cannot be decoded.
    textures->Register("missing.png");
    ASSERT_TRUE(textures->LoadAll(device));

    struct Case { const char* name; bool loaded; u32 width, height; } cases[] = {
        { "a.bmp", true, 3, 2 }, { "c.bmp", true, 5, 7 }, { "missing.png", false, 0, 0 },
    };
    for (const Case& c : cases) {
        const TextureRecord* record = textures->Get(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->tex != nullptr, c.loaded) << c.name;
        EXPECT_EQ(record->width, c.width) << c.name;
        EXPECT_EQ(record->height, c.height) << c.name;
    }

    textures->ReleaseAll();
    EXPECT_EQ(textures->Get("a.bmp")->tex, nullptr);
    ASSERT_TRUE(textures->LoadAll(device)) << "released names load again";
    EXPECT_NE(textures->Get("a.bmp")->tex, nullptr);
}

TEST_F(TextureManagerTest, OneBadImageFailsTheLoadButNotTheNamesAfterIt)
{
    // The bad image stands in the middle, so a load that stopped at the first failure would leave
    // one of its neighbours without a texture.
    for (const char* name : { "a.bmp", "b.png", "c.bmp" })
        textures->Register(name);
    EXPECT_FALSE(textures->LoadAll(device));
    EXPECT_NE(textures->Get("a.bmp")->tex, nullptr);
    EXPECT_EQ(textures->Get("b.png")->tex, nullptr);
    EXPECT_NE(textures->Get("c.bmp")->tex, nullptr);
}
