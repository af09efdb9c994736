// Euler angles to rotations and back, in the z-then-x-then-y world-axis order.
#include "platform/Math.h"

#include <cmath>

namespace engine {
namespace {
float wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Quat quatFromEuler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 eulerFromQuat(Quat q) {
  // With R = Ry * Rx * Rz (row, column): row 1 is (cos x sin z, cos x cos z, -sin x), so z comes
  // from it; taking that z off leaves Ry * Rx, whose x and y read well even near x = +-90, where
  // asin of -R[1][2] would lose a hundredth of a degree. glm is column-major: m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float r10 = m[0][1], r11 = m[1][1];
  // At x = +-90 only y - z (or y + z) is fixed: put the whole turn into y.
  const float z = std::hypot(r10, r11) > 1e-6f ? std::atan2(r10, r11) : 0.0f;
  const glm::mat3 yx = m * glm::mat3_cast(glm::angleAxis(-z, Vec3(0, 0, 1)));
  // Ry * Rx = [[cos y, sin y sin x, sin y cos x], [0, cos x, -sin x], [-sin y, cos y sin x, ...]].
  const float x = std::atan2(-yx[2][1], yx[1][1]);
  const float y = std::atan2(-yx[0][2], yx[0][0]);
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

}  // namespace engine
