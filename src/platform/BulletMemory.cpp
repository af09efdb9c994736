// Bullet's recycling block allocator: free lists by size class over blocks from ::operator new.
#include "platform/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TT_BULLET_MEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TT_BULLET_MEMORY_ASAN 1
#endif
#endif
#ifdef TT_BULLET_MEMORY_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {
namespace {

// Each block is preceded by a header: a large block's system address in its first word, a pooled
// one's link while it is free, and the tag in the word right before the block.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kGranule = 16;  // size classes of 16, 32, ... kLargestPooled bytes
constexpr std::size_t kClasses = BulletMemory::kLargestPooled / kGranule;
constexpr uintptr_t kLarge = kClasses;  // the kind of a block passed straight through
static_assert(2 * sizeof(uintptr_t) <= kHeader);
static_assert(BulletMemory::kLargestPooled % kGranule == 0);
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= BulletMemory::kAlignment);

char* bytes(void* p) { return static_cast<char*>(p); }
uintptr_t addressOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }

template <typename T>
T wordAt(const void* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
template <typename T>
void setWordAt(void* at, T v) {
  std::memcpy(at, &v, sizeof v);
}

// The tag is the block's own address plus one plus its kind. Bullet's default allocator keeps the
// address of the malloc block a block lies in at the same place: an address below the block, so
// the two cannot be mistaken for each other and a block taken before install() is still freed.
void* tagAt(void* block) { return bytes(block) - sizeof(uintptr_t); }
void setTag(void* block, uintptr_t kind) { setWordAt(tagAt(block), addressOf(block) + 1 + kind); }
uintptr_t kindOf(void* block) { return wordAt<uintptr_t>(tagAt(block)) - addressOf(block) - 1; }
void* largeBaseAt(void* block) { return bytes(block) - 2 * sizeof(uintptr_t); }

// A free block stays poisoned, so AddressSanitizer still sees a use of Bullet's freed memory.
void poison(void* p, std::size_t n) {
#ifdef TT_BULLET_MEMORY_ASAN
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p, (void)n;
#endif
}
void unpoison(void* p, std::size_t n) {
#ifdef TT_BULLET_MEMORY_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p, (void)n;
#endif
}

struct Pool {
  std::mutex mutex;
  void* free[kClasses] = {};  // the header of the first free block of each class
  BulletMemory::Stats stats;
};

// Never destroyed: Bullet objects owned by statics may be freed after it would have been.
Pool& pool() {
  static Pool* const p = new Pool;
  return *p;
}

std::atomic<bool> g_installed{false};

}  // namespace

void BulletMemory::install() {
  static const bool done = [] {
    pool();
    btAlignedAllocSetCustomAligned(&allocate, &release);
    g_installed.store(true);
    return true;
  }();
  (void)done;
}

bool BulletMemory::installed() { return g_installed.load(); }

void* BulletMemory::allocate(std::size_t size, int alignment) {
  const std::size_t align =
      alignment > static_cast<int>(kAlignment) ? static_cast<std::size_t>(alignment) : kAlignment;
  Pool& p = pool();
  void* block = nullptr;
  if (size <= kLargestPooled && align == kAlignment) {
    const std::size_t kind = size ? (size - 1) / kGranule : 0;
    const std::size_t classBytes = (kind + 1) * kGranule;
    std::lock_guard lock(p.mutex);
    void* base = p.free[kind];
    if (base) {
      p.free[kind] = wordAt<void*>(base);
      --p.stats.held;
      unpoison(bytes(base) + kHeader, classBytes);
    } else {
      base = ::operator new(kHeader + classBytes, std::nothrow);
      if (!base) return nullptr;
      ++p.stats.systemBlocks;
    }
    block = bytes(base) + kHeader;
    setTag(block, kind);
  } else {
    // Room to move the block up to its alignment from the 16 bytes operator new guarantees.
    void* base = ::operator new(kHeader + size + (align - kAlignment), std::nothrow);
    if (!base) return nullptr;
    const uintptr_t first = addressOf(bytes(base) + kHeader);
    block = bytes(base) + kHeader + ((align - first % align) % align);
    setWordAt(largeBaseAt(block), base);
    setTag(block, kLarge);
    std::lock_guard lock(p.mutex);
    ++p.stats.systemBlocks;
    ++p.stats.largeBlocks;
  }
  std::memset(block, 0, size);
  return block;
}

void BulletMemory::release(void* block) {
  if (!block) return;
  Pool& p = pool();
  const uintptr_t kind = kindOf(block);
  if (kind < kClasses) {
    const std::size_t classBytes = (kind + 1) * kGranule;
    void* base = bytes(block) - kHeader;
    poison(block, classBytes);
    std::lock_guard lock(p.mutex);
    setWordAt(base, p.free[kind]);
    p.free[kind] = base;
    ++p.stats.held;
  } else if (kind == kLarge) {
    ::operator delete(wordAt<void*>(largeBaseAt(block)));
  } else {
    // From Bullet's default allocator, before install(): the word before it is its malloc block.
    {
      std::lock_guard lock(p.mutex);
      ++p.stats.foreignFrees;
    }
    std::free(wordAt<void*>(tagAt(block)));
  }
}

BulletMemory::Stats BulletMemory::stats() {
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  return p.stats;
}

}  // namespace engine
