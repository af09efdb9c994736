// A perspective camera: view and projection, screen points to rays and world points to pixels.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Physics.h"

namespace engine {

// Looks along its transform's forward (+z), with +y up and +x to the right of the picture.
// Screen points are pixels with the origin at the bottom left and y up.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;

  // The first active, enabled camera on an object tagged "MainCamera"; null when none.
  static Camera* main();

  // Width over height of the device's screen as it is now.
  float aspect() const;

  // From the camera's space to OpenGL's eye space (looking down -z, so forward becomes -z).
  Mat4 viewMatrix() const;
  // A right-handed perspective with depth -1..1, for the eye space of viewMatrix().
  Mat4 projectionMatrix() const;

  // The ray from the near plane through a screen point; its direction is unit length.
  Ray screenPointToRay(Vec2 screenPixels) const;
  // A world point in screen pixels (x, y) with its depth along forward in world units (z).
  // Points behind the camera have a negative depth.
  Vec3 worldToScreenPoint(Vec3 world) const;
};

}  // namespace engine
