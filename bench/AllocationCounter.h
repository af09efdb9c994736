// The benchmarks' heap-allocation counters: every global operator new, and Bullet's allocator.
#pragma once

#include <cstdint>

namespace bench {

// Calls of any form of the global operator new (plain, array, nothrow, aligned) so far on the
// calling thread.
uint64_t allocations();

// Blocks Bullet's allocator (engine::BulletMemory, installed with the first physics world) has
// taken from the system so far; each is also one of allocations(). Blocks it hands out again from
// its free lists are not counted: they are no heap allocation.
uint64_t bulletAllocations();

// While on (for the calling thread), and when TT_BENCH_ALLOC_TRACE=1 is set, each counted
// allocation prints its call stack to standard error: to find what a frame that should allocate
// nothing allocates.
void watchAllocations(bool on);

}  // namespace bench
