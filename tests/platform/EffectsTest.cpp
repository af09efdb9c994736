// Tests of the effects' shared rules: a projector's box, what it may fall on, and which effects
// a frame shows.
#include "platform/Effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(Projector, BoxSpansItsSizeAcrossAndNearToFarAhead) {
  Engine engine;
  GameObject& o = engine.world().createObject("Spot");
  o.transform().setPosition({1, 2, 3});
  o.transform().setEulerAngles({90, 0, 0});  // forward turns from +z to straight down
  auto& p = o.addComponent<Projector>();
  p.orthographicSize = 0.5f;
  p.nearClip = 0.1f;
  p.farClip = 2.1f;
  o.transform().setLocalScale({3, 3, 3});  // plays no part
  struct Case {
    Vec3 world, box;
  };
  const std::vector<Case> cases = {
      {{1, 1.9f, 3}, {0, 0, 0}},              // on the axis at the near plane
      {{1, -0.1f, 3}, {0, 0, 1}},             // at the far plane
      {{1, 0.9f, 3}, {0, 0, 0.5f}},           // half way
      {{1.5f, 1.9f, 3}, {1, 0, 0}},           // the object's +x stays world +x
      {{1, 1.9f, 3.5f}, {0, 1, 0}},           // its +y now points along world +z
      {{0.25f, 1.9f, 2.5f}, {-1.5f, -1, 0}},  // outside across
      {{1, 2.5f, 3}, {0, 0, -0.3f}},          // behind it
  };
  const Mat4 m = p.worldToBox();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << " " << c.world.y << " " << c.world.z);
    const Vec4 b = m * Vec4(c.world, 1.0f);
    EXPECT_NEAR(b.x, c.box.x, 1e-5f);
    EXPECT_NEAR(b.y, c.box.y, 1e-5f);
    EXPECT_NEAR(b.z, c.box.z, 1e-5f);
    EXPECT_NEAR(b.w, 1.0f, 1e-6f);
  }
}

TEST(Projector, NeverFallsOnItsOwnObjectItsAncestorsOrAnIgnoredLayer) {
  Engine engine;
  World& world = engine.world();
  GameObject& pool = world.createObject("Pool");
  GameObject& ball = world.createObject("Ball", &pool.transform());
  GameObject& spot = world.createObject("BallProjector", &ball.transform());
  GameObject& below = world.createObject("Below", &spot.transform());
  GameObject& sibling = world.createObject("Trail", &ball.transform());
  GameObject& table = world.createObject("Table");
  table.layer = 5;
  auto& p = spot.addComponent<Projector>();
  struct Case {
    const GameObject* target;
    uint32_t ignoreLayers;
    bool falls;
  };
  const std::vector<Case> cases = {
      {&spot, 0, false},        {&ball, 0, false},       {&pool, 0, false},
      {&below, 0, true},        {&sibling, 0, true},     {&table, 0, true},
      {&table, 1u << 5, false}, {&table, 1u << 4, true}, {&sibling, 1u << 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target->name + " ignoring " + std::to_string(c.ignoreLayers));
    p.ignoreLayers = c.ignoreLayers;
    EXPECT_EQ(p.fallsOn(*c.target), c.falls);
  }
}

TEST(VisibleEffects, ShowsWhatIsEnabledAliveAndLong) {
  struct Scene {
    GameObject* ball;
    TrailRenderer* trail;
    ParticleSystem* particles;
    Projector* projector;
  };
  struct Shown {
    bool trail, particles, projector;
    bool operator==(const Shown&) const = default;
  };
  struct Case {
    std::string name;
    std::function<void(Scene&)> change;
    Shown shown;
  };
  const std::vector<Case> cases = {
      {"as built", [](Scene&) {}, {true, true, true}},
      {"trail cleared", [](Scene& s) { s.trail->clear(); }, {false, true, true}},
      {"trail disabled", [](Scene& s) { s.trail->setEnabled(false); }, {false, true, true}},
      {"particles cleared", [](Scene& s) { s.particles->clear(); }, {true, false, true}},
      {"projector disabled", [](Scene& s) { s.projector->setEnabled(false); }, {true, true, false}},
      {"object inactive", [](Scene& s) { s.ball->setActive(false); }, {false, false, false}},
      {"parent destroyed this frame",
       [](Scene& s) { s.ball->world().destroy(s.ball->transform().parent()->gameObject()); },
       {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    World& world = engine.world();
    GameObject& pool = world.createObject("Pool");
    Scene s;
    s.ball = &world.createObject("Ball", &pool.transform());
    s.trail = &s.ball->addComponent<TrailRenderer>();
    s.particles = &s.ball->addComponent<ParticleSystem>(4);
    s.particles->rate = 600;
    s.projector = &s.ball->addComponent<Projector>();
    // Two frames in two places: two trail points and a few particles.
    engine.frame(kFrame);
    s.ball->transform().setPosition({0.5f, 0, 0});
    engine.frame(kFrame);
    ASSERT_EQ(s.trail->pointCount(), 2);
    ASSERT_GT(s.particles->aliveCount(), 0);

    c.change(s);
    VisibleEffects shown;
    const bool any = visibleEffects(*s.ball, shown);
    const Shown got{shown.trail != nullptr, shown.particles != nullptr, shown.projector != nullptr};
    EXPECT_EQ(got, c.shown);
    EXPECT_EQ(any, got.trail || got.particles || got.projector);
  }
}

TEST(VisibleEffects, ATrailOfOnePointShowsNothing) {
  Engine engine;
  GameObject& o = engine.world().createObject("Ball");
  o.addComponent<TrailRenderer>();
  engine.frame(kFrame);
  VisibleEffects shown;
  EXPECT_FALSE(visibleEffects(o, shown));
  EXPECT_EQ(shown.trail, nullptr);
}

}  // namespace
}  // namespace engine
