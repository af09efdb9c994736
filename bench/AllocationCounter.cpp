// The program's only replacement of the global operator new/delete family, counting every
// allocation (Bullet's blocks too: its pool takes them through operator new).
#include "AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/BulletMemory.h"

namespace {

// Per thread: a benchmark's frames run on its own thread, while the GL driver's and the audio
// device's threads of a window benchmark run before it in the same process may go on
// allocating.
thread_local uint64_t t_news = 0;
thread_local bool t_watching = false;
thread_local bool t_inWatch = false;  // backtrace() itself may allocate the first time

void watched(std::size_t size) {
  if (!t_watching || t_inWatch) return;
  t_inWatch = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  std::fprintf(stderr, "allocation of %zu bytes:\n", size);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  t_inWatch = false;
}

void* counted(std::size_t size) noexcept {
  ++t_news;
  watched(size);
  return std::malloc(size ? size : 1);
}

void* countedAligned(std::size_t size, std::align_val_t align) noexcept {
  ++t_news;
  watched(size);
  const std::size_t a = static_cast<std::size_t>(align);
  const std::size_t rounded = (size + a - 1) / a * a;
  return std::aligned_alloc(a, rounded ? rounded : a);
}

void* orThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace bench {

uint64_t allocations() { return t_news; }
uint64_t bulletAllocations() { return engine::BulletMemory::stats().systemBlocks; }

void watchAllocations(bool on) {
  static const bool enabled = [] {
    const char* v = std::getenv("TT_BENCH_ALLOC_TRACE");
    return v && std::strcmp(v, "1") == 0;
  }();
  t_watching = on && enabled;
}

}  // namespace bench

void* operator new(std::size_t size) { return orThrow(counted(size)); }
void* operator new[](std::size_t size) { return orThrow(counted(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return orThrow(countedAligned(size, align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return orThrow(countedAligned(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return countedAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return countedAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
