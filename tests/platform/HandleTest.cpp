// Tests of checked handles: destroyed objects read as empty, reused slots stay dead, nothing leaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"

namespace engine::test {
namespace {

class Marker : public Component {
 public:
  int value = 42;
};

TEST(Handle, DestroyedTargetsReadEmptyAfterTheFrameOnly) {
  enum class Kill { Object, Component, Parent };
  for (const Kill kill : {Kill::Object, Kill::Component, Kill::Parent}) {
    CallLog log;
    Engine engine;
    World& w = engine.world();
    GameObject& parent = w.createObject("Parent");
    GameObject& o = w.createObject("O", &parent.transform());
    Marker& m = o.addComponent<Marker>();
    const Handle<GameObject> object = o;
    const Handle<Component> component = &m;
    const Handle<Marker> marker = m;
    Recorder& probe = w.createObject("Probe").addComponent<Recorder>(log, "Probe");
    bool validInFrame = false;
    probe.onUpdate = [&](Recorder&) {
      if (engine.time().frameCount() != 2) return;
      switch (kill) {
        case Kill::Object:
          w.destroy(o);
          break;
        case Kill::Component:
          w.destroy(m);
          break;
        case Kill::Parent:
          w.destroy(parent);
          break;
      }
    };
    probe.onLateUpdate = [&](Recorder&) {
      if (engine.time().frameCount() == 2) validInFrame = marker && marker->value == 42 && object;
    };
    runFrames(engine, 1);
    EXPECT_EQ(marker.get(), &m);
    runFrames(engine, 1);
    const int label = static_cast<int>(kill);
    EXPECT_TRUE(validInFrame) << label;
    EXPECT_FALSE(marker) << label;
    EXPECT_FALSE(component) << label;
    EXPECT_EQ(marker.get(), nullptr) << label;
    EXPECT_EQ(static_cast<bool>(object), kill == Kill::Component) << label;
  }
}

TEST(Handle, ReusedSlotDoesNotReviveAnOldHandle) {
  Engine engine;
  World& w = engine.world();
  GameObject& first = w.createObject("First");
  const Handle<GameObject> old = first;
  const ObjectId oldId = old.id();
  w.destroy(first);
  engine.frame(kFrame);
  ASSERT_FALSE(old);

  bool reused = false;
  std::vector<Handle<GameObject>> fresh;
  for (int i = 0; i < 8; ++i) {
    GameObject& o = w.createObject("New" + std::to_string(i));
    fresh.emplace_back(o);
    if (o.objectId().index == oldId.index) {
      reused = true;
      EXPECT_NE(o.objectId().generation, oldId.generation);
    }
  }
  EXPECT_TRUE(reused);
  EXPECT_FALSE(old);
  EXPECT_EQ(old.get(), nullptr);
  for (const Handle<GameObject>& h : fresh) EXPECT_TRUE(h);
  EXPECT_FALSE(Handle<GameObject>());
}

// The pattern of the game's single instances: a static handle that outlives its scene.
class Singleton : public Component {
 public:
  static Handle<Singleton> instance;
  void awake() override { instance = this; }
  int hits = 0;
};
Handle<Singleton> Singleton::instance;

TEST(Handle, NoObjectOutlivesItsEngine) {
  const uint32_t before = registry::liveCount();
  {
    Engine engine;
    engine.scenes().registerScene("Match", [](World& w) {
      GameObject& root = w.createObject("Root");
      root.addComponent<Singleton>();
      GameObject& child = w.createObject("Child", &root.transform());
      child.addComponent<Marker>().invoke("later", 5.0f, [] {});
      w.createObject("Asleep", &child.transform()).setActive(false);
    });
    engine.scenes().loadSceneNow("Match");
    engine.frame(kFrame);
    Handle<Singleton> first = Singleton::instance;
    ASSERT_TRUE(first);
    first->hits = 1;

    // A reload destroys the old instance; the static handle reads empty until the new one wakes.
    const auto op = engine.scenes().loadSceneAsync("Match");
    runFrames(engine, 2);
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(first);
    ASSERT_TRUE(Singleton::instance);
    EXPECT_EQ(Singleton::instance->hits, 0);
    EXPECT_GT(registry::liveCount(), before);
  }
  EXPECT_EQ(registry::liveCount(), before);
  EXPECT_FALSE(Singleton::instance);
}

}  // namespace
}  // namespace engine::test
