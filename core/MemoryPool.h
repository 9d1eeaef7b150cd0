#pragma once
// Fixed-block pools for the objects made and dropped every frame or turn: events, path nodes, paths, particle systems.
// A pool grows by whole chunks and never gives a chunk back before it is destroyed; every pool has its own lock,
// because the event pool is shared by the main and the network thread.

#include "core/Types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

template <class T>
class MemoryPool
{
public:
    // Sizes its chunks for blocksPerChunk objects of T and, unless noPreallocate, allocates the first chunk now.
    // When that first chunk cannot be had the pool starts empty and the first Allocate tries again.
    MemoryPool(int blocksPerChunk, bool noPreallocate, bool debug);

    // Releases every chunk; objects still living in them are not destroyed.
    ~MemoryPool();

    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // Returns a free block of BlockSize bytes for one T, or null when the pool needs a chunk and cannot get one.
    void* Allocate();

    // Takes back a block whose object is destroyed. Null is ignored; in debug mode so is anything but a block in use.
    void Free(void* block);

    // True when p starts one of this pool's blocks and that block does not carry the debug mark of a free block.
    bool Owns(const void* p) const;

    // Returns the number of chunks allocated so far.
    int ChunkCount() const;

    // Returns the bytes of one block: sizeof(T) rounded up so that every block is aligned for any type.
    static constexpr size_t BlockSize() { return kBlockSize; }

private:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t RoundUp(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

    // A free block starts with the link to the next free one; the debug test looks at the bytes right after it.
    static constexpr size_t kLinkSize = sizeof(void*);
    static constexpr size_t kFreeMarkBytes = 4;
    static constexpr size_t kBlockSize = RoundUp(sizeof(T) > kLinkSize + kFreeMarkBytes ? sizeof(T) : kLinkSize + kFreeMarkBytes);
    // A chunk starts with the link to the previous chunk, padded so that its first block stays aligned.
    static constexpr size_t kChunkHeader = RoundUp(kLinkSize);

    static constexpr u8 kNewChunkFill = 0xAA;
    static constexpr u8 kAllocatedFill = 0xBB;
    static constexpr u8 kFreedFill = 0xCC;

    static_assert(alignof(T) <= kAlign, "pool blocks are aligned for std::max_align_t at most");

    static void* ReadLink(const void* at);
    static void WriteLink(void* at, void* link);
    static u8* FirstBlock(u8* chunk) { return chunk + kChunkHeader; }

    bool AddChunk();
    void ThreadChunk(u8* chunk);
    bool OwnsLocked(const void* p) const;

    const int m_blocksPerChunk;
    const bool m_debug;
    int m_chunkCount = 0;
    const size_t m_chunkBytes;
    u8* m_chunks = nullptr;     // newest chunk; each links to the one allocated before it
    void* m_freeList = nullptr; // first free block
    mutable std::mutex m_lock;
};

template <class T>
MemoryPool<T>::MemoryPool(int blocksPerChunk, bool noPreallocate, bool debug)
    : m_blocksPerChunk(blocksPerChunk > 0 ? blocksPerChunk : 1), m_debug(debug),
      m_chunkBytes(size_t(m_blocksPerChunk) * kBlockSize)
{
    if (!noPreallocate)
        AddChunk();
}

template <class T>
MemoryPool<T>::~MemoryPool()
{
    for (int i = 0; i < m_chunkCount && m_chunks; ++i) {
        u8* previous = static_cast<u8*>(ReadLink(m_chunks));
        ::operator delete(m_chunks);
        m_chunks = previous;
    }
}

template <class T>
void* MemoryPool<T>::Allocate()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_freeList && !AddChunk())
        return nullptr;
    void* block = m_freeList;
    m_freeList = ReadLink(block);
    if (m_debug)
        memset(block, kAllocatedFill, kBlockSize);
    return block;
}

template <class T>
void MemoryPool<T>::Free(void* block)
{
    if (!block)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_debug) {
        if (!OwnsLocked(block))
            return;
        memset(block, kFreedFill, kBlockSize);
    }
    WriteLink(block, m_freeList);
    m_freeList = block;
}

template <class T>
bool MemoryPool<T>::Owns(const void* p) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return OwnsLocked(p);
}

template <class T>
int MemoryPool<T>::ChunkCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_chunkCount;
}

template <class T>
void* MemoryPool<T>::ReadLink(const void* at)
{
    void* link;
    memcpy(&link, at, sizeof link);
    return link;
}

template <class T>
void MemoryPool<T>::WriteLink(void* at, void* link)
{
    memcpy(at, &link, sizeof link);
}

// Adds one chunk in front of the chunk list and threads its blocks onto the (empty) free list.
template <class T>
bool MemoryPool<T>::AddChunk()
{
    u8* chunk = static_cast<u8*>(::operator new(kChunkHeader + m_chunkBytes, std::nothrow));
    if (!chunk)
        return false;
    WriteLink(chunk, m_chunks);
    m_chunks = chunk;
    ++m_chunkCount;
    if (m_debug)
        memset(FirstBlock(chunk), kNewChunkFill, m_chunkBytes);
    ThreadChunk(chunk);
    return true;
}

// Links every block to the one before it, so blocks are handed out from the chunk's end towards its start.
template <class T>
void MemoryPool<T>::ThreadChunk(u8* chunk)
{
    u8* block = FirstBlock(chunk);
    WriteLink(block, nullptr);
    for (int i = 1; i < m_blocksPerChunk; ++i) {
        WriteLink(block + kBlockSize, block);
        block += kBlockSize;
    }
    m_freeList = block;
}

template <class T>
bool MemoryPool<T>::OwnsLocked(const void* p) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    u8* chunk = m_chunks;
    for (int i = 0; i < m_chunkCount && chunk; ++i, chunk = static_cast<u8*>(ReadLink(chunk))) {
        const uintptr_t first = reinterpret_cast<uintptr_t>(FirstBlock(chunk));
        if (address < first || address >= first + m_chunkBytes)
            continue;
        if ((address - first) % kBlockSize != 0)
            return false;
        const u8* mark = static_cast<const u8*>(p) + kLinkSize;
        for (size_t b = 0; b < kFreeMarkBytes; ++b)
            if (mark[b] != kFreedFill)
                return true;
        return false;
    }
    return false;
}

class Event;

// Block sizes of the pools whose object types later modules define; each of those types asserts that it fits.
constexpr size_t kPathNodeBlockSize = 64;
constexpr size_t kPathBlockSize = 64;
constexpr size_t kParticleSystemBlockSize = 256;

// Raw storage of one block, for a pool whose object type is declared elsewhere.
template <size_t Size>
struct PoolBlock
{
    alignas(std::max_align_t) unsigned char bytes[Size];
};

// The program's pools, each with its first chunk allocated during static initialisation and debug marking on.
extern MemoryPool<Event> EventPool;
extern MemoryPool<PoolBlock<kPathNodeBlockSize>> PathNodePool;
extern MemoryPool<PoolBlock<kPathBlockSize>> PathPool;
extern MemoryPool<PoolBlock<kParticleSystemBlockSize>> DustCloudPool;
extern MemoryPool<PoolBlock<kParticleSystemBlockSize>> SparklePool;
