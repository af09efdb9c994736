// Tests of the component lifecycle: phase order, activation, execution order, scopes, destruction.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

CallLog slice(const CallLog& log, size_t from, size_t to) {
  return CallLog(log.begin() + static_cast<long>(from), log.begin() + static_cast<long>(to));
}

TEST(EngineLifecycle, CallbacksRunInFrameOrder) {
  CallLog log;
  Engine engine;
  engine.world().createObject("A").addComponent<Recorder>(log, "A");
  EXPECT_THAT(log, ElementsAre("A.awake#0", "A.onEnable#0"));

  log.clear();
  engine.frame(0.02f);  // exactly one physics step
  engine.frame(0.01f);  // half a step: none
  engine.frame(0.01f);  // the other half: one
  EXPECT_THAT(log, ElementsAre("A.start#1", "A.fixedUpdate#1", "A.update#1", "A.lateUpdate#1",
                               "A.onGUI#1",                                  //
                               "A.update#2", "A.lateUpdate#2", "A.onGUI#2",  //
                               "A.fixedUpdate#3", "A.update#3", "A.lateUpdate#3", "A.onGUI#3"));
}

TEST(EngineLifecycle, DestroyedObjectAndChildrenGoAtTheEndOfTheFrame) {
  CallLog log;
  Engine engine;
  World& w = engine.world();
  GameObject& parent = w.createObject("P");
  parent.addComponent<Recorder>(log, "P");
  GameObject& child = w.createObject("C", &parent.transform());
  child.addComponent<Recorder>(log, "C");
  Recorder& killer = w.createObject("K").addComponent<Recorder>(log, "K");
  killer.onUpdate = [&](Recorder&) {
    if (engine.time().frameCount() == 2) w.destroy(parent);
  };
  engine.frame(kFrame);
  log.clear();

  runFrames(engine, 2);
  const CallLog frames = without(log, {"fixedUpdate"});
  ASSERT_EQ(frames.size(), 16u) << ::testing::PrintToString(frames);
  // The whole frame still runs for the doomed objects; they go after the immediate-mode pass.
  EXPECT_THAT(slice(frames, 0, 9), ElementsAre("P.update#2", "C.update#2", "K.update#2",
                                               "P.lateUpdate#2", "C.lateUpdate#2", "K.lateUpdate#2",
                                               "P.onGUI#2", "C.onGUI#2", "K.onGUI#2"));
  // Every dying component is disabled before any is destroyed.
  EXPECT_THAT(slice(frames, 9, 11), UnorderedElementsAre("P.onDisable#2", "C.onDisable#2"));
  EXPECT_THAT(slice(frames, 11, 13), UnorderedElementsAre("P.onDestroy#2", "C.onDestroy#2"));
  EXPECT_THAT(slice(frames, 13, 16), ElementsAre("K.update#3", "K.lateUpdate#3", "K.onGUI#3"));
  EXPECT_EQ(w.objectCount(), 1u);
}

TEST(EngineLifecycle, AwakeWaitsForTheFirstActivation) {
  CallLog log;
  Engine engine;
  World& w = engine.world();
  GameObject& self = w.createObject("Self");
  self.setActive(false);
  self.addComponent<Recorder>(log, "Self");
  GameObject& parent = w.createObject("Parent");
  parent.setActive(false);
  w.createObject("Child", &parent.transform()).addComponent<Recorder>(log, "Child");

  runFrames(engine, 3);
  EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);

  self.setActive(true);
  parent.setActive(true);
  EXPECT_THAT(log,
              ElementsAre("Self.awake#3", "Self.onEnable#3", "Child.awake#3", "Child.onEnable#3"));
  log.clear();
  engine.frame(kFrame);
  EXPECT_THAT(without(log, {"fixedUpdate", "lateUpdate", "onGUI"}),
              ElementsAre("Self.start#4", "Child.start#4", "Self.update#4", "Child.update#4"));
}

TEST(EngineLifecycle, ActivationTravelsThroughTheHierarchy) {
  CallLog log;
  Engine engine;
  World& w = engine.world();
  GameObject& parent = w.createObject("P");
  parent.addComponent<Recorder>(log, "P");
  GameObject& child = w.createObject("C", &parent.transform());
  Recorder& c = child.addComponent<Recorder>(log, "C");
  GameObject& hidden = w.createObject("H", &parent.transform());
  hidden.setActive(false);
  hidden.addComponent<Recorder>(log, "H");
  engine.frame(kFrame);
  log.clear();

  parent.setActive(false);
  EXPECT_THAT(log, ElementsAre("P.onDisable#1", "C.onDisable#1"));
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  log.clear();
  runFrames(engine, 2);
  EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);

  // The hidden child stays asleep: its own flag is still off.
  parent.setActive(true);
  EXPECT_THAT(log, ElementsAre("P.onEnable#3", "C.onEnable#3"));
  log.clear();
  engine.frame(kFrame);
  EXPECT_THAT(without(log, {"fixedUpdate", "lateUpdate", "onGUI"}),
              ElementsAre("P.update#4", "C.update#4"));

  // A component switched off and on again gets the pair of callbacks but no second start.
  log.clear();
  c.setEnabled(false);
  engine.frame(kFrame);
  c.setEnabled(true);
  engine.frame(kFrame);
  EXPECT_THAT(
      without(log, {"fixedUpdate", "lateUpdate", "onGUI"}),
      ElementsAre("C.onDisable#4", "P.update#5", "C.onEnable#5", "P.update#6", "C.update#6"));
}

TEST(EngineLifecycle, StartWaitsUntilTheComponentIsFirstEnabled) {
  CallLog log;
  Engine engine;
  Recorder& r = engine.world().createObject("A").addComponent<Recorder>(log, "A");
  r.setEnabled(false);
  runFrames(engine, 2);
  r.setEnabled(true);
  runFrames(engine, 2);
  EXPECT_THAT(without(log, {"fixedUpdate", "lateUpdate", "onGUI"}),
              ElementsAre("A.awake#0", "A.onEnable#0", "A.onDisable#0", "A.onEnable#2", "A.start#3",
                          "A.update#3", "A.update#4"));
}

TEST(EngineLifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  CallLog log;
  Engine engine;
  World& w = engine.world();
  Recorder& spawner = w.createObject("S").addComponent<Recorder>(log, "S");
  spawner.onUpdate = [&](Recorder&) {
    if (engine.time().frameCount() == 1) w.createObject("N").addComponent<Recorder>(log, "N");
  };
  runFrames(engine, 2);
  EXPECT_THAT(without(log, {"fixedUpdate", "onGUI"}),
              ElementsAre("S.awake#0", "S.onEnable#0", "S.start#1", "S.update#1", "N.awake#1",
                          "N.onEnable#1", "S.lateUpdate#1", "N.start#2", "S.update#2", "N.update#2",
                          "S.lateUpdate#2", "N.lateUpdate#2"));
}

template <int N>
class Ordered : public Recorder {
 public:
  static constexpr int executionOrder = N;
  using Recorder::Recorder;
};

TEST(EngineLifecycle, ExecutionOrderHoldsInEveryPhaseWhateverTheCreationOrder) {
  CallLog log;
  Engine engine;
  World& w = engine.world();
  w.createObject("a").addComponent<Ordered<10>>(log, "late");
  w.createObject("b").addComponent<Recorder>(log, "plain");
  w.createObject("c").addComponent<Ordered<-10>>(log, "early");
  engine.frame(0.02f);
  // Classes created later still take their place by order, not at the end.
  w.createObject("d").addComponent<Ordered<5>>(log, "five");
  w.createObject("e").addComponent<Ordered<-20>>(log, "first");
  log.clear();
  engine.frame(0.02f);

  const std::vector<std::string> names = {"first", "early", "plain", "five", "late"};
  for (const char* phase : {"fixedUpdate", "update", "lateUpdate", "onGUI"}) {
    CallLog expected;
    for (const std::string& n : names) expected.push_back(n + "." + phase + "#2");
    CallLog got;
    for (const std::string& e : log)
      if (e.find(std::string(".") + phase + "#") != std::string::npos) got.push_back(e);
    EXPECT_EQ(got, expected) << phase;
  }
}

// Reports the field a builder sets after adding it, and where its object stands.
class Configured : public Component {
 public:
  explicit Configured(CallLog& log) : log_(log) {}
  void awake() override {
    const Vec3 p = transform().position();
    log_.push_back(gameObject().name + " awake speed=" + std::to_string(speed) +
                   " x=" + std::to_string(static_cast<int>(p.x)));
  }
  void start() override { log_.push_back(gameObject().name + " start"); }
  int speed = 0;

 private:
  CallLog& log_;
};

TEST(EngineLifecycle, BuilderFieldsAreSetBeforeAwake) {
  CallLog log;
  Engine engine;
  engine.scenes().registerScene("S", [&](World& w) {
    GameObject& o = w.createObject("Scene");
    o.addComponent<Configured>(log).speed = 7;
    o.transform().setPosition({3, 0, 0});
    log.push_back("builder done");
  });
  const Template ball = [&](World& w) -> GameObject& {
    GameObject& o = w.createObject("Ball");
    o.addComponent<Configured>(log).speed = 9;
    return o;
  };

  ASSERT_TRUE(engine.scenes().loadSceneNow("S"));
  engine.world().instantiate(ball, {5, 0, 0}, Quat(1, 0, 0, 0));
  runFrames(engine, 3);
  EXPECT_THAT(log, ElementsAre("builder done", "Scene awake speed=7 x=3", "Ball awake speed=9 x=5",
                               "Scene start", "Ball start"));
}

// Makes a ball from a template in its awake, as the ball pool does.
class Pool : public Component {
 public:
  Pool(CallLog& log, Template ball) : log_(log), ball_(std::move(ball)) {}
  void awake() override {
    log_.push_back("Pool awake");
    GameObject& b = gameObject().world().instantiate(ball_, {0, 0, 0}, Quat(1, 0, 0, 0));
    log_.push_back(std::string("Pool made ") + b.name);
  }

 private:
  CallLog& log_;
  Template ball_;
};

TEST(EngineLifecycle, AwakeRunsInCreationOrderWhenAnAwakeInstantiates) {
  CallLog log;
  Engine engine;
  const Template ball = [&](World& w) -> GameObject& {
    GameObject& o = w.createObject("Ball");
    o.addComponent<Recorder>(log, "Ball");
    return o;
  };
  engine.scenes().registerScene("S", [&](World& w) {
    w.createObject("Pool").addComponent<Pool>(log, ball);
    w.createObject("Other").addComponent<Recorder>(log, "Other");
  });
  ASSERT_TRUE(engine.scenes().loadSceneNow("S"));
  // The ball is awake by the time instantiate returns; the rest of the scene wakes afterwards.
  EXPECT_THAT(log, ElementsAre("Pool awake", "Ball.awake#0", "Ball.onEnable#0", "Pool made Ball",
                               "Other.awake#0", "Other.onEnable#0"));
}

}  // namespace
}  // namespace engine::test
