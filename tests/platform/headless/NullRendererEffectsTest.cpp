// What the null renderer records of the effects: trails, particle systems and projectors shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/headless/NullRenderer.h"

namespace engine::headless {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Record {
  std::string object;
  int count;
  bool operator==(const Record&) const = default;
};

std::vector<Record> records(std::span<const NullRenderer::EffectDraw> draws) {
  std::vector<Record> out;
  for (const auto& d : draws) out.push_back({d.objectName, d.count});
  return out;
}

TEST(NullRenderer, RecordsTheTrailsParticlesAndProjectorsAFrameShows) {
  Engine engine;
  engine.setRenderer(std::make_unique<NullRenderer>());
  const auto& r = static_cast<const NullRenderer&>(*engine.renderer());
  World& world = engine.world();
  GameObject& ball = world.createObject("Ball");
  auto& trail = ball.addComponent<TrailRenderer>();
  auto& sparks = world.createObject("Sparks").addComponent<ParticleSystem>(3);
  sparks.rate = 600;  // ten a frame: the pool fills at once
  GameObject& shadow = world.createObject("Shadow");
  auto& projector = shadow.addComponent<Projector>();
  projector.color = {0.1f, 0.2f, 0.3f, 0.4f};
  world.createObject("Idle").addComponent<Projector>().setEnabled(false);

  // The first frame samples one trail point: not yet a ribbon.
  engine.frame(kFrame);
  EXPECT_EQ(records(r.trailDraws()), std::vector<Record>{});
  EXPECT_EQ(records(r.particleDraws()), (std::vector<Record>{{"Sparks", 3}}));
  ASSERT_EQ(r.projectorDraws().size(), 1u);
  EXPECT_EQ(r.projectorDraws()[0].objectName, "Shadow");
  EXPECT_EQ(r.projectorDraws()[0].color, projector.color);

  for (float x : {0.2f, 0.4f}) {
    ball.transform().setPosition({x, 0, 0});
    engine.frame(kFrame);
  }
  EXPECT_EQ(records(r.trailDraws()), (std::vector<Record>{{"Ball", 3}}));

  // Cleared, stopped and switched off: nothing left to show.
  trail.clear();
  trail.emitting = false;
  sparks.setEmission(false);
  sparks.clear();
  shadow.setActive(false);
  engine.frame(kFrame);
  EXPECT_TRUE(r.trailDraws().empty());
  EXPECT_TRUE(r.particleDraws().empty());
  EXPECT_TRUE(r.projectorDraws().empty());
}

}  // namespace
}  // namespace engine::headless
