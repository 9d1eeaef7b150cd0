// Particle effects: the effects' random numbers, dust and sparkle particles and their steps, pooled emitters,
// textures from the archive, render states, batched drawing read back from the device, device loss, fireworks.

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Callback.h"
#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/MemoryPool.h"
#include "core/ProcessManager.h"
#include "core/PositionEventData.h"
#include "scene/DustCloud.h"
#include "scene/Fireworks.h"
#include "scene/Graphics.h"
#include "scene/ParticleBufferPool.h"
#include "scene/ParticleRandom.h"
#include "scene/ParticleTextures.h"
#include "scene/Sparkle.h"
#include "tests/scene/SceneTestSupport.h"
#include "win32/WinTime.h"

namespace {

float Length(const Vector3& v)
{
    return std::sqrt(v.LengthSq());
}

// The shift picks the byte of an ARGB colour: 0 is blue, 8 green, 16 red and 24 alpha. For
// 0xFFD9C080 a shift of 8 gives 0xC0, or 192.
DWORD Channel(D3DCOLOR colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

// A 24-bit BMP of 8 × 8 white pixels: an opaque point texture.
std::string WhiteBitmap()
{
    // BMP rows are padded to a multiple of four bytes. Eight pixels of three bytes make 24, so no
    // padding is written; another side could need some.
    const u32 side = 8, rowBytes = side * 3;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Fields not patched
    // below stay zero, which for the compression field means plain uncompressed pixels.
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The whole file's size: 54 + 24 × 8 = 246 bytes.
    Patch32(bytes, 2, 54 + rowBytes * side);
    Patch32(bytes, 10, 54);
    Patch32(bytes, 14, 40);
    Patch32(bytes, 18, side);
    Patch32(bytes, 22, side);
    Patch16(bytes, 26, 1);
    Patch16(bytes, 28, 24);
    return bytes + std::string(rowBytes * side, char(0xFF));
}

// An emitter whose particles stand one per pixel centre, row by row from the top left, drawn as plain one-pixel
// points, so the read-back counts exactly the points that reached the screen.
class PixelGrid : public ParticleSystem
{
public:
    // The particles are added in the body, not by the base constructor: by then m_side and m_next
    // have their values and a virtual call reaches this class's InitParticle.
    PixelGrid(int count, UINT side) : ParticleSystem(Vector3()), m_side(side)
    {
        for (int i = 0; i < count; ++i)
            AddParticle();
    }
    void InitParticle(Particle& p) override
    {
        // Both divisions are on integers, so the running number splits into column and row. With a
        // side of 64, particle 70 gets column 6 and row 1, and so x = 6.5 × 2 / 64 - 1 = -0.797
        // and y = 1 - 1.5 × 2 / 64 = 0.953. These are clip coordinates, so m_side has to match the
        // back buffer's side for one point per pixel.
        const float column = float(m_next % m_side), row = float(m_next / m_side);
        ++m_next;
        p.alive = 1;
        p.colour = 0xFFFFFFFFu;
        p.position = Vector3((column + 0.5f) * 2.0f / float(m_side) - 1.0f, 1.0f - (row + 0.5f) * 2.0f / float(m_side),
                             0.5f);
    }
    // The grid stands still, so each frame lights the same pixels and counts from different frames
    // can be compared.
    void Update(float) override {}
    void SetRenderStates() override
    {
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        // Direct3D takes float render states as their raw bits; 0x3F800000 is 1.0f.
        m_device->SetRenderState(D3DRS_POINTSIZE, 0x3F800000u);
        // The colour comes from the vertex alone, so the grid shows white even when Init found no
        // texture.
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    }
    void RestoreRenderStates() override {}
    // Clears the flag but leaves the particle in the list, so later indices don't shift. The index
    // must be below the particle count, as the walk has no end check.
    void Kill(int index)
    {
        auto it = m_particles.begin();
        std::advance(it, index);
        it->alive = 0;
    }

private:
    UINT m_side;
    UINT m_next = 0;
};

// Gives each test the shared device, a small archive and a fixed random sequence. The archive
// holds one real image and one entry that can't be decoded; tests that want no texture ask for a
// name that isn't in it.
class ParticleTest : public SceneDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NE(s_device, nullptr);
        device = s_device;
        ASSERT_TRUE(OpenSceneArchive({ { "sparkle.png", WhiteBitmap() }, { "dustcloud.dds", "no image here" } }));
        // A fixed seed gives each test the same particles on every run, so range checks can't pass
        // one time and fail the next.
        SeedParticleRandom(7);
    }

    // The renderer's end: the free buffers the ended emitters left in the shared pool go with the device.
    void TearDown() override
    {
        ParticleBufferPool::ReleaseAll();
        SceneDeviceFixture::TearDown();
    }

    // Draws the emitter on a cleared back buffer with identity transforms; the count of non-black pixels.
    int DrawnPixels(ParticleSystem& emitter)
    {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        emitter.SetWorld();
        emitter.Render();
        UINT width = 0;
        std::vector<D3DCOLOR> pixels = ReadPixels(&width);
        int lit = 0;
        // The clear colour has full alpha, so alpha is masked off; otherwise every cleared pixel
        // would count as lit.
        for (D3DCOLOR pixel : pixels)
            lit += (pixel & 0x00FFFFFFu) != 0;
        return lit;
    }

    DWORD State(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        device->GetRenderState(state, &value);
        return value;
    }
};

}

TEST(ParticleRandom, EqualOrReversedBoundsDrawNothingAndComponentsGoInOrder)
{
    // The first two raw numbers of this seed serve as the reference; seeding with 42 again below
    // restarts the same sequence.
    SeedParticleRandom(42);
    const int first = ParticleRandom();
    const int second = ParticleRandom();

    SeedParticleRandom(42);
    EXPECT_EQ(RandomFloat(5.0f, 5.0f), 5.0f);
    // With reversed bounds the result is the first argument, not the smaller one.
    EXPECT_EQ(RandomFloat(10.0f, 5.0f), 10.0f);
    EXPECT_EQ(ParticleRandom(), first) << "neither call drew a number";

    SeedParticleRandom(42);
    Vector3 v;
    RandomVector(&v, Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f, 3.0f, 2.0f));
    // A draw becomes a fraction through its last four decimal digits: 12345 gives 0.2345. Over a
    // range of 2, as for z below, that would be 0.469.
    EXPECT_FLOAT_EQ(v.x, float(first % 10000) * 0.0001f);
    EXPECT_EQ(v.y, 3.0f);
    EXPECT_FLOAT_EQ(v.z, float(second % 10000) * 0.0001f * 2.0f) << "y drew nothing, so z took the second value";

    for (int i = 0; i < 1000; ++i) {
        const float f = RandomFloat(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        // The upper bound is never reached: the largest fraction is 0.9999, which here gives -1 +
        // 2 × 0.9999 = 0.9998.
        ASSERT_LT(f, 1.0f);
    }
}

TEST_F(ParticleTest, DustRisesSpreadsDriftsAndDiesInItsFiftyFirstStep)
{
    DustCloud dust(Vector3(3.0f, 1.0f, 4.0f), DustCloud::kParticleCount);
    ASSERT_EQ(dust.GetParticles().size(), 30u);
    for (const Particle& p : dust.GetParticles()) {
        EXPECT_TRUE(p.alive);
        EXPECT_EQ(p.lifetime, 1.0f);
        // Positions are relative to the emitter: the cloud stands at (3, 1, 4), yet its particles
        // start at zero.
        EXPECT_EQ(p.position.LengthSq(), 0.0f);
        EXPECT_GE(Length(p.velocity), 5.0f - 1e-4f);
        EXPECT_LT(Length(p.velocity), 10.0f + 1e-4f);
        EXPECT_GT(p.velocity.y, 0.0f) << "a puff rises";
        EXPECT_EQ(Channel(p.colour, 24), 255u);
        EXPECT_GE(Channel(p.colour, 0), 191u);   // blue 0.75 to 0.85
        EXPECT_LE(Channel(p.colour, 0), 217u);
        EXPECT_GE(Channel(p.colour, 8), 217u);   // green 0.85 to 0.9
        EXPECT_LE(Channel(p.colour, 8), 230u);
        EXPECT_GE(Channel(p.colour, 16), 217u);  // red 0.85 to 0.95
        EXPECT_LE(Channel(p.colour, 16), 242u);
    }

    // This has to be a copy, since Update changes the particles in place.
    const Particle before = dust.GetParticles().front();
    dust.Update(kParticleStep);
    const Particle& after = dust.GetParticles().front();
    // The position moves by the velocity from before the step; drag and drift only affect the next
    // one.
    EXPECT_FLOAT_EQ(after.position.x, before.velocity.x * kParticleStep);
    // From 5 on each axis, one step gives x = 4.71, y = 4.58 and z = 4.65. Repeated over many
    // steps, x tends to 0.06 / 0.07, about 0.86, and y to -1, so a puff ends up drifting sideways
    // and sinking.
    EXPECT_FLOAT_EQ(after.velocity.x, before.velocity.x * 0.93f + 0.06f);
    EXPECT_FLOAT_EQ(after.velocity.y, before.velocity.y * 0.93f - 0.07f);
    EXPECT_FLOAT_EQ(after.velocity.z, before.velocity.z * 0.93f);

    // Counting starts at 2 because the first step was taken above.
    for (int step = 2; step <= 50; ++step)
        dust.Update(kParticleStep);
    EXPECT_FALSE(dust.IsDead()) << "fifty steps add up to just under a second";
    dust.Update(kParticleStep);
    EXPECT_TRUE(dust.IsDead());
    EXPECT_EQ(dust.GetParticles().size(), 30u) << "dead particles stay until the emitter goes";
    dust.RemoveDead();
    EXPECT_TRUE(dust.GetParticles().empty());
    EXPECT_TRUE(dust.IsDead()) << "an empty emitter is dead";
}

TEST_F(ParticleTest, SparksFlyEveryWayInBrightColoursAndDieInTheirSeventySixthStep)
{
    Sparkle sparkle(Vector3(), Sparkle::kParticleCount);
    ASSERT_EQ(sparkle.GetParticles().size(), 500u);
    bool fell = false;
    for (const Particle& p : sparkle.GetParticles()) {
        EXPECT_EQ(p.lifetime, 1.5f);
        fell |= p.velocity.y < 0.0f;
        for (int shift : { 0, 8, 16 }) {
            EXPECT_GE(Channel(p.colour, shift), 77u);
            EXPECT_LE(Channel(p.colour, shift), 255u);
        }
    }
    EXPECT_TRUE(fell) << "sparks fly downward too";

    const Particle before = sparkle.GetParticles().front();
    sparkle.Update(kParticleStep);
    // Sparks lose less speed than dust and have no sideways drift: a y of 5 becomes 4.89 and an x
    // of 5 becomes 4.9.
    EXPECT_FLOAT_EQ(sparkle.GetParticles().front().velocity.y, before.velocity.y * 0.98f - 0.01f);
    EXPECT_FLOAT_EQ(sparkle.GetParticles().front().velocity.x, before.velocity.x * 0.98f);
    for (int step = 2; step <= 75; ++step)
        sparkle.Update(kParticleStep);
    EXPECT_FALSE(sparkle.IsDead());
    sparkle.Update(kParticleStep);
    EXPECT_TRUE(sparkle.IsDead());

    sparkle.ResetAll();
    EXPECT_FALSE(sparkle.IsDead()) << "a reset starts every particle again";
}

TEST_F(ParticleTest, EmittersLiveInTheirOwnPools)
{
    ParticleSystem* dust = new DustCloud(Vector3(), 1);
    ParticleSystem* sparkle = new Sparkle(Vector3(), 1);
    ASSERT_NE(dust, nullptr);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(DustCloudPool.Owns(dust));
    EXPECT_FALSE(SparklePool.Owns(dust));
    EXPECT_TRUE(SparklePool.Owns(sparkle));
    // Both go through base class pointers, so each block has to find its way back to the pool of
    // its real type.
    delete dust;
    delete sparkle;
    EXPECT_FALSE(DustCloudPool.Owns(dust)) << "the block went back, marked free";
    EXPECT_FALSE(SparklePool.Owns(sparkle));
}

TEST_F(ParticleTest, InitMakesTheBufferAndTakesTheTextureFromTheArchive)
{
    // A name missing from the archive is accepted and leaves the emitter untextured, while an
    // entry that can't be decoded makes Init return false. The vertex buffer is there in all three
    // cases, so a false result doesn't mean that nothing was made.
    struct Case { const char* texture; bool result; bool textured; } cases[] = {
        { Sparkle::kTextureName, true, true },
        { "missing.png", true, false },
        { DustCloud::kTextureName, false, false },   // an entry that is no image
    };
    for (const Case& c : cases) {
        Sparkle emitter(Vector3(), 1);
        EXPECT_EQ(emitter.Init(device, c.texture), c.result) << c.texture;
        EXPECT_EQ(emitter.HasTexture(), c.textured) << c.texture;
        EXPECT_TRUE(emitter.HasVertexBuffer()) << c.texture;
    }
    Sparkle noDevice(Vector3(), 1);
    EXPECT_FALSE(noDevice.Init(nullptr, Sparkle::kTextureName));
    EXPECT_FALSE(noDevice.HasVertexBuffer());
    noDevice.Render();   // an emitter without a buffer draws nothing and touches no device
}

TEST_F(ParticleTest, RenderStatesAreSetAndUndoneAsEachEmitterNeeds)
{
    DustCloud dust(Vector3(), 1);
    Sparkle sparkle(Vector3(), 1);
    // The archive's own dustcloud.dds would make Init fail, so a missing name is used; the render
    // states don't depend on the texture.
    ASSERT_TRUE(dust.Init(device, "missing.dds"));
    ASSERT_TRUE(sparkle.Init(device, "missing.png"));
    struct Case { ParticleSystem* emitter; float pointSize; } cases[] = { { &dust, 1.0f }, { &sparkle, 2.0f } };
    for (const Case& c : cases) {
        DWORD size;
        // Copies the float's bits, the form in which the device stores the state: 2.0f is kept as
        // 0x40000000.
        memcpy(&size, &c.pointSize, sizeof size);
        // Starts from another blend factor, so the check for SRCALPHA can't pass on a value left
        // by the previous emitter.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        c.emitter->SetRenderStates();
        EXPECT_EQ(State(D3DRS_LIGHTING), DWORD(FALSE));
        EXPECT_EQ(State(D3DRS_POINTSPRITEENABLE), DWORD(TRUE));
        EXPECT_EQ(State(D3DRS_POINTSCALEENABLE), DWORD(TRUE));
        EXPECT_EQ(State(D3DRS_POINTSIZE), size);
        EXPECT_EQ(State(D3DRS_POINTSCALE_C), size);
        // With A at zero and C above zero, the fixed pipeline shrinks a point as its distance
        // grows.
        EXPECT_EQ(State(D3DRS_POINTSCALE_A), 0u);
        EXPECT_EQ(State(D3DRS_POINTSIZE_MIN), 0u);
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
        EXPECT_EQ(State(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
        EXPECT_EQ(State(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
        // Points still don't write depth, so the see-through parts of one sprite can't hide
        // another drawn after it.
        EXPECT_EQ(State(D3DRS_ZWRITEENABLE), DWORD(FALSE));
        DWORD alphaOp = 0, alphaArg = 0;
        device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
        device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &alphaArg);
        EXPECT_EQ(alphaOp, DWORD(D3DTOP_SELECTARG1));
        EXPECT_EQ(alphaArg, DWORD(D3DTA_TEXTURE));

        c.emitter->RestoreRenderStates();
        EXPECT_EQ(State(D3DRS_LIGHTING), DWORD(TRUE));
        EXPECT_EQ(State(D3DRS_POINTSPRITEENABLE), DWORD(FALSE));
        EXPECT_EQ(State(D3DRS_POINTSCALEENABLE), DWORD(FALSE));
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
        EXPECT_EQ(State(D3DRS_ZWRITEENABLE), DWORD(TRUE));
    }
}

TEST_F(ParticleTest, LivingPointsAreDrawnInBatchesAndTheWriteOffsetGoesRoundTheBuffer)
{
    PixelGrid grid(700, kSize);
    ASSERT_TRUE(grid.Init(device, "missing.png"));
    // Each batch moves the offset on by 512, even the one that holds only 188 points. The first
    // frame goes 0, 512, 1024; the second goes on to 1536 and then 2048, where it wraps to 0; the
    // third repeats the first.
    struct Frame { int lit; DWORD offsetAfter; } frames[] = {
        { 700, 1024 }, { 700, 0 }, { 700, 1024 },
    };
    for (const Frame& f : frames) {
        EXPECT_EQ(DrawnPixels(grid), f.lit) << "a batch of 512 and one of 188";
        EXPECT_EQ(grid.GetWriteOffset(), f.offsetAfter);
    }

    // One point goes from each end of the list, so both the start and the end of the walk have a
    // dead particle to skip.
    grid.Kill(0);
    grid.Kill(699);
    EXPECT_EQ(DrawnPixels(grid), 698) << "dead points are not drawn";

    // Exactly one full batch: it is drawn and moves the offset to 512, then the empty remainder
    // moves it to 1024.
    PixelGrid exact(512, kSize);
    ASSERT_TRUE(exact.Init(device, "missing.png"));
    EXPECT_EQ(DrawnPixels(exact), 512);
    EXPECT_EQ(exact.GetWriteOffset(), 1024u) << "the offset moves on after the empty last batch too";
}

TEST_F(ParticleTest, DeviceLossDropsTheBufferAndResetMakesItAgain)
{
    PixelGrid grid(100, kSize);
    ASSERT_TRUE(grid.Init(device, "missing.png"));
    EXPECT_EQ(DrawnPixels(grid), 100);
    // The device isn't really lost; the test calls the two notifications by hand, in the order a
    // real loss would bring them.
    grid.OnLostDevice();
    EXPECT_FALSE(grid.HasVertexBuffer());
    EXPECT_EQ(DrawnPixels(grid), 0);
    ASSERT_TRUE(grid.OnResetDevice());
    EXPECT_EQ(grid.GetWriteOffset(), 0u);
    EXPECT_EQ(DrawnPixels(grid), 100);
}

// An emitter that ends hands its buffer to the next one: a game's thousands of dust clouds reuse a few buffers.
TEST_F(ParticleTest, EmittersTakeTheirBuffersFromASharedPool)
{
    // Starts from an empty pool, so the counts below include only this test's buffers.
    ParticleBufferPool::ReleaseAll();
    {
        PixelGrid first(100, kSize);
        ASSERT_TRUE(first.Init(device, "missing.png"));
        EXPECT_EQ(ParticleBufferPool::FreeCount(), 0u);
    }
    // The emitter's destructor ran at the closing brace, and that is what put its buffer in the
    // pool.
    EXPECT_EQ(ParticleBufferPool::FreeCount(), 1u);
    {
        PixelGrid next(100, kSize);
        ASSERT_TRUE(next.Init(device, "missing.png"));
        EXPECT_EQ(ParticleBufferPool::FreeCount(), 0u);
        EXPECT_EQ(DrawnPixels(next), 100) << "a reused buffer draws the new emitter's points";
    }
    // All these emitters must be alive at once; made one after another, they would keep passing on
    // the same buffer.
    std::vector<std::unique_ptr<PixelGrid>> burst;
    for (size_t i = 0; i < ParticleBufferPool::kMaxFree + 3; ++i) {
        burst.push_back(std::make_unique<PixelGrid>(1, kSize));
        ASSERT_TRUE(burst.back()->Init(device, "missing.png"));
    }
    burst.clear();
    // Of the buffers handed back, three are above the limit and aren't kept.
    EXPECT_EQ(ParticleBufferPool::FreeCount(), ParticleBufferPool::kMaxFree);
    ParticleBufferPool::ReleaseAll();
    EXPECT_EQ(ParticleBufferPool::FreeCount(), 0u);
}

// Emitters of one image share one texture, read and made once; each holds its own reference, so the texture
// lives on while an emitter holds it after the shared references go.
TEST_F(ParticleTest, EmittersOfOneImageShareOneTexture)
{
    // Drops textures left by earlier tests, so the count of 1 below comes from these two emitters.
    ParticleTextures::ReleaseAll();
    IDirect3DTexture9* shared = nullptr;
    {
        Sparkle first(Vector3(), 1), second(Vector3(), 1);
        ASSERT_TRUE(first.Init(device, Sparkle::kTextureName));
        ASSERT_TRUE(second.Init(device, Sparkle::kTextureName));
        EXPECT_EQ(ParticleTextures::Count(), 1u);
        ASSERT_EQ(ParticleTextures::Take(device, Sparkle::kTextureName, &shared), D3D_OK);
        ASSERT_NE(shared, nullptr);
        // Take added a reference for the caller, making four with the store's and the two
        // emitters'. Release gives that one back and returns the three that remain.
        EXPECT_EQ(shared->Release(), 3u) << "the store's and each emitter's";
        // Starts as a non-null pointer, so the null check below proves that Take wrote to it. No
        // reference is added for this copy.
        IDirect3DTexture9* missing = shared;
        EXPECT_EQ(ParticleTextures::Take(device, "missing.png", &missing), D3D_OK);
        EXPECT_EQ(missing, nullptr);
        ParticleTextures::ReleaseAll();
        EXPECT_EQ(ParticleTextures::Count(), 0u);
        // Keeps the texture alive past the closing brace, so the pointer can still be used there.
        // The two emitters' references go at the brace, and the last Release takes the count from
        // 1 to 0.
        shared->AddRef();
    }
    EXPECT_EQ(shared->Release(), 0u) << "the emitters' references went with them";
}

TEST_F(ParticleTest, ASparkleBurstShowsOnTheScreen)
{
    // The view is the identity, so the camera looks along +z from the origin with the burst 10
    // units ahead. A 45 degree view reaches 10 × tan 22.5°, about 4.1 units, to each side there.
    Sparkle sparkle(Vector3(0.0f, 0.0f, 10.0f), Sparkle::kParticleCount);
    ASSERT_TRUE(sparkle.Init(device, Sparkle::kTextureName));
    sparkle.Update(kParticleStep);
    D3DXMATRIX identity, projection;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 1.0f, 0.1f, 400.0f);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    // Colour comes from the particle, while the emitter's own states take alpha from the texture;
    // the white bitmap is opaque, so no spark is blended away.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    sparkle.SetWorld();
    sparkle.Render();
    UINT width = 0;
    std::vector<D3DCOLOR> pixels = ReadPixels(&width);
    int lit = 0;
    for (D3DCOLOR pixel : pixels)
        lit += (pixel & 0x00FFFFFFu) != 0;
    EXPECT_GT(lit, 50) << "the burst's sprites reach the screen around its centre";
    EXPECT_NE(pixels[(kSize / 2) * width + kSize / 2] & 0x00FFFFFFu, 0u);
    EXPECT_EQ(pixels[0] & 0x00FFFFFFu, 0u) << "nothing reaches the corner yet";
}

namespace {

// Collects the positions that "Fireworks" carries.
class FireworksListener
{
public:
    // An event with other data, or none, makes the cast null and is passed over, still returning
    // true.
    bool OnFireworks(Event* e)
    {
        const auto* data = dynamic_cast<const PositionEventData*>(e->GetData());
        if (data)
            centres.push_back(data->m_position);
        return true;
    }
    std::vector<Vector3> centres;
};

}

TEST(FireworksProcess, GoesOffMaximumPlusOneTimesAnnouncingTheCentre)
{
    FireworksListener listener;
    EventManager::Instance()->RegisterHandler(Events::Fireworks,
                                              new EventHandler<FireworksListener>(&listener, &FireworksListener::OnFireworks));
    SeedParticleRandom(3);
    FireworksProcess fireworks(8.5f, 12.0f, -3.0f, 5);
    int frames = 0;
    // Update returns false once the last burst is done. The limit on frames only keeps a process
    // that never ends from hanging the test.
    while (fireworks.Update(0.016f) && frames < 100000)
        ++frames;
    EXPECT_EQ(fireworks.GetBurstCount(), 6);
    EXPECT_GT(frames, 6) << "bursts come on a few frames only";
    // No event queue is ticked here, so the announcements have to reach the listener during Update
    // itself.
    ASSERT_EQ(listener.centres.size(), 6u);
    for (const Vector3& centre : listener.centres) {
        EXPECT_EQ(centre.x, 8.5f);
        EXPECT_EQ(centre.y, 12.0f);
        EXPECT_EQ(centre.z, -3.0f);
    }
    // A finished process stays finished: one more update neither revives it nor announces another
    // burst.
    EXPECT_FALSE(fireworks.Update(0.016f));
    EXPECT_EQ(listener.centres.size(), 6u);
    // The manager goes before the listener, a local that its handler still points to, leaves
    // scope.
    delete EventManager::Instance();
    delete Graphics::Instance();
}

// The effects' sequence starts from the millisecond clock of the start, so every run draws other dust.
TEST(ParticleRandom, StartupSeedIsTheClock)
{
    // Four numbers rather than one make it unlikely that a wrong seed matches by chance.
    const auto draws = [] {
        std::vector<int> values;
        for (int i = 0; i < 4; ++i)
            values.push_back(ParticleRandom());
        return values;
    };
    // The seed is taken somewhere between the two clock readings, so trying each millisecond from
    // one to the other must find it.
    const DWORD before = timeGetTime();
    SeedStartupRandom();
    const std::vector<int> started = draws();
    const DWORD after = timeGetTime();
    bool fromTheClock = false;
    // The test for inequality instead of "less than" keeps the loop right when the 32-bit clock
    // wraps: from 0xFFFFFFFE to 1 it tries 0xFFFFFFFE, 0xFFFFFFFF, 0 and 1.
    for (DWORD clock = before; clock != after + 1 && !fromTheClock; ++clock) {
        SeedParticleRandom(clock);
        fromTheClock = draws() == started;
    }
    EXPECT_TRUE(fromTheClock);
}
