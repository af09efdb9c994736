// A paddle's range of Euler angles in degrees, and the component-wise clamp into it.
#pragma once

#include "platform/Math.h"

namespace tt {

struct PaddlePosTurn {
  engine::Vec3 max{0, 0, 0};
  engine::Vec3 min{0, 0, 0};

  // Each component below min becomes min, else above max becomes max (the lower bound first,
  // so a range given upside down yields min).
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
