// The benchmarks' heap-allocation counters: every global operator new, and Bullet's allocator.
#pragma once

#include <cstdint>

namespace bench {

// Calls of any form of the global operator new (plain, array, nothrow, aligned) so far.
uint64_t allocations();

// Blocks Bullet has taken through its own allocator so far (it uses malloc, not operator new).
// The hook is installed before main, so every Bullet object is counted.
uint64_t bulletAllocations();

}  // namespace bench
