// What the window tests share: whether AddressSanitizer is on (Mesa's drivers leak at exit, so
// GL tests skip under it) and a guard that selects SDL's offscreen video driver for one test.
#pragma once

#include <cstdlib>
#include <string>

namespace tt::test {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Asks SDL for its offscreen driver for one test and puts the environment back after it, so
// later tests (and the executables they start) see the environment they were given.
class OffscreenDriver {
 public:
  OffscreenDriver() {
    if (const char* v = std::getenv("SDL_VIDEODRIVER")) previous_ = v, had_ = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  ~OffscreenDriver() {
    if (had_) {
      setenv("SDL_VIDEODRIVER", previous_.c_str(), 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
  }
  OffscreenDriver(const OffscreenDriver&) = delete;
  OffscreenDriver& operator=(const OffscreenDriver&) = delete;

 private:
  std::string previous_;
  bool had_ = false;
};

}  // namespace tt::test
