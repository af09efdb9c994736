// The last velocity a kick gave the ball.
#pragma once

#include "platform/Math.h"

namespace tt {

struct VelocityCollide {
  engine::Vec3 vel{0, 0, 0};

  // Stores and returns the velocity, so a kick can hand it straight to the rigid body.
  engine::Vec3 SetVel(float x, float y, float z) {
    vel = engine::Vec3(x, y, z);
    return vel;
  }
};

}  // namespace tt
