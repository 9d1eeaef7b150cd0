/*
 * Checks a pool that hands out blocks of one size from chunks: when it grows, how freed blocks are
 * reused, how they are aligned and which pointers it calls its own. With its third constructor
 * argument true, the pool fills blocks with marker bytes and ignores frees of pointers that it
 * does not own. Tests with a small pool of their own can predict addresses, as a new chunk is
 * handed out from its end downwards; tests on the global pools start from whatever state those are
 * in. The last test shares one pool between two threads.
 */
#include "core/MemoryPool.h"

#include "core/Event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

struct ThreeDoubles { double a, b, c; };           // 24 bytes: a block of exactly sizeof would drift off 16
struct alignas(16) Aligned16 { float v[5]; };      // 32 bytes, 16-aligned

const u8* Bytes(const void* p) { return static_cast<const u8*>(p); }

// True when bytes [from, to) of the block all hold value.
bool Filled(const void* block, size_t from, size_t to, u8 value)
{
    return std::all_of(Bytes(block) + from, Bytes(block) + to, [value](u8 b) { return b == value; });
}

// Signed, and negative when to lies below from. Both must lie in the same chunk, as pointer
// differences mean nothing elsewhere.
std::ptrdiff_t Distance(const void* from, const void* to) { return Bytes(to) - Bytes(from); }

}

TEST(MemoryPool, GrowsByOneChunkWhenTheFreeListRunsOut)
{
    MemoryPool<Event> pool(5000, false, true);
    const std::ptrdiff_t blockSize = std::ptrdiff_t(pool.BlockSize());
    std::vector<void*> blocks;
    for (int i = 0; i < 5000; ++i)
        blocks.push_back(pool.Allocate());
    EXPECT_EQ(pool.ChunkCount(), 1);
    EXPECT_EQ(Distance(blocks[4999], blocks[0]), 4999 * blockSize) << "handed out from the chunk's end";

    for (int i = 0; i < 5000; ++i)
        blocks.push_back(pool.Allocate());
    EXPECT_EQ(pool.ChunkCount(), 2) << "block 5001 opened the second chunk";
    EXPECT_EQ(Distance(blocks[9999], blocks[5000]), 4999 * blockSize) << "block 5001 is the new chunk's last";
    EXPECT_FALSE(pool.Owns(nullptr));
}

TEST(MemoryPool, EventPoolHoldsFiveThousandEventsPerChunk)
{
    std::vector<void*> blocks;
    const int chunks = EventPool.ChunkCount();
    EXPECT_GE(chunks, 1) << "allocated before the program starts";
    // Other code may hold blocks of this global pool, so its free blocks are used up first. The
    // block that raises the count is the first of a new chunk.
    while (EventPool.ChunkCount() == chunks)
        blocks.push_back(EventPool.Allocate());
    void* opener = blocks.back();
    for (int i = 1; i < 5000; ++i)
        blocks.push_back(EventPool.Allocate());
    EXPECT_EQ(EventPool.ChunkCount(), chunks + 1);
    EXPECT_EQ(Distance(blocks.back(), opener), 4999 * std::ptrdiff_t(EventPool.BlockSize()));
    blocks.push_back(EventPool.Allocate());
    EXPECT_EQ(EventPool.ChunkCount(), chunks + 2);
    // The pool outlives this test, so everything goes back.
    for (void* block : blocks)
        EventPool.Free(block);
}

TEST(MemoryPool, DebugFillsMarkNewHandedOutAndFreedBlocks)
{
    MemoryPool<ThreeDoubles> pool(4, false, true);
    const size_t size = pool.BlockSize();
    void* first = pool.Allocate();
    // The next lower block is the one due next and is still free; its first bytes hold the link of
    // the free list, so only the rest can show the fill.
    void* untouched = static_cast<u8*>(first) - size;
    EXPECT_TRUE(Filled(first, 0, size, 0xBB));
    EXPECT_TRUE(Filled(untouched, sizeof(void*), size, 0xAA)) << "free blocks of a new chunk keep its fill";

    pool.Free(first);
    EXPECT_TRUE(Filled(first, sizeof(void*), size, 0xCC)) << "all but the pointer-sized link";
    EXPECT_FALSE(pool.Owns(first));
}

TEST(MemoryPool, DoubleFreeLeavesTheBlockListedOnce)
{
    MemoryPool<ThreeDoubles> pool(4, false, true);
    void* block = pool.Allocate();
    pool.Free(block);
    pool.Free(block);
    EXPECT_EQ(pool.Allocate(), block);
    EXPECT_NE(pool.Allocate(), block);
}

TEST(MemoryPool, FreeOfAForeignPointerChangesNothing)
{
    MemoryPool<ThreeDoubles> pool(4, false, true);
    u8* inUse = static_cast<u8*>(pool.Allocate());
    u8* next = static_cast<u8*>(pool.Allocate());
    pool.Free(next);
    int outside = 0;
    // One byte and half a block into a used block, a local variable, a block-aligned address
    // beyond the chunk, and null.
    const void* foreign[] = { inUse + 1, inUse + pool.BlockSize() / 2, &outside, inUse + 4 * pool.BlockSize(), nullptr };
    for (const void* p : foreign) {
        EXPECT_FALSE(pool.Owns(p)) << p;
        pool.Free(const_cast<void*>(p));
    }
    EXPECT_TRUE(Filled(inUse, 0, pool.BlockSize(), 0xBB)) << "the block in use was not marked";
    EXPECT_EQ(pool.Allocate(), next) << "the free list is as it was";
    // The chunk's blocks go out downwards: inUse is the top one, next lies one below it, and the
    // untouched third lies two below.
    EXPECT_EQ(pool.Allocate(), inUse - 2 * pool.BlockSize());
}

TEST(MemoryPool, EveryBlockIsAlignedForAnyType)
{
    MemoryPool<ThreeDoubles> doubles(3, false, true);
    MemoryPool<Aligned16> aligned(3, true, false);
    EXPECT_EQ(aligned.ChunkCount(), 0) << "nothing preallocated";
    // Ten blocks from chunks of 3 take 3 + 3 + 3 + 1, so alignment is checked in four chunks of
    // each pool.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(doubles.Allocate()) % alignof(std::max_align_t), 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned.Allocate()) % alignof(std::max_align_t), 0u);
    }
    EXPECT_EQ(doubles.ChunkCount(), 4);
    EXPECT_EQ(doubles.BlockSize() % alignof(std::max_align_t), 0u);
    EXPECT_GE(doubles.BlockSize(), sizeof(ThreeDoubles));
}

TEST(MemoryPool, WithoutDebugFreedBlocksAreReusedLastFirst)
{
    MemoryPool<ThreeDoubles> pool(2, false, false);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Free(a);
    pool.Free(b);
    pool.Free(nullptr);
    // The free list works as a stack: b was freed last and so comes out first.
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_EQ(pool.ChunkCount(), 1);
}

TEST(MemoryPool, GlobalPoolsArePreallocatedAndBigEnough)
{
    struct Case { const char* name; int chunks; size_t blockSize; size_t needed; } cases[] = {
        { "EventPool", EventPool.ChunkCount(), EventPool.BlockSize(), sizeof(Event) },
        { "PathNodePool", PathNodePool.ChunkCount(), PathNodePool.BlockSize(), kPathNodeBlockSize },
        { "PathPool", PathPool.ChunkCount(), PathPool.BlockSize(), kPathBlockSize },
        { "DustCloudPool", DustCloudPool.ChunkCount(), DustCloudPool.BlockSize(), kParticleSystemBlockSize },
        { "SparklePool", SparklePool.ChunkCount(), SparklePool.BlockSize(), kParticleSystemBlockSize },
    };
    for (const Case& c : cases) {
        EXPECT_GE(c.chunks, 1) << c.name;
        EXPECT_GE(c.blockSize, c.needed) << c.name;
    }
    void* dust = DustCloudPool.Allocate();
    EXPECT_FALSE(SparklePool.Owns(dust)) << "the two particle pools are separate";
    DustCloudPool.Free(dust);
}

// Two threads allocate from one pool that must grow many times, then free concurrently:
// no block may be handed out twice and no thread's writes may land in another's block.
TEST(MemoryPool, TwoThreadsAllocateAndFreeConcurrently)
{
    // 40000 blocks at 64 per chunk take 625 chunks, so growth goes on throughout the run.
    MemoryPool<ThreeDoubles> pool(64, true, true);
    constexpr int kEach = 20000;
    std::vector<void*> taken[2];
    auto work = [&pool](std::vector<void*>* out, double mark) {
        for (int i = 0; i < kEach; ++i) {
            // mark names the thread and i the position, so a foreign write shows up in the checks
            // below.
            ThreeDoubles* block = new (pool.Allocate()) ThreeDoubles { mark, mark, double(i) };
            out->push_back(block);
        }
    };
    std::thread other(work, &taken[1], 2.0);
    work(&taken[0], 1.0);
    other.join();

    std::vector<void*> all(taken[0]);
    all.insert(all.end(), taken[1].begin(), taken[1].end());
    // Sorting puts equal addresses side by side, which is all that adjacent_find can see.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a block was handed out twice";
    // The contents are checked only after both threads are done, so a late write into another's
    // block is caught too. t + 1.0 gives back the marks 1.0 and 2.0.
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < kEach; ++i) {
            const ThreeDoubles* block = static_cast<ThreeDoubles*>(taken[t][i]);
            ASSERT_EQ(block->a, t + 1.0);
            ASSERT_EQ(block->c, double(i));
        }

    auto release = [&pool](const std::vector<void*>* blocks) {
        for (void* block : *blocks)
            pool.Free(block);
    };
    std::thread freer(release, &taken[1]);
    release(&taken[0]);
    freer.join();
    for (void* block : all)
        ASSERT_FALSE(pool.Owns(block));
}
