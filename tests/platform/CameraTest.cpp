// Tests of the camera: rays through screen points, world points to pixels, aspect, main camera.
#include "platform/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/EngineFixture.h"

namespace engine::test {
namespace {

constexpr float kTol = 1e-3f;

// The match view: behind the player's end, looking down the table.
Camera& matchCamera(Engine& engine) {
  GameObject& o = engine.world().createObject("Main Camera");
  o.tag = "MainCamera";
  o.transform().setPosition(Vec3(0, 2.65f, -2.55f));
  o.transform().lookAt(Vec3(0, 1.25f, 0.9f));
  return o.addComponent<Camera>();
}

float distanceToRay(const Ray& ray, Vec3 p) {
  const Vec3 d = glm::normalize(ray.direction);
  const Vec3 v = p - ray.origin;
  return glm::length(v - d * glm::dot(v, d));
}

TEST(Camera, RayThroughScreenCentreRunsAlongForwardFromTheNearPlane) {
  Engine engine;
  Camera& cam = matchCamera(engine);
  const Ray ray = cam.screenPointToRay(Vec2(640, 360));  // the 1280 x 720 device's centre
  const Vec3 forward = cam.transform().forward();
  EXPECT_NEAR(glm::length(ray.direction - forward), 0.0f, kTol);
  EXPECT_NEAR(glm::length(ray.origin - (cam.transform().position() + forward * cam.nearClip)), 0.0f,
              kTol);
}

TEST(Camera, WorldPointProjectedAndCastBackLiesOnTheRay) {
  Engine engine;
  Camera& cam = matchCamera(engine);
  const Transform& t = cam.transform();
  // Table corners, the net's top and the ball at a serve point.
  const Vec3 points[] = {
      {-0.85f, 1.25f, -0.5f}, {0.85f, 1.25f, 1.65f}, {0.3f, 1.4f, 0.575f}, {0, 1.45f, 1.75f}};
  for (Vec3 p : points) {
    const Vec3 s = cam.worldToScreenPoint(p);
    EXPECT_NEAR(s.z, glm::dot(p - t.position(), t.forward()), kTol) << "depth along forward";
    EXPECT_NEAR(distanceToRay(cam.screenPointToRay(Vec2(s)), p), 0.0f, kTol)
        << "point " << p.x << ", " << p.y << ", " << p.z;
  }
  // Not mirrored: right of the camera is right on screen, above it is up (origin bottom left).
  const Vec3 ahead = t.position() + t.forward() * 5.0f;
  EXPECT_GT(cam.worldToScreenPoint(ahead + t.right()).x, 640.0f);
  EXPECT_GT(cam.worldToScreenPoint(ahead + t.up()).y, 360.0f);
  EXPECT_LT(cam.worldToScreenPoint(t.position() - t.forward()).z, 0.0f) << "behind the camera";
}

TEST(Camera, AspectFollowsTheDeviceScreen) {
  Engine engine;
  auto& device = static_cast<FixedDevice&>(engine.device());
  device.width_ = 1000;
  device.height_ = 500;
  Camera& cam = engine.world().createObject("cam").addComponent<Camera>();
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
  // At depth 10 the picture's right edge is 10 tan(30 deg) x aspect to the side.
  const float edgeX = 10.0f * std::tan(glm::radians(30.0f)) * 2.0f;
  const Vec3 s = cam.worldToScreenPoint(Vec3(edgeX, 0, 10));
  EXPECT_NEAR(s.x, 1000.0f, 0.05f);
  EXPECT_NEAR(s.y, 250.0f, 0.05f);
  const Ray corner = cam.screenPointToRay(Vec2(1000, 500));
  EXPECT_NEAR(distanceToRay(corner, Vec3(edgeX, edgeX / 2.0f, 10)), 0.0f, kTol);
}

TEST(Camera, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
  Engine engine;
  World& w = engine.world();
  w.createObject("untagged").addComponent<Camera>();
  GameObject& off = w.createObject("disabled");
  off.tag = "MainCamera";
  off.addComponent<Camera>().setEnabled(false);
  GameObject& on = w.createObject("main");
  on.tag = "MainCamera";
  Camera& want = on.addComponent<Camera>();
  EXPECT_EQ(Camera::main(), &want);
  on.setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine::test
