// Buffer locks as the terrain and the particle emitters use them, and draw calls that would read past their data.

#include "DeviceFixture.h"

#include <cstring>
#include <functional>

namespace {

// FVF 0x44: the minimap's pre-transformed coloured vertex.
struct MapVertex {
    // Position and then colour is the order the vertex format prescribes. With 16 + 4 = 20 bytes
    // and no padding, sizeof(MapVertex) also serves as the stream's stride.
    float x, y, z, rhw;
    D3DCOLOR color;
};
// XYZRHW says the positions are already in screen pixels, so these draws need no matrices.
const DWORD kMapVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
// Drawn as a fan, four corners make two triangles, hence the primitive count of 2 in the fan draws
// below.
const UINT kQuadVertices = 4;

// Writes the corners in turn round the rectangle, as a triangle fan needs them. The destination
// must have room for 4 * 20 = 80 bytes.
void WriteQuad(void* to, float left, float top, float right, float bottom, D3DCOLOR color)
{
    // Direct3D 9 puts pixel centres at whole coordinates, so moving the edges back by half a pixel
    // makes them fall between pixels: a quad from 10 to 20 covers pixels 10 to 19. The tests then
    // read a pixel near the middle, such as 15, well away from any edge.
    const MapVertex quad[kQuadVertices] = {
        { left - 0.5f, top - 0.5f, 0.5f, 1, color }, { right - 0.5f, top - 0.5f, 0.5f, 1, color },
        { right - 0.5f, bottom - 0.5f, 0.5f, 1, color }, { left - 0.5f, bottom - 0.5f, 0.5f, 1, color },
    };
    std::memcpy(to, quad, sizeof quad);
}

}

// Gives each test a dynamic vertex buffer with room for two quads, already bound to stream 0 with
// its format set. A test that binds a buffer of its own takes it off the stream again before
// releasing it.
class BufferLocks : public DeviceFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already use the device.
        DeviceFixture::SetUp();
        const DWORD usage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
        // Room for 2 * 4 = 8 vertices, or 160 bytes. Direct3D 9 does not allow dynamic usage in
        // the managed pool, hence the default pool. If this assertion fails, the test body is
        // skipped but TearDown still runs.
        ASSERT_EQ(device->CreateVertexBuffer(2 * kQuadVertices * sizeof(MapVertex), usage, kMapVertexFVF,
                                             D3DPOOL_DEFAULT, &dynamic, nullptr), D3D_OK);
        device->SetFVF(kMapVertexFVF);
        device->SetStreamSource(0, dynamic, 0, sizeof(MapVertex));
    }
    void TearDown() override
    {
        // In Direct3D a bound stream holds a reference to its buffer, so it is unbound before the
        // release is expected to bring the count to 0.
        device->SetStreamSource(0, nullptr, 0, 0);
        // Null when SetUp could not create the buffer.
        if (dynamic) {
            EXPECT_EQ(dynamic->Release(), 0u);
        }
        // The base goes last, so that the buffer is released before the fixture's own tear-down.
        DeviceFixture::TearDown();
    }

    // Owned by the fixture: created in SetUp and released in TearDown, so tests must not release
    // it.
    IDirect3DVertexBuffer9* dynamic = nullptr;
};

// The emitters' pattern: DISCARD at offset 0, NOOVERWRITE further on, each range drawn as soon as it is written.
TEST_F(BufferLocks, DiscardAndNoOverwriteRangesDrawWhatWasWritten)
{
    const UINT quadBytes = kQuadVertices * sizeof(MapVertex);
    void* data = nullptr;
    ASSERT_EQ(dynamic->Lock(0, quadBytes, &data, D3DLOCK_DISCARD), D3D_OK);
    WriteQuad(data, 10, 10, 20, 20, 0xFFFF0000u);
    ASSERT_EQ(dynamic->Unlock(), D3D_OK);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);

    // NOOVERWRITE promises to leave alone the bytes that earlier draws may still be reading. Byte
    // 80 is where vertex 4 starts, which is why the draw below starts at kQuadVertices.
    ASSERT_EQ(dynamic->Lock(quadBytes, quadBytes, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    WriteQuad(data, 30, 10, 40, 20, 0xFF00FF00u);
    ASSERT_EQ(dynamic->Unlock(), D3D_OK);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, kQuadVertices, 2), D3D_OK);

    // Back to offset 0, over the range that the first draw used. DISCARD is what permits this
    // without waiting for that draw.
    ASSERT_EQ(dynamic->Lock(0, quadBytes, &data, D3DLOCK_DISCARD), D3D_OK);
    WriteQuad(data, 50, 10, 60, 20, 0xFF0000FFu);
    ASSERT_EQ(dynamic->Unlock(), D3D_OK);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);

    // The second quad again, through 16-bit indices and a base vertex.
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(kQuadVertices * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                        D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    // An offset and size of 0 lock the whole buffer.
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    const WORD fan[kQuadVertices] = { 0, 1, 2, 3 };
    std::memcpy(data, fan, sizeof fan);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    // Wipes the three quads drawn so far, so a green pixel at (35, 15) can come only from the
    // indexed draw, and the blue quad's place must be background again.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    device->SetIndices(indices);
    // The base vertex of 4 is added to each index, so indices 0 to 3 read vertices 4 to 7, the
    // second quad.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, kQuadVertices, 0, kQuadVertices, 0, 2), D3D_OK);
    Image indexed = Read();
    EXPECT_EQ(indexed.At(35, 15), 0xFF00FF00u);
    EXPECT_EQ(indexed.At(55, 15), kBackground);
    // Unbound first, so that the release below drops the last reference.
    device->SetIndices(nullptr);
    EXPECT_EQ(indices->Release(), 0u);
}

// A dynamic write-only buffer holds its CPU copy only while it is locked, so the emitters' many point buffers hold
// none between frames; nested locks of two ranges both go up at the last unlock.
TEST_F(BufferLocks, StreamedBuffersHoldACopyOnlyWhileLocked)
{
    const UINT quadBytes = kQuadVertices * sizeof(MapVertex);
    // Kept as a reference, since the same storage is asked again after each lock and unlock.
    const BufferStorage& storage = dynamic->Storage();
    EXPECT_EQ(storage.HeldBytes(), 0u);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(dynamic->Lock(0, quadBytes, &first, D3DLOCK_DISCARD), D3D_OK);
    // The lock covers 80 bytes, but the copy held is the size of the whole buffer, 160 bytes.
    EXPECT_EQ(storage.HeldBytes(), size_t(storage.Size()));
    // Taken while the first lock is still open. Both ranges are written only after this, so the
    // second lock must leave the first pointer valid.
    ASSERT_EQ(dynamic->Lock(quadBytes, quadBytes, &second, D3DLOCK_NOOVERWRITE), D3D_OK);
    WriteQuad(first, 10, 30, 20, 40, 0xFFFF0000u);
    WriteQuad(second, 30, 30, 40, 40, 0xFF00FF00u);
    // Unlocks are counted, not matched to a range: the first of the two closes neither range for
    // good.
    ASSERT_EQ(dynamic->Unlock(), D3D_OK);
    EXPECT_EQ(storage.HeldBytes(), size_t(storage.Size())) << "the outer lock still holds it";
    ASSERT_EQ(dynamic->Unlock(), D3D_OK);
    EXPECT_EQ(storage.HeldBytes(), 0u);
    // The draws come after the copy is gone, so the two colours show that both ranges were
    // uploaded.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, kQuadVertices, 2), D3D_OK);
    const Image image = Read();
    EXPECT_EQ(image.At(15, 35), 0xFFFF0000u);
    EXPECT_EQ(image.At(35, 35), 0xFF00FF00u);
}

// Rewrites one buffer three times with the same quad in another colour. Each draw must show the
// latest contents, not those of an earlier upload.
TEST_F(BufferLocks, ManagedBufferRewrittenWholeEachFrame)
{
    IDirect3DVertexBuffer9* managed = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(kQuadVertices * sizeof(MapVertex), D3DUSAGE_WRITEONLY, kMapVertexFVF,
                                         D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    // Takes the place of the fixture's buffer on stream 0. The vertex format set in SetUp still
    // fits.
    device->SetStreamSource(0, managed, 0, sizeof(MapVertex));
    for (D3DCOLOR color : { 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu }) {
        void* data = nullptr;
        ASSERT_EQ(managed->Lock(0, 0, &data, 0), D3D_OK);
        WriteQuad(data, 70, 70, 80, 80, color);
        ASSERT_EQ(managed->Unlock(), D3D_OK);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
        // Read within the loop, because the next round draws over the same pixels.
        EXPECT_EQ(Read().At(75, 75), color);
    }
    device->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(managed->Release(), 0u);
}

// Draws from one buffer and declaration keep to the texture coordinate set each stage is told to read.
TEST_F(BufferLocks, StagesSwitchTexCoordSetsOverOneBuffer)
{
    // Two texels, red then green; set 0 of the quad reads the red one, set 1 the green one.
    IDirect3DTexture9* texels = nullptr;
    // With two texels across, their centres lie at u = 0.5 / 2 = 0.25 and 1.5 / 2 = 0.75, the
    // values the two coordinate sets use below.
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texels, nullptr), D3D_OK);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(texels->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The level has a single row, so the pitch is not needed to reach its texels.
    static_cast<D3DCOLOR*>(locked.pBits)[0] = 0xFFFF0000u;
    static_cast<D3DCOLOR*>(locked.pBits)[1] = 0xFF00FF00u;
    ASSERT_EQ(texels->UnlockRect(0), D3D_OK);
    struct TwoSetVertex {
        float x, y, z, rhw;
        D3DCOLOR color;
        float u0, v0, u1, v1;
    };
    // TEX2 declares two coordinate sets, of two floats each by default, after the colour. This
    // matches the 16 + 4 + 16 = 36 bytes of TwoSetVertex.
    const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2;
    IDirect3DVertexBuffer9* quad = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(kQuadVertices * sizeof(TwoSetVertex), D3DUSAGE_WRITEONLY, fvf,
                                         D3DPOOL_MANAGED, &quad, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(quad->Lock(0, 0, &data, 0), D3D_OK);
    const float corners[kQuadVertices][2] = { { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 } };
    // All four corners carry the same coordinates, so the whole quad samples one texel per set.
    // White vertices leave the texel's colour unchanged where a stage multiplies the two.
    for (UINT i = 0; i < kQuadVertices; ++i)
        static_cast<TwoSetVertex*>(data)[i] = { corners[i][0] - 0.5f, corners[i][1] - 0.5f, 0.5f, 1, 0xFFFFFFFFu,
                                                0.25f, 0.5f, 0.75f, 0.5f };
    ASSERT_EQ(quad->Unlock(), D3D_OK);
    device->SetFVF(fvf);
    device->SetStreamSource(0, quad, 0, sizeof(TwoSetVertex));
    device->SetTexture(0, texels);
    // Going back to set 0 tests the switch in both directions, and leaves the stage at its
    // Direct3D default.
    for (DWORD set : { 0u, 1u, 0u }) {
        // Nothing else changes between the draws, so a vertex layout remembered by buffer and
        // format alone would sample the wrong texel here.
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, set);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
        EXPECT_EQ(Read().At(15, 15), set == 0 ? 0xFFFF0000u : 0xFF00FF00u) << set;
    }
    // Texture and stream are unbound so that both releases below can reach 0.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(quad->Release(), 0u);
    EXPECT_EQ(texels->Release(), 0u);
}

// Indices are held to the vertices they read: a draw of the part of an index buffer that fits its vertices
// succeeds though other indices of the buffer reach further, and an index rewritten past them fails at once.
TEST_F(BufferLocks, IndexedDrawsCheckTheIndicesTheyDraw)
{
    IDirect3DVertexBuffer9* quad = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(kQuadVertices * sizeof(MapVertex), D3DUSAGE_WRITEONLY, kMapVertexFVF,
                                         D3DPOOL_MANAGED, &quad, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(quad->Lock(0, 0, &data, 0), D3D_OK);
    WriteQuad(data, 10, 10, 20, 20, 0xFF00FF00u);
    ASSERT_EQ(quad->Unlock(), D3D_OK);
    IDirect3DIndexBuffer9* indices = nullptr;
    // Two copies of the same fan, so either half can be drawn alone by starting at index 0 or 4.
    const WORD twice[2 * kQuadVertices] = { 0, 1, 2, 3, 0, 1, 2, 3 };
    ASSERT_EQ(device->CreateIndexBuffer(sizeof twice, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        &indices, nullptr), D3D_OK);
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, twice, sizeof twice);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    device->SetStreamSource(0, quad, 0, sizeof(MapVertex));
    device->SetIndices(indices);
    // Starts at index 4, so it reads only the second half of the index buffer.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, 0, 0, kQuadVertices, kQuadVertices, 2), D3D_OK);
    EXPECT_EQ(Read().At(15, 15), 0xFF00FF00u);

    // Rewritten one index at a time; each row draws one half of the buffer.
    const struct { UINT position; WORD index; UINT drawnFrom; HRESULT result; } rewrites[] = {
        { 2 * kQuadVertices - 1, 2 * kQuadVertices, kQuadVertices, D3DERR_INVALIDCALL },
        { 2 * kQuadVertices - 1, 2 * kQuadVertices, 0, D3D_OK },
        { 0, kQuadVertices, 0, D3DERR_INVALIDCALL },
    };
    // The rewrites add up, as nothing is restored between rows. Index 8 at position 7 spoils the
    // second half (drawn from 4) but not the first (drawn from 0). Then index 4 at position 0
    // spoils the first half too, being one past the last vertex, 3.
    for (const auto& rewrite : rewrites) {
        // Locks just the two bytes of one index, so a check that remembers earlier index values
        // must notice even a partial rewrite.
        ASSERT_EQ(indices->Lock(rewrite.position * sizeof(WORD), sizeof(WORD), &data, 0), D3D_OK);
        *static_cast<WORD*>(data) = rewrite.index;
        ASSERT_EQ(indices->Unlock(), D3D_OK);
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, 0, 0, kQuadVertices, rewrite.drawnFrom, 2),
                  rewrite.result) << rewrite.position << " drawn from " << rewrite.drawnFrom;
    }

    device->SetIndices(nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(indices->Release(), 0u);
    EXPECT_EQ(quad->Release(), 0u);
}

// Runs a table of calls that must each return D3DERR_INVALIDCALL. The rows share one device, so a
// row that changes its state puts it back before the next one runs.
TEST_F(BufferLocks, CallsOutsideTheirDataFail)
{
    const UINT size = 2 * kQuadVertices * sizeof(MapVertex);
    void* data = nullptr;
    // These start as null so that the end of the test can show that failed creations stored
    // nothing in them.
    IDirect3DVertexBuffer9* noBuffer = nullptr;
    IDirect3DIndexBuffer9* noIndices = nullptr;
    IDirect3DTexture9* noTexture = nullptr;
    IDirect3DIndexBuffer9* farIndex = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(3 * sizeof(WORD), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &farIndex, nullptr),
              D3D_OK);
    ASSERT_EQ(farIndex->Lock(0, 0, &data, 0), D3D_OK);
    // The fixture's buffer holds vertices 0 to 7, so index 8 is the first one past it.
    const WORD pastTheEnd[3] = { 0, 1, 2 * kQuadVertices };
    std::memcpy(data, pastTheEnd, sizeof pastTheEnd);
    farIndex->Unlock();
    MapVertex vertices[kQuadVertices];
    WriteQuad(vertices, 1, 1, 2, 2, 0xFFFFFFFFu);
    // Only four vertices are passed with the call, so index 4 is one too many.
    const WORD badUserIndices[3] = { 0, 1, kQuadVertices };

    // The calls run in the loop at the end, in table order. The limits are just passed: a lock at
    // byte 156 of 8 bytes ends at 164 of 160; a fan of two triangles from vertex 6 needs vertices
    // up to 9 of 0 to 7; a 4 x 4 texture has levels of 4, 2 and 1 pixels, so a fourth cannot
    // exist.
    struct Case {
        const char* name;
        std::function<HRESULT()> call;
    } cases[] = {
        { "lock past the end", [&] { return dynamic->Lock(size - 4, 8, &data, 0); } },
        { "lock starting past the end", [&] { return dynamic->Lock(size + 4, 0, &data, 0); } },
        { "unlock without a lock", [&] { return dynamic->Unlock(); } },
        { "vertex buffer of no bytes",
          [&] { return device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &noBuffer, nullptr); } },
        { "index buffer of a pixel format",
          [&] { return device->CreateIndexBuffer(6, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &noIndices, nullptr); } },
        { "draw past the vertex buffer", [&] { return device->DrawPrimitive(D3DPT_TRIANGLEFAN, 6, 2); } },
        { "indexed draw without indices",
          [&] { return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1); } },
        { "index naming a vertex past the buffer",
          [&] {
              // Bound for this call only, and the result is kept until the indices are unbound, so
              // no later row inherits them.
              device->SetIndices(farIndex);
              HRESULT result = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1);
              device->SetIndices(nullptr);
              return result;
          } },
        { "indices past the index buffer",
          [&] {
              device->SetIndices(farIndex);
              // Starting at index 1, one triangle needs indices 1 to 3, but the buffer ends at 2.
              // The draw thus fails on the count of indices as well as on their values.
              HRESULT result = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1);
              device->SetIndices(nullptr);
              return result;
          } },
        { "user index outside its declared range",
          [&] {
              return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, kQuadVertices, 1, badUserIndices,
                                                    D3DFMT_INDEX16, vertices, sizeof(MapVertex));
          } },
        { "texture of no pixels",
          [&] { return device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &noTexture, nullptr); } },
        { "more levels than the chain has",
          [&] { return device->CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &noTexture, nullptr); } },
        { "render state out of range", [&] { return device->SetRenderState(D3DRENDERSTATETYPE(300), 0); } },
        { "end without a scene", [&] { return device->EndScene(); } },
        { "present inside a scene",
          [&] {
              // The scene is opened and closed within the row, since the calls outside it expect
              // none to be open.
              device->BeginScene();
              HRESULT result = device->Present(nullptr, nullptr, nullptr, nullptr);
              device->EndScene();
              return result;
          } },
        { "viewport outside the back buffer",
          [&] {
              // The right edge falls at 100 + 64 = 164, which has to lie beyond the back buffer's
              // width for this row to hold.
              D3DVIEWPORT9 outside = { 100, 0, 64, 64, 0.0f, 1.0f };
              return device->SetViewport(&outside);
          } },
    };
    // The name is printed on failure, since all rows share this one expectation.
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), D3DERR_INVALIDCALL) << c.name;
    EXPECT_EQ(noBuffer, nullptr);
    EXPECT_EQ(noIndices, nullptr);
    EXPECT_EQ(noTexture, nullptr);
    EXPECT_EQ(farIndex->Release(), 0u);
}

// A texture holds no copy of its pixels outside a lock: a lock reads the level back from OpenGL, and an unlock
// uploads it and lets the copy go, so what was written is what the next lock, and the sampler, see.
TEST_F(BufferLocks, TexturePixelsLiveInOpenGLOutsideLocks)
{
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the full chain: 4 x 4, 2 x 2 and 1 x 1.
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->HeldBytes(), 0u);
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        const UINT side = 4 >> level;
        // Only the locked level is held, at four bytes a pixel: 64, 16 and then 4 bytes.
        EXPECT_EQ(texture->HeldBytes(), size_t(side) * side * 4);
        EXPECT_EQ(static_cast<DWORD*>(locked.pBits)[0], 0u) << "a new texture reads as zeros";
        // The level goes into the red byte and the pixel's number into the low bits, so pixel 3 of
        // level 1 is 0xFF010003 and no two pixels of the texture are alike.
        for (UINT i = 0; i < side * side; ++i)
            static_cast<DWORD*>(locked.pBits)[i] = 0xFF000000u | (level << 16) | i;
        ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
        EXPECT_EQ(texture->HeldBytes(), 0u);
    }
    // A second pass, after all levels are written, also catches an upload that landed in another
    // level.
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const UINT side = 4 >> level;
        for (UINT i = 0; i < side * side; ++i)
            EXPECT_EQ(static_cast<DWORD*>(locked.pBits)[i], 0xFF000000u | (level << 16) | i) << level << ' ' << i;
        ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
    }
    EXPECT_EQ(texture->HeldBytes(), 0u);
    EXPECT_EQ(texture->Release(), 0u);
}

// A lock of a rectangle sends up the rectangle alone: its new pixels reach the texture, the rest of the level
// keeps its own. A plain lock reads the level back first (the rectangle shows the pixels it had); a discarding one
// reads nothing back and holds a copy of the rectangle alone, rows as long as the rectangle's.
TEST_F(BufferLocks, RectangleLocksWriteTheirRectangleAlone)
{
    constexpr UINT kSide = 8;
    // Right and bottom are exclusive, so this is 3 x 2 pixels. Unequal sides and an off-centre
    // place make swapped axes or a wrong origin show up.
    const RECT area = { 2, 5, 5, 7 };
    const UINT areaWidth = UINT(area.right - area.left), areaHeight = UINT(area.bottom - area.top);
    const auto inArea = [&](UINT x, UINT y) {
        return LONG(x) >= area.left && LONG(x) < area.right && LONG(y) >= area.top && LONG(y) < area.bottom;
    };
    // Numbers the pixels of the level row by row: (4, 6) gets 6 * 8 + 4 = 52.
    const auto before = [](UINT x, UINT y) { return 0xFF000000u | (y * kSide + x); };
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(kSide, kSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // The pitch and held bytes expected of each kind of lock: 32 and 256 for the plain one, which
    // holds the whole level, and 12 and 24 for the discarding one, which holds 3 x 2 pixels.
    const struct {
        DWORD flags;
        UINT pitch;
        size_t held;
    } cases[] = {
        { 0, kSide * 4, size_t(kSide) * kSide * 4 },
        { D3DLOCK_DISCARD, areaWidth * 4, size_t(areaWidth) * areaHeight * 4 },
    };
    for (const auto& c : cases) {
        D3DLOCKED_RECT locked = {};
        // Refills the whole level in each round, so the second case does not find the first one's
        // rectangle.
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < kSide; ++y)
            for (UINT x = 0; x < kSide; ++x)
                static_cast<DWORD*>(locked.pBits)[y * kSide + x] = before(x, y);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

        ASSERT_EQ(texture->LockRect(0, &locked, &area, c.flags), D3D_OK);
        EXPECT_EQ(UINT(locked.Pitch), c.pitch) << c.flags;
        EXPECT_EQ(texture->HeldBytes(), c.held) << c.flags;
        // Rows are stepped by the reported pitch because it differs between the two cases. Row 0
        // is the rectangle's top row, not the level's.
        const auto row = [&](UINT y) {
            return reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * UINT(locked.Pitch));
        };
        // Only the plain lock promises the old pixels. Pixel (2, 1) of the rectangle is (4, 6) of
        // the level, which held 52.
        if (c.flags == 0) {
            EXPECT_EQ(row(1)[2], before(area.left + 2, area.top + 1));
        }
        // Alpha 0xAA sets the new pixels apart from the old ones, which have 0xFF. The values
        // count from the rectangle's corner.
        for (UINT y = 0; y < areaHeight; ++y)
            for (UINT x = 0; x < areaWidth; ++x)
                row(y)[x] = 0xAA000000u | (y << 8) | x;
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        EXPECT_EQ(texture->HeldBytes(), 0u);

        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < kSide; ++y)
            for (UINT x = 0; x < kSide; ++x) {
                // Turns level coordinates back into the rectangle's: (4, 6) becomes column 2 of
                // row 1, so 0xAA000102 is wanted there.
                const DWORD wanted =
                    inArea(x, y) ? 0xAA000000u | ((y - UINT(area.top)) << 8) | (x - UINT(area.left)) : before(x, y);
                EXPECT_EQ(static_cast<DWORD*>(locked.pBits)[y * kSide + x], wanted)
                    << c.flags << " at " << x << ',' << y;
            }
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    }
    EXPECT_EQ(texture->Release(), 0u);
}

// Compressed levels lock by whole 4 x 4 blocks, and each level reports its own size.
TEST_F(BufferLocks, TextureLevelsAndCompressedLocks)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 8, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // The longer side sets the length of the chain: 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    EXPECT_EQ(texture->GetLevelCount(), 5u);
    D3DSURFACE_DESC desc = {};
    // Level 2 is 16 >> 2 = 4 by 8 >> 2 = 2 pixels. The size is reported in pixels, not rounded up
    // to the block's height of 4.
    ASSERT_EQ(texture->GetLevelDesc(2, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(texture->GetLevelDesc(5, &desc), D3DERR_INVALIDCALL);

    // Every 16-byte block of level 0 holds its own number; the block at (4, 4) is the second of the second row.
    D3DLOCKED_RECT whole = {}, part = {};
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
    // For a compressed level the pitch is the length of a row of blocks: 16 / 4 = 4 blocks of 16
    // bytes.
    EXPECT_EQ(whole.Pitch, 4 * 16);
    for (int i = 0; i < 2 * 4 * 16; ++i)
        static_cast<BYTE*>(whole.pBits)[i] = BYTE(i / 16);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    RECT block = { 4, 4, 8, 8 };
    ASSERT_EQ(texture->LockRect(0, &part, &block, 0), D3D_OK);
    // Block column 1 of block row 1 is number 1 * 4 + 1 = 5. The first and last bytes together
    // show that the pointer is at the block's start.
    EXPECT_EQ(static_cast<BYTE*>(part.pBits)[0], 5);
    EXPECT_EQ(static_cast<BYTE*>(part.pBits)[15], 5);
    // A level that is already locked refuses a second lock, and the first one stays in force, as
    // the unlock below succeeds.
    EXPECT_EQ(texture->LockRect(0, &part, &block, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // Starts and ends in the middle of a block, at x = 2 and x = 6.
    RECT unaligned = { 2, 0, 6, 4 };
    EXPECT_EQ(texture->LockRect(0, &part, &unaligned, 0), D3DERR_INVALIDCALL);
    // Level 1 was never locked.
    EXPECT_EQ(texture->UnlockRect(1), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->Release(), 0u);

    // Direct3D counts an automatically mipmapped texture as one level.
    ASSERT_EQ(device->CreateTexture(8, 8, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                    nullptr), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    EXPECT_EQ(texture->Release(), 0u);
}
