// Clock-reseeded float draws and the percentage test.
#include "match/MathUtil.h"

#include <cstdint>

#include "platform/Random.h"
#include "platform/Services.h"

namespace tt {

float MathUtil::RandomNum(float min, float max) {
  const int64_t ticks = engine::clock().nowTicks();
  const auto seed = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks)));
  // The generator is shared, so later draws elsewhere continue from this seed; equal ticks and
  // bounds repeat the result.
  engine::random().setSeed(seed);
  return engine::random().range(min, max);
}

bool MathUtil::isProbalilityTrue(float p) {
  const int r = engine::random().range(0, 99);
  // Strict, so p = 0 never passes; p = 0.25 passes for r from 0 to 24.
  return p * 100.0f > static_cast<float>(r);
}

}  // namespace tt
