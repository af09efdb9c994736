// A remembered point of the ball's flight: its landing target, or where it was turned to face.
#pragma once

#include "platform/Math.h"

namespace tt {

struct TargetPos {
  engine::Vec3 targetPos{0, 0, 0};

  engine::Vec3 SetTargetPos(float x, float y, float z) {
    targetPos = engine::Vec3(x, y, z);
    return targetPos;
  }
};

}  // namespace tt
