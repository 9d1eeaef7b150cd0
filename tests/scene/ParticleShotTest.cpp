// The particle effects in the real scene under the camera's start view: the dust cloud of a newly made tower
// and the fireworks over the castle of a player who has lost. Probe pixels decide; each shot is also written
// as a PNG under the build folder for a look by eye.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ProcessManager.h"
#include "game/HumanPlayer.h"
#include "game/Values.h"
#include "scene/TextureManager.h"
#include "tests/scene/GraphicsFixture.h"

namespace {

// Frames for the first burst's or the dust's points to spread, and for the dust to die and be deleted.
const int kSpreadFrames = 10;
const int kDustFrames = 52;
// A fireworks process goes off in one frame of ten; this many frames without a burst would be a fault.
const int kFirstBurstFrames = 300;
// Grid cells from the middle of the start view, up the screen, to open grass.
const u32 kGrassOffset = 3;
// Pixels round the tower's foot that hold its cloud, and round the fireworks' centre that hold the sparks.
const int kCloudRadius = 40;
const int kBurstRadius = 130;
// A colourful pixel's channels span this much; each channel order a spark shows covers this many pixels.
const int kColourfulSpread = 0x30;
const int kPixelsPerOrder = 8;

// Counts the "PlayerDied" events dispatched.
class DeathCount : public IEventHandler
{
public:
    bool HandleEvent(Event*) override
    {
        ++count;
        return true;
    }
    int count = 0;
};

class ParticleShot : public GraphicsFixture
{
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        ASSERT_TRUE(World::Instance()->LoadMap(2)) << World::Instance()->GetLoadError();
        graphics->FillQuadTrees();
        // The game's last loading step: the terrain's and the models' images.
        TextureManager::Instance()->Register("terrain.png");
        TextureManager::Instance()->LoadAll(device);
    }

    void TearDown() override
    {
        if (ProcessManager::Exists())
            delete ProcessManager::Instance();
        if (EventManager::Exists())
            delete EventManager::Instance();
        if (Values::Exists())
            delete Values::Instance();
        delete TextureManager::Instance();
        GraphicsFixture::TearDown();
    }

    // Keeps a frame as build/scene-shots/name.png.
    static void Keep(const std::vector<D3DCOLOR>& pixels, const char* name)
    {
        std::vector<unsigned char> rgb(pixels.size() * 3);
        for (size_t i = 0; i < pixels.size(); ++i) {
            rgb[i * 3] = (unsigned char)(pixels[i] >> 16);
            rgb[i * 3 + 1] = (unsigned char)(pixels[i] >> 8);
            rgb[i * 3 + 2] = (unsigned char)(pixels[i]);
        }
        const std::filesystem::path shots = std::filesystem::path(VNH_BUILD_DIR) / "scene-shots";
        std::filesystem::create_directories(shots);
        stbi_write_png((shots / (std::string(name) + ".png")).c_str(), int(kRenderWidth), int(kRenderHeight), 3,
                       rgb.data(), int(kRenderWidth) * 3);
    }
};

// Dust is light grey, lighter than the grass and every part of the tower: no channel is dark.
bool IsDust(D3DCOLOR c)
{
    return std::min({ (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF }) >= 0xC8;
}

// A sparkle's points take every colour, so their pixels fall on every order of the three channels; the grass
// and the castle keep to one or two.
int ChannelOrders(const std::vector<D3DCOLOR>& pixels, const Box& box)
{
    int orders[3][3] = {};
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const D3DCOLOR c = pixels[size_t(y) * kRenderWidth + x];
            const int channels[3] = { int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF) };
            const int high = int(std::max_element(channels, channels + 3) - channels);
            const int low = int(std::min_element(channels, channels + 3) - channels);
            if (channels[high] - channels[low] >= kColourfulSpread)
                ++orders[high][low];
        }
    int seen = 0;
    for (const auto& byHigh : orders)
        for (int count : byHigh)
            seen += count >= kPixelsPerOrder;
    return seen;
}

}

TEST_F(ParticleShot, DustRisesWhereATowerIsMade)
{
    u32 column = 0, row = 0;
    FindMiddleCell(&column, &row);
    const std::vector<D3DCOLOR> before = RenderFrame(0.0f);
    Object3D* tower = nullptr;
    graphics->CreateObjectOnCell(column - kGrassOffset, row - kGrassOffset, kObjectAttackTower, true, &tower, 5000);
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(graphics->GetEmitters().size(), 1u) << "the tower came with its dust";
    std::vector<D3DCOLOR> dusty;
    for (int frame = 0; frame < kSpreadFrames; ++frame)
        dusty = RenderFrame(0.0f);
    for (int frame = kSpreadFrames; frame <= kDustFrames && !graphics->GetEmitters().empty(); ++frame)
        RenderFrame(0.0f);
    EXPECT_TRUE(graphics->GetEmitters().empty()) << "the cloud is gone after its particles' last step";
    const std::vector<D3DCOLOR> settled = RenderFrame(0.0f);
    Keep(before, "dust-before");
    Keep(dusty, "dust");
    Keep(settled, "dust-settled");

    const Box round = ScreenBox(tower, 0.0f, kCloudRadius);
    EXPECT_EQ(Count(before, round, IsDust), 0) << "grass alone";
    EXPECT_GT(Count(dusty, round, IsDust), 100) << "a cloud round the tower's foot";
    EXPECT_EQ(Count(settled, round, IsDust), 0) << "the tower alone";
    EXPECT_EQ(CountChanged(dusty, settled, kWholeFrame), CountChanged(dusty, settled, round)) << "nothing else";
}

TEST_F(ParticleShot, FireworksGoOffOverTheWinnersCastleWhenAPlayerDies)
{
    DeathCount* deaths = new DeathCount;
    EventManager::Instance()->RegisterHandler(Events::PlayerDied, deaths);
    HumanPlayer blue(5001, false);
    Graphics::ObjectSet::iterator first, last;
    graphics->FindObjectsOfType(kObjectCastle, &first, &last);
    ASSERT_EQ(std::distance(first, last), 2) << "Blue's castle, then Red's";
    const Vector3 castle = (*std::next(first))->GetBody().position;
    // Blue's fireworks: five cells from the second castle towards the middle of the map, five units up.
    int overX = 0, overY = 0, castleX = 0, castleY = 0;
    ASSERT_TRUE(ProjectToScreen(castle.x - 5.0f, 5.0f, castle.z + 5.0f, &overX, &overY));
    ASSERT_TRUE(ProjectToScreen(castle.x, castle.y, castle.z, &castleX, &castleY)) << "Red looks at its own castle";
    EXPECT_LT(overY, castleY) << "above it on the screen";
    const Box sky = Around(overX, overY, kBurstRadius);

    const std::vector<D3DCOLOR> before = RenderFrame(0.0f);
    blue.Kill();
    EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    EXPECT_EQ(deaths->count, 1);
    std::vector<D3DCOLOR> frame;
    for (int wait = 0; wait < kFirstBurstFrames && graphics->GetEmitters().empty(); ++wait) {
        ProcessManager::Instance()->UpdateProcesses(0.0f);
        frame = RenderFrame(0.0f);
    }
    ASSERT_FALSE(graphics->GetEmitters().empty()) << "a burst went off";
    for (int spread = 0; spread < kSpreadFrames; ++spread) {
        ProcessManager::Instance()->UpdateProcesses(0.0f);
        frame = RenderFrame(0.0f);
    }
    Keep(before, "fireworks-before");
    Keep(frame, "fireworks");

    EXPECT_LE(ChannelOrders(before, sky), 2) << "grass";
    EXPECT_GE(ChannelOrders(frame, sky), 5) << "sparks of every colour";
    EXPECT_GT(CountChanged(before, frame, sky), 500);
    EXPECT_EQ(CountChanged(before, frame, kWholeFrame), CountChanged(before, frame, sky)) << "only there";
}
