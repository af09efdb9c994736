// Vector, quaternion and matrix types of the engine, and the Euler-angle convention.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// A screen rectangle in pixels.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
  bool contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

// Euler angles in degrees (x, y, z), applied as a rotation about z, then about x, then about y,
// all about the world axes.
Quat quatFromEuler(Vec3 degrees);
// The inverse: angles in [0, 360) that rebuild the rotation with quatFromEuler.
Vec3 eulerFromQuat(Quat q);

}  // namespace engine
