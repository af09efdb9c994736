// The shared generator's arithmetic and the system clock's tick count.
#include "platform/Random.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace engine {

void Random::setSeed(int32_t seed) {
  // Spread the seed over the four words (a linear congruential warm-up, as is usual for xorshift).
  uint32_t x = static_cast<uint32_t>(seed);
  for (uint32_t& w : s_) {
    x = 1812433253u * (x ^ (x >> 30)) + 1u;
    w = x;
  }
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::nextU32() {
  uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

int Random::range(int a, int b) {
  if (a > b) std::swap(a, b);
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1u;
  return static_cast<int>(a + static_cast<int64_t>(nextU32() % span));
}

float Random::value() { return static_cast<float>(nextU32() / 4294967295.0); }

float Random::range(float a, float b) {
  const float r = a + (b - a) * value();
  // Rounding may step just past an end; keep the draw inside the closed range.
  const float lo = a < b ? a : b, hi = a < b ? b : a;
  return r < lo ? lo : (r > hi ? hi : r);
}

int64_t SystemClock::nowTicks() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const int64_t unixNs100 = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  // Ticks from 0001-01-01 to 1970-01-01, plus the local zone's offset.
  constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
  return kUnixEpochTicks + unixNs100 + static_cast<int64_t>(local.tm_gmtoff) * 10000000LL;
}

}  // namespace engine
