// Bullet's memory: a recycling block allocator, so a steady physics step takes nothing new.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Installed as Bullet's aligned allocator. Small blocks (up to kLargestPooled bytes) go back on
// the free list of their size class when Bullet frees them and are handed out again: its
// broadphase trees free and take a node each time a proxy moves between them, which would
// otherwise reach the system every few frames. Larger blocks are taken and given back each time.
// Every block taken from the system comes from ::operator new, so a counting operator new sees
// it. Thread-safe; blocks are zeroed as Bullet's own allocator leaves them.
class BulletMemory {
 public:
  static constexpr std::size_t kLargestPooled = 512;
  static constexpr std::size_t kAlignment = 16;  // of every block, pooled or not

  struct Stats {
    uint64_t systemBlocks = 0;  // taken from the system so far, pooled or large
    uint64_t largeBlocks = 0;   // of those, the large ones
    uint64_t foreignFrees = 0;  // blocks freed here that Bullet took before install()
    std::size_t held = 0;       // small blocks on the free lists now
  };

  // Routes Bullet's allocations here. Only the first call does anything; call it before the first
  // Bullet object exists (PhysicsWorld does), though blocks taken earlier are still freed right.
  static void install();
  static bool installed();

  // The allocator's two entry points, as Bullet calls them.
  static void* allocate(std::size_t size, int alignment);
  static void release(void* block);

  static Stats stats();
};

}  // namespace engine
