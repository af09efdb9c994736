// The perspective camera's matrices and its conversions between screen and world.
#include "platform/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace engine {

namespace {
// The camera's placement without its scale: a scaled camera object must not distort the view.
Mat4 cameraToWorld(const Transform& t) {
  return glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

Vec2 screenSize() {
  const Device& d = device();
  return Vec2(static_cast<float>(d.screenWidth()), static_cast<float>(d.screenHeight()));
}
}  // namespace

Camera* Camera::main() {
  // A walk over the objects rather than a tag query, so that no list is built each call.
  for (GameObject* o : world().objects()) {
    if (o->isDestroyed() || !o->activeInHierarchy() || o->tag != "MainCamera") continue;
    for (const auto& c : o->components())
      if (auto* cam = componentCast<Camera>(c.get()); cam && cam->isActiveAndEnabled()) return cam;
  }
  return nullptr;
}

float Camera::aspect() const {
  const Vec2 size = screenSize();
  return size.y > 0 ? size.x / size.y : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  // The world is left-handed with forward +z; flipping z turns it into OpenGL's eye space.
  const Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
  return flipZ * glm::inverse(cameraToWorld(transform()));
}

Mat4 Camera::projectionMatrix() const {
  return glm::perspectiveRH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 screenPixels) const {
  const Vec2 size = screenSize();
  const float ndcX = size.x > 0 ? 2.0f * screenPixels.x / size.x - 1.0f : 0.0f;
  const float ndcY = size.y > 0 ? 2.0f * screenPixels.y / size.y - 1.0f : 0.0f;
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // In the camera's own space the point lies on the plane one unit ahead.
  const Vec3 local(ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f);
  const Transform& t = transform();
  const Quat rot = t.rotation();
  Ray ray;
  ray.origin = t.position() + rot * (local * nearClip);
  ray.direction = glm::normalize(rot * local);
  return ray;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1.0f);
  // clip.w is the eye-space distance ahead of the camera, which is the depth asked for.
  const float w = clip.w != 0.0f ? clip.w : 1e-6f;
  const Vec2 size = screenSize();
  return Vec3((clip.x / w + 1.0f) * 0.5f * size.x, (clip.y / w + 1.0f) * 0.5f * size.y, clip.w);
}

}  // namespace engine
