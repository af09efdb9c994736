// A range of vectors and the component-wise clamp into it: the bounds of the finger's speed.
#pragma once

#include "platform/Math.h"

namespace tt {

struct Vector3Range {
  engine::Vec3 max{0, 0, 0};
  engine::Vec3 min{0, 0, 0};

  // Each component below min becomes min, else above max becomes max (the lower bound first).
  engine::Vec3 Clamp(engine::Vec3 position) const {
    engine::Vec3 r = position;
    for (int i = 0; i < 3; ++i) {
      if (r[i] < min[i])
        r[i] = min[i];
      else if (r[i] > max[i])
        r[i] = max[i];
    }
    return r;
  }
};

}  // namespace tt
