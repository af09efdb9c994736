// A range of vectors and the component-wise clamp into it: the bounds of the finger's speed.
#pragma once

#include "paddles/PaddlePosTurn.h"
#include "platform/Math.h"

namespace tt {

struct Vector3Range {
  engine::Vec3 max{0, 0, 0};
  engine::Vec3 min{0, 0, 0};

  engine::Vec3 Clamp(engine::Vec3 position) const { return clampLowerFirst(position, min, max); }
};

}  // namespace tt
