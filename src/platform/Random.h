// The one shared random generator and the local clock in 100-ns ticks; both injectable.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// xorshift128: the same sequence on every platform for the same seed.
class Random {
 public:
  explicit Random(int32_t seed = 0) { setSeed(seed); }
  void setSeed(int32_t seed);
  uint32_t nextU32();
  // Uniform integer in [a, b], both ends included (a > b swaps them).
  int range(int a, int b);
  // Uniform float in the closed range [a, b].
  float range(float a, float b);
  // Uniform float in [0, 1].
  float value();

 private:
  uint32_t s_[4];
};

// Local date and time as 100-nanosecond ticks since 0001-01-01 00:00.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t nowTicks() const = 0;
};

// Wall-clock local time.
class SystemClock : public Clock {
 public:
  int64_t nowTicks() const override;
};

// A clock that reads whatever the caller sets: reproducible runs and tests.
class ManualClock : public Clock {
 public:
  int64_t ticks = 0;
  int64_t nowTicks() const override { return ticks; }
};

}  // namespace engine
