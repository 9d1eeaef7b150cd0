/*
 * Defines the program's pools where Event is a complete type, because the event pool's block size
 * comes from sizeof(Event).
 */
#include "core/MemoryPool.h"

#include "core/Event.h"

namespace {

constexpr int kEventBlocksPerChunk = 5000;
constexpr int kPathNodeBlocksPerChunk = 5000;
constexpr int kPathBlocksPerChunk = 1000;
// With 256-byte blocks one chunk holds 1,280,000 bytes plus its header, and two pools each
// preallocate one.
constexpr int kParticleSystemBlocksPerChunk = 5000;

}

MemoryPool<Event> EventPool(kEventBlocksPerChunk, false, true);
MemoryPool<PoolBlock<kPathNodeBlockSize>> PathNodePool(kPathNodeBlocksPerChunk, false, true);
MemoryPool<PoolBlock<kPathBlockSize>> PathPool(kPathBlocksPerChunk, false, true);
MemoryPool<PoolBlock<kParticleSystemBlockSize>> DustCloudPool(kParticleSystemBlocksPerChunk, false, true);
MemoryPool<PoolBlock<kParticleSystemBlockSize>> SparklePool(kParticleSystemBlocksPerChunk, false, true);
