// Tests of the GL renderer's 3D extras in an offscreen window: projected spots, material textures
// the right way up, trails, particles, and the GPU caches giving back what is gone.
#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/Mesh.h"
#include "platform/MeshPrimitives.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "support/Offscreen.h"

namespace engine::sdl {
namespace {

using tt::test::kAddressSanitizer;
using tt::test::OffscreenDriver;

constexpr int kWidth = 320, kHeight = 180;

using Rgb = std::array<int, 3>;

int brightness(Rgb c) { return c[0] + c[1] + c[2]; }
bool near(Rgb a, Rgb b, int tolerance = 3) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}
Rgb clearColor() {
  const Color c = GlRenderer::kClearColor;
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
          static_cast<int>(c.b * 255 + 0.5f)};
}

std::shared_ptr<Material> material(Color c, const Texture* texture = nullptr, bool unlit = false) {
  auto m = std::make_shared<Material>();
  m->color = c;
  m->texture = texture;
  m->unlit = unlit;
  return m;
}

// A window with a camera above the origin, looking down at it from the -z side.
class GlEffects : public testing::Test {
 protected:
  void SetUp() override {
    // Mesa's drivers keep allocations past exit that LeakSanitizer would count against the suite.
    if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
    front_ = std::make_unique<SdlFrontEnd>(engine_);
    std::string error;
    if (!front_->open(kWidth, kHeight, &error)) GTEST_SKIP() << "no GL ES 3 context: " << error;
    GameObject& cam = engine_.world().createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 4, -3});
    cam.transform().lookAt({0, 0, 0});
    cam.addComponent<Camera>().fieldOfView = 50;
    front_->afterDraw = [this] {
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    };
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(front_->step());
  }
  // The last frame's colour where a world point shows.
  Rgb at(Vec3 world) const {
    const Vec3 s = Camera::main()->worldToScreenPoint(world);
    const int x = std::clamp(static_cast<int>(s.x), 0, kWidth - 1);
    const int y = std::clamp(static_cast<int>(s.y), 0, kHeight - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  GameObject& meshObject(const char* name, Vec3 at, std::shared_ptr<Mesh> mesh,
                         std::shared_ptr<Material> m, Transform* parent = nullptr) {
    GameObject& o = engine_.world().createObject(name, parent);
    o.transform().setPosition(at);
    o.addComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.addComponent<MeshRenderer>().sharedMaterials = {std::move(m)};
    return o;
  }
  GlRenderer& renderer() { return front_->renderer(); }

  const OffscreenDriver offscreen_;
  Engine engine_;
  std::unique_ptr<SdlFrontEnd> front_;
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(kWidth * kHeight * 4);
};

TEST_F(GlEffects, ProjectorsDarkenWhatLiesInTheirBoxButNotTheObjectTheyRideOn) {
  meshObject("Table", {0, -0.05f, 0}, makeBoxMesh({3, 0.1f, 3}), material({0.7f, 0.7f, 0.7f, 1}));
  GameObject& ball =
      meshObject("Ball", {0, 0.6f, 0}, makeSphereMesh(0.15f, 24), material({1, 1, 1, 1}));
  // The ball's projector rides above it, so the ball's top lies in its box and faces it.
  GameObject& shadow = engine_.world().createObject("BallProjector", &ball.transform());
  shadow.transform().setLocalPosition({0, 0.4f, 0});
  shadow.transform().setLocalEulerAngles({90, 0, 0});
  auto& ballSpot = shadow.addComponent<Projector>();
  ballSpot.orthographicSize = 0.35f;
  ballSpot.color = {0, 0, 0, 0.8f};
  // A second one, with a picture opaque on its left half (the object's -x) only.
  Texture half;
  half.width = 2;
  half.height = 1;
  half.rgba = {0, 0, 0, 255, 0, 0, 0, 0};
  GameObject& lamp = engine_.world().createObject("Lamp");
  lamp.transform().setPosition({-0.8f, 1, 0.6f});
  lamp.transform().setEulerAngles({90, 0, 0});
  auto& lampSpot = lamp.addComponent<Projector>();
  lampSpot.orthographicSize = 0.3f;
  lampSpot.color = {0, 0, 0, 0.8f};
  lampSpot.texture = &half;

  // A block under the picture's opaque half: its top faces the lamp, its front does not.
  meshObject("Block", {-0.95f, 0.15f, 0.45f}, makeBoxMesh({0.2f, 0.3f, 0.2f}),
             material({0.7f, 0.7f, 0.7f, 1}));

  // A mat in the ball's spot that receives no shadows.
  meshObject("Mat", {0.2f, 0.01f, 0}, makePlaneMesh({0.15f, 0.15f}),
             material({0.7f, 0.7f, 0.7f, 1}))
      .getComponent<MeshRenderer>()
      ->receiveShadows = false;

  const Vec3 underBall{0, 0, 0}, elsewhere{0.8f, 0, -0.6f}, beside{0.5f, 0, 0};
  const Vec3 lampLeft{-1.0f, 0, 0.8f}, lampRight{-0.6f, 0, 0.6f}, blockFront{-0.95f, 0.15f, 0.35f},
      mat{0.2f, 0.01f, 0};
  // The ball's surface towards the camera and the sky: in the box and facing the projector.
  const Vec3 ballTop = Vec3(0, 0.6f, 0) + 0.15f * glm::normalize(Vec3(0, 1, -0.6f));
  const std::vector<Vec3> points = {underBall, elsewhere, beside,     lampLeft,
                                    lampRight, ballTop,   blockFront, mat};
  auto picture = [&] {
    std::vector<Rgb> out;
    for (Vec3 p : points) out.push_back(at(p));
    return out;
  };

  ballSpot.setEnabled(false);
  lampSpot.setEnabled(false);
  step(2);
  const std::vector<Rgb> off = picture();
  ballSpot.setEnabled(true);
  lampSpot.setEnabled(true);
  step(2);
  const std::vector<Rgb> on = picture();

  ASSERT_GT(brightness(off[0]), 300) << "the table shows under the ball";
  EXPECT_LT(brightness(on[0]), brightness(off[0]) / 2) << "under the ball";
  EXPECT_LT(brightness(on[3]), brightness(off[3]) / 2) << "under the picture's opaque half";
  for (size_t i : {size_t{1}, size_t{2}, size_t{4}, size_t{5}, size_t{6}, size_t{7}}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(near(on[i], off[i])) << on[i][0] << " " << on[i][1] << " " << on[i][2] << " vs "
                                     << off[i][0] << " " << off[i][1] << " " << off[i][2];
  }
}

TEST_F(GlEffects, MaterialTexturesShowTheRightWayUpAndFollowTheirPixels) {
  // Rows from the top: red, green over blue, white. On a plane facing up, v runs along +z.
  // Placement in fixed storage, so that a later texture can take exactly this one's place.
  alignas(Texture) unsigned char storage[sizeof(Texture)];
  Texture* texture = new (storage) Texture;
  auto paint = [&](Texture& t, std::vector<uint8_t> rgba) {
    t.width = 2;
    t.height = 2;
    t.rgba = std::move(rgba);
  };
  const std::vector<uint8_t> quarters = {255, 0, 0,   255, 0,   255, 0,   255,
                                         0,   0, 255, 255, 255, 255, 255, 255};
  paint(*texture, quarters);
  meshObject("Picture", {0, 0, 0}, makePlaneMesh({2, 2}), material({1, 1, 1, 1}, texture, true));
  const Vec3 topLeft{-0.5f, 0, 0.5f}, topRight{0.5f, 0, 0.5f}, bottomLeft{-0.5f, 0, -0.5f},
      bottomRight{0.5f, 0, -0.5f};
  const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};

  step();
  EXPECT_TRUE(near(at(topLeft), red));
  EXPECT_TRUE(near(at(topRight), green));
  EXPECT_TRUE(near(at(bottomLeft), blue));
  EXPECT_TRUE(near(at(bottomRight), white));

  // New pixels under a new version are uploaded again.
  std::swap_ranges(texture->rgba.begin(), texture->rgba.begin() + 8, texture->rgba.begin() + 8);
  ++texture->version;
  step();
  EXPECT_TRUE(near(at(topLeft), blue));
  EXPECT_TRUE(near(at(bottomRight), green));

  // A new texture in the dead one's place, at the same version, is a new picture too.
  texture->~Texture();
  texture = new (storage) Texture;
  paint(*texture, quarters);
  texture->version = 2;
  step();
  EXPECT_TRUE(near(at(topLeft), red));
  EXPECT_TRUE(near(at(bottomRight), white));
  texture->~Texture();
}

TEST_F(GlEffects, ATrailDrawsAlongItsPointsAndNothingOnceCleared) {
  GameObject& ball = engine_.world().createObject("Ball");
  auto& trail = ball.addComponent<TrailRenderer>();
  trail.time = 30;  // nothing expires while the test runs
  trail.startWidth = trail.endWidth = 0.3f;
  trail.color = {1, 1, 0, 1};
  for (int i = 0; i <= 8; ++i) {
    ball.transform().setPosition({-1 + 0.25f * static_cast<float>(i), 0.5f, 0});
    step();
  }
  ASSERT_EQ(trail.pointCount(), 9);
  const std::vector<Vec3> along = {{-0.875f, 0.5f, 0}, {0.125f, 0.5f, 0}, {0.875f, 0.5f, 0}};
  for (Vec3 p : along) {
    SCOPED_TRACE(p.x);
    const Rgb c = at(p);
    EXPECT_GT(c[0], 200);
    EXPECT_GT(c[1], 200);
    EXPECT_LT(c[2], 100);
  }
  EXPECT_TRUE(near(at({0, 1.2f, 0}), clearColor())) << "off the path";
  EXPECT_TRUE(near(at({-1.5f, 0.5f, 0}), clearColor())) << "before the oldest point";

  trail.clear();
  trail.emitting = false;
  step();
  for (Vec3 p : along) EXPECT_TRUE(near(at(p), clearColor())) << p.x;
}

TEST_F(GlEffects, ParticlesDrawWhileAliveAndNothingOnceCleared) {
  GameObject& sparks = engine_.world().createObject("Sparks");
  sparks.transform().setPosition({0, 0.5f, 0});
  auto& particles = sparks.addComponent<ParticleSystem>(8);
  particles.rate = 1e6f;  // every frame fills the pool, however short
  particles.startSpeed = 0;
  particles.startLifetime = 30;
  particles.startSize = 0.4f;
  particles.color = {0, 1, 1, 1};
  step(2);
  ASSERT_GT(particles.aliveCount(), 0);
  const Rgb c = at({0, 0.5f, 0});
  EXPECT_LT(c[0], 60);
  EXPECT_GT(c[1], 200);
  EXPECT_GT(c[2], 200);
  // Round: the billboard's corner, along the camera's right and up, stays clear.
  const Transform& eye = Camera::main()->transform();
  EXPECT_TRUE(near(at(Vec3(0, 0.5f, 0) + 0.19f * (eye.right() + eye.up())), clearColor()));
  EXPECT_FALSE(near(at(Vec3(0, 0.5f, 0) + 0.1f * eye.right()), clearColor()));

  particles.setEmission(false);
  particles.clear();
  step();
  EXPECT_TRUE(near(at({0, 0.5f, 0}), clearColor()));
}

TEST_F(GlEffects, GpuCopiesOfDeadMeshesAndUnusedTexturesAreFreed) {
  Texture tiles;
  tiles.width = tiles.height = 1;
  tiles.rgba = {200, 100, 50, 255};
  GameObject& crate =
      meshObject("Crate", {0, 0, 0}, makeBoxMesh({1, 1, 1}), material({1, 1, 1, 1}, &tiles));
  GameObject& floor =
      meshObject("Floor", {0, -1, 0}, makePlaneMesh({4, 4}), material({1, 1, 1, 1}));
  step();
  const size_t meshes = renderer().gpuMeshCount(), textures = renderer().gpuTextureCount();
  ASSERT_GE(meshes, 2u);
  ASSERT_GE(textures, 1u);

  // Destroyed at the end of the frame; its GPU copy goes at the next.
  engine_.world().destroy(floor);
  step(2);
  EXPECT_EQ(renderer().gpuMeshCount(), meshes - 1);

  crate.setActive(false);
  step(static_cast<int>(GlRenderer::kUnusedTextureFrames));
  EXPECT_EQ(renderer().gpuTextureCount(), textures);
  step();
  EXPECT_EQ(renderer().gpuTextureCount(), textures - 1);
  // The crate's mesh is alive, only hidden: it keeps its copy.
  EXPECT_EQ(renderer().gpuMeshCount(), meshes - 1);
}

}  // namespace
}  // namespace engine::sdl
