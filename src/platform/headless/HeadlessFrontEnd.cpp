// Stepping the engine frame by frame with a fixed frame time and feeding scripted input.
#include "platform/headless/HeadlessFrontEnd.h"

#include <algorithm>
#include <cmath>

namespace engine::headless {

int64_t FrameClock::nowTicks() const {
  return start_ + static_cast<int64_t>(std::llround(time_.realtimeSinceStartup() * 1e7));
}

int64_t startTicksForSeed(uint32_t seed) {
  // 2026-01-01 is day 739616 after 0001-01-01 in the proleptic Gregorian calendar.
  constexpr int64_t kTicksPerDay = 864000000000LL;
  constexpr int64_t kStart = 739616LL * kTicksPerDay;
  return kStart + static_cast<int64_t>(seed) * 10000000LL;
}

HeadlessFrontEnd::HeadlessFrontEnd(Engine& engine, float frameSeconds)
    : engine_(engine), frameSeconds_(frameSeconds) {
  script_.reserve(64);
}

void HeadlessFrontEnd::schedule(uint64_t frame, InputEvent event) {
  // Keep the script ordered by frame; events of one frame stay in scripting order.
  auto at = std::upper_bound(script_.begin(), script_.end(), frame,
                             [](uint64_t f, const Scripted& s) { return f < s.frame; });
  script_.insert(at, {frame, event});
}

bool HeadlessFrontEnd::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    if (engine_.device().quitRequested()) return false;
    const uint64_t frame = nextFrame();
    size_t n = 0;
    while (n < script_.size() && script_[n].frame <= frame)
      engine_.input().push(script_[n++].event);
    script_.erase(script_.begin(), script_.begin() + static_cast<std::ptrdiff_t>(n));
    engine_.frame(frameSeconds_);
  }
  return !engine_.device().quitRequested();
}

}  // namespace engine::headless
