// A paddle's range of Euler angles in degrees, and the component-wise clamp into it.
#pragma once

#include "platform/Math.h"

namespace tt {

// Each component below lo becomes lo, else above hi becomes hi (the lower bound first, so a range
// given upside down yields lo). Shared by the paddles' angle ranges and the finger's speed range.
inline engine::Vec3 clampLowerFirst(engine::Vec3 v, engine::Vec3 lo, engine::Vec3 hi) {
  for (int i = 0; i < 3; ++i) {
    if (v[i] < lo[i])
      v[i] = lo[i];
    else if (v[i] > hi[i])
      v[i] = hi[i];
  }
  return v;
}

struct PaddlePosTurn {
  engine::Vec3 max{0, 0, 0};
  engine::Vec3 min{0, 0, 0};

  engine::Vec3 Clamp(engine::Vec3 position) const { return clampLowerFirst(position, min, max); }
};

}  // namespace tt
