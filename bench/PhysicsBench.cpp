// Benchmark of one physics step in a rally-like scene, counting heap allocations per step.
// Both show: every operator new, and of those the blocks Bullet's pool took (AllocationCounter.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "AllocationCounter.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Services.h"
#include "scenes/MatchScene.h"

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;
constexpr float kGravity = -9.3195f;

// Counts the entries so the dispatch does real work and shows in the counters.
class EntryCounter : public engine::Component {
 public:
  void onCollisionEnter(const engine::Collision& c) override {
    ++collisions;
    benchmark::DoNotOptimize(c.contacts.data());
  }
  void onTriggerEnter(engine::Collider&) override { ++triggers; }
  long collisions = 0;
  long triggers = 0;
};

// The ball's own gravity, and a serve from alternate ends whenever it leaves play.
class Rally : public engine::Component {
 public:
  void fixedUpdate() override {
    engine::Rigidbody& body = *gameObject().getComponent<engine::Rigidbody>();
    body.addAcceleration({0, kGravity, 0});
    const Vec3 p = transform().position();
    if (p.y > 0.3f && p.z > -1.2f && p.z < 2.5f) return;
    fromPlayer_ = !fromPlayer_;
    // Over the net, one bounce on the far half, on through the far paddle's volume.
    transform().setPosition({0.1f, 1.45f, fromPlayer_ ? -0.5f : 1.75f});
    body.setVelocity({-0.05f, 1.2f, fromPlayer_ ? 4.6f : -4.6f});
    ++serves;
  }
  long serves = 0;

 private:
  bool fromPlayer_ = false;
};

// A paddle following a finger: a kinematic teleport every step.
class Sway : public engine::Component {
 public:
  explicit Sway(Vec3 home) : home_(home) {}
  void fixedUpdate() override {
    t_ += kStep;
    transform().setPosition(home_ + Vec3(0.3f * std::sin(3 * t_), 0.02f * std::sin(7 * t_), 0));
  }

 private:
  Vec3 home_;
  float t_ = 0;
};

engine::GameObject& box(engine::Engine& e, const char* name, Vec3 centre, Vec3 size, bool trigger,
                        int layer = 0) {
  engine::GameObject& o = e.world().createObject(name);
  o.layer = layer;
  o.transform().setPosition(centre);
  auto& c = o.addComponent<engine::BoxCollider>();
  c.setSize(size);
  c.isTrigger = trigger;
  return o;
}

EntryCounter& paddle(engine::Engine& e, const char* name, Vec3 home) {
  engine::GameObject& o = e.world().createObject(name);
  o.transform().setPosition(home);
  o.addComponent<engine::BoxCollider>().setSize({0.2f, 0.2f, 0.02f});  // the blade
  auto& volume = o.addComponent<engine::BoxCollider>();                // the hit volume
  volume.setSize({0.4f, 0.5f, 0.3f});
  volume.isTrigger = true;
  o.addComponent<engine::Rigidbody>().setKinematic(true);
  o.addComponent<Sway>(home);
  return o.addComponent<EntryCounter>();
}

// The colliders of the match scene as its builder lays them out: the table top, the fault band
// in four strips, the floor and walls that end a rally, the touch surface only rays see, and
// the two paddles' hit volumes on their own layer, which meets the ball's alone.
void matchCourt(engine::Engine& e, EntryCounter*& table, EntryCounter* (&paddles)[2],
                EntryCounter* (&bands)[2]) {
  using T = tt::scenes::TableLayout;
  engine::Physics& physics = engine::physics();
  for (int layer = 0; layer < 32; ++layer) {
    physics.setLayerCollision(tt::scenes::kTouchLayer, layer, false);
    physics.setLayerCollision(tt::scenes::kPaddleLayer, layer, layer == tt::scenes::kBallLayer);
  }
  const float length = T::farZ - T::nearZ, midZ = (T::farZ + T::nearZ) * 0.5f;
  table = &box(e, "TableTop", {0, T::topY - T::thickness * 0.5f, midZ},
               {T::halfWidth * 2, T::thickness, length}, false)
               .addComponent<EntryCounter>();
  constexpr float reach = 8.0f, bandH = T::topY - 0.015f, wall = reach + 1.0f;
  const float x0 = -T::halfWidth, x1 = T::halfWidth, z0 = T::nearZ, z1 = T::farZ;
  bands[0] = &box(e, "BandLeft", {x0 - reach * 0.5f, bandH * 0.5f, midZ},
                  {reach, bandH, length + 2 * reach}, true)
                  .addComponent<EntryCounter>();
  box(e, "BandRight", {x1 + reach * 0.5f, bandH * 0.5f, midZ}, {reach, bandH, length + 2 * reach},
      true);
  box(e, "BandNear", {0, bandH * 0.5f, z0 - reach * 0.5f}, {x1 - x0, bandH, reach}, true);
  box(e, "BandFar", {0, bandH * 0.5f, z1 + reach * 0.5f}, {x1 - x0, bandH, reach}, true);
  bands[1] =
      &box(e, "OutFloor", {0, -0.3f, midZ}, {2 * wall + 4, 0.5f, length + 2 * wall + 4}, true)
           .addComponent<EntryCounter>();
  box(e, "OutLeft", {x0 - wall, 5, midZ}, {1, 10, length + 2 * wall + 4}, true);
  box(e, "OutRight", {x1 + wall, 5, midZ}, {1, 10, length + 2 * wall + 4}, true);
  box(e, "OutNear", {0, 5, z0 - wall}, {2 * wall + 4, 10, 1}, true);
  box(e, "OutFar", {0, 5, z1 + wall}, {2 * wall + 4, 10, 1}, true);
  box(e, "TouchSurface", {0, 1.455f, 0.5f}, {40, 0.2f, 40}, true, tt::scenes::kTouchLayer);
  const Vec3 homes[2] = {{0, 1.55f, -0.74f}, {0, 1.55f, 2}};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& o = e.world().createObject(i ? "Enemy" : "Player");
    o.layer = tt::scenes::kPaddleLayer;
    o.transform().setPosition(homes[i]);
    o.addComponent<engine::Rigidbody>().setKinematic(true);
    auto& volume = o.addComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.setSize({0.40f, 0.50f, 0.30f});
    o.addComponent<Sway>(homes[i]);
    paddles[i] = &o.addComponent<EntryCounter>();
  }
}

// range(0): 0 for an engine with no physics objects (the frame's own cost), 1 for a rally among
// a table, two paddles with a solid blade each and two judging volumes, 2 for a rally among the
// match scene's own colliders.
void BM_PhysicsStep(benchmark::State& state) {
  engine::Engine e;
  EntryCounter* table = nullptr;
  EntryCounter* paddles[2] = {};
  EntryCounter* bands[2] = {};
  Rally* rally = nullptr;
  if (state.range(0) == 2) matchCourt(e, table, paddles, bands);
  if (state.range(0) == 1) {
    table = &box(e, "Table", {0, 1.225f, 0.575f}, {1.7f, 0.05f, 2.15f}, false)
                 .addComponent<EntryCounter>();
    paddles[0] = &paddle(e, "Paddle_Player", {0, 1.55f, -0.74f});
    paddles[1] = &paddle(e, "Paddle_Enemy", {0, 1.55f, 2});
    bands[0] = &box(e, "index_01", {0, 0.6f, 0.575f}, {2.6f, 1.2f, 3.2f}, true)
                    .addComponent<EntryCounter>();
    bands[1] =
        &box(e, "index_02", {0, -0.25f, 0.575f}, {12, 0.5f, 14}, true).addComponent<EntryCounter>();
  }
  if (state.range(0)) {
    engine::GameObject& ball = e.world().createObject("Ball");
    ball.layer = state.range(0) == 2 ? tt::scenes::kBallLayer : 0;
    ball.transform().setPosition({0, 1.45f, -0.5f});
    ball.addComponent<engine::SphereCollider>().setRadius(0.03f);
    ball.addComponent<engine::Rigidbody>().setContinuousCollision(true);
    ball.addComponent<EntryCounter>();
    rally = &ball.addComponent<Rally>();
  }
  // Past every start, every first-time pool and array growth, several whole rallies.
  for (int i = 0; i < 3000; ++i) e.frame(kStep);

  auto entries = [&] {
    long n = 0;
    for (EntryCounter* c : {table, paddles[0], paddles[1], bands[0], bands[1]})
      if (c) n += c->collisions + c->triggers;
    return n;
  };
  const long servesBefore = rally ? rally->serves : 0;
  const long entriesBefore = entries();
  const long paddleBefore = rally ? paddles[0]->triggers + paddles[1]->triggers : 0;
  const uint64_t newsBefore = bench::allocations();
  const uint64_t bulletBefore = bench::bulletAllocations();
  for (auto _ : state) e.frame(kStep);
  const double steps = static_cast<double>(state.iterations());
  state.counters["news/step"] = static_cast<double>(bench::allocations() - newsBefore) / steps;
  state.counters["bulletAllocs/step"] =
      static_cast<double>(bench::bulletAllocations() - bulletBefore) / steps;
  if (rally) {
    state.counters["serves"] = static_cast<double>(rally->serves - servesBefore);
    state.counters["paddleVolumeEntries"] =
        static_cast<double>(paddles[0]->triggers + paddles[1]->triggers - paddleBefore);
    state.counters["entries/step"] = static_cast<double>(entries() - entriesBefore) / steps;
  }
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
