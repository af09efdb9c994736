// Tests of game time: fixed steps, the time scale, delayed calls and routines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Counts physics steps and remembers the delta times it saw.
class Stepper : public Component {
 public:
  void fixedUpdate() override {
    ++steps;
    fixedDt = engine::time().deltaTime();
  }
  void update() override { frameDt = engine::time().deltaTime(); }
  int steps = 0;
  float fixedDt = -1;
  float frameDt = -1;
};

TEST(TimeAndScheduling, FixedStepsComeFromTheAccumulator) {
  struct Case {
    float frameDt;
    int frames;
    int steps;
  };
  // One second of frames gives 50 steps of 0.02 s, whatever the frame length.
  const Case cases[] = {{1.0f / 60, 60, 50}, {1.0f / 30, 30, 50}, {0.05f, 20, 50},
                        {0.01f, 100, 50},    {0.1f, 10, 50},      {1.0f / 144, 144, 50}};
  for (const Case& c : cases) {
    Engine engine;
    Stepper& s = engine.world().createObject("S").addComponent<Stepper>();
    runFrames(engine, c.frames, c.frameDt);
    EXPECT_NEAR(s.steps, c.steps, 1) << "frame " << c.frameDt;
    EXPECT_FLOAT_EQ(s.fixedDt, 0.02f);
    EXPECT_FLOAT_EQ(s.frameDt, c.frameDt);
    EXPECT_NEAR(engine.time().time(), 1.0, 1e-4);
  }
}

TEST(TimeAndScheduling, LongFrameIsCappedForPhysics) {
  Engine engine;
  Stepper& s = engine.world().createObject("S").addComponent<Stepper>();
  engine.frame(2.0f);  // a stall
  EXPECT_EQ(s.steps, static_cast<int>(engine.time().maximumDeltaTime / 0.02f));
  EXPECT_FLOAT_EQ(engine.time().deltaTime(), engine.time().maximumDeltaTime);
  EXPECT_DOUBLE_EQ(engine.time().realtimeSinceStartup(), 2.0);
}

// Everything that game time drives, side by side: steps, a delayed call, a timed routine, and a
// real-time routine that must keep going through a pause.
class Clockwork : public Stepper {
 public:
  // Waits that end between two frames, so the frame that ends them is not a rounding matter.
  static constexpr float kGameWait = 0.51f;
  static constexpr float kRealWait = 0.99f;
  void start() override {
    startedAt = engine::time().time();
    realStartedAt = engine::time().realtimeSinceStartup();
    invoke("ring", kGameWait, [this] { rangAt = engine::time().time(); });
    startRoutine(waitGame());
    startRoutine(waitReal());
  }
  Routine waitGame() {
    co_await seconds(kGameWait);
    resumedAt = engine::time().time();
  }
  Routine waitReal() {
    co_await realSeconds(kRealWait);
    realResumedAt = engine::time().realtimeSinceStartup();
  }
  double startedAt = -1, realStartedAt = -1;
  double rangAt = -1, resumedAt = -1, realResumedAt = -1;
};

TEST(TimeAndScheduling, TimeScaleZeroFreezesGameTimeButNotRealTime) {
  Engine engine;
  Clockwork& c = engine.world().createObject("C").addComponent<Clockwork>();
  runFrames(engine, 12);  // 0.2 s
  const int steps = c.steps;
  const double gameTime = engine.time().time();

  engine.time().setTimeScale(0);
  runFrames(engine, 120);  // 2 s of real time
  EXPECT_EQ(c.steps, steps);
  EXPECT_EQ(engine.time().time(), gameTime);
  EXPECT_EQ(engine.time().deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), kFrame);
  EXPECT_NEAR(engine.time().realtimeSinceStartup(), 132 * kFrame, 1e-4);
  EXPECT_EQ(c.rangAt, -1);
  EXPECT_EQ(c.resumedAt, -1);
  EXPECT_TRUE(c.isInvoking("ring"));
  EXPECT_GE(c.realResumedAt, c.realStartedAt + Clockwork::kRealWait);
  EXPECT_LT(c.realResumedAt, c.realStartedAt + Clockwork::kRealWait + kFrame);

  engine.time().setTimeScale(1);
  runFrames(engine, 30);  // 0.5 s more: past the wait in game time
  EXPECT_GT(c.steps, steps + 20);
  // Both end in the first frame that reaches the wait in game time.
  EXPECT_GE(c.rangAt, c.startedAt + Clockwork::kGameWait);
  EXPECT_LT(c.rangAt, c.startedAt + Clockwork::kGameWait + kFrame);
  EXPECT_EQ(c.resumedAt, c.rangAt);
}

TEST(TimeAndScheduling, TimeScaleSlowsGameTime) {
  Engine engine;
  Stepper& s = engine.world().createObject("S").addComponent<Stepper>();
  engine.time().setTimeScale(0.5f);
  runFrames(engine, 60);
  EXPECT_NEAR(engine.time().time(), 0.5, 1e-4);
  EXPECT_NEAR(s.steps, 25, 1);
  EXPECT_FLOAT_EQ(s.frameDt, kFrame * 0.5f);
}

TEST(TimeAndScheduling, DelayedCallsRunOnceWhenDueAndCanBeCancelledByName) {
  CallLog log;
  Engine engine;
  Recorder& r = engine.world().createObject("R").addComponent<Recorder>(log, "R");
  r.invoke("b", 0.09f, [&] { log.push_back("b#" + std::to_string(engine.time().frameCount())); });
  r.invoke("a", 0.04f, [&] { log.push_back("a#" + std::to_string(engine.time().frameCount())); });
  r.invoke("gone", 0.04f, [&] { log.push_back("gone"); });
  r.cancelInvoke("gone");
  EXPECT_FALSE(r.isInvoking("gone"));
  EXPECT_TRUE(r.isInvoking("a"));
  runFrames(engine, 10);
  // 0.04 s is reached in frame 3, 0.09 s in frame 6; each runs after update, before lateUpdate.
  EXPECT_THAT(without(log, {"awake", "onEnable", "start", "fixedUpdate", "onGUI"}),
              ElementsAre("R.update#1", "R.lateUpdate#1", "R.update#2", "R.lateUpdate#2",
                          "R.update#3", "a#3", "R.lateUpdate#3", "R.update#4", "R.lateUpdate#4",
                          "R.update#5", "R.lateUpdate#5", "R.update#6", "b#6", "R.lateUpdate#6",
                          "R.update#7", "R.lateUpdate#7", "R.update#8", "R.lateUpdate#8",
                          "R.update#9", "R.lateUpdate#9", "R.update#10", "R.lateUpdate#10"));
  EXPECT_FALSE(r.isInvoking("a"));
  EXPECT_EQ(engine.world().scheduler().pendingCalls(), 0u);
}

TEST(TimeAndScheduling, DelayedCallsOfADestroyedComponentAreDropped) {
  struct Case {
    const char* what;
    bool wholeObject;
  };
  for (const Case c : {Case{"component", false}, Case{"object", true}}) {
    int calls = 0;
    Engine engine;
    World& w = engine.world();
    GameObject& o = w.createObject("O");
    Component& comp = o.addComponent<Stepper>();
    comp.invoke("later", 0.1f, [&] { ++calls; });
    engine.frame(kFrame);
    if (c.wholeObject) {
      w.destroy(o);
    } else {
      w.destroy(comp);
    }
    runFrames(engine, 30);
    EXPECT_EQ(calls, 0) << c.what;
    EXPECT_EQ(w.scheduler().pendingCalls(), 0u) << c.what;
  }
}

// A routine that walks through every kind of wait, noting where it resumes.
class Walker : public Recorder {
 public:
  using Recorder::Recorder;
  void start() override {
    Recorder::start();
    startRoutine(walk());
  }
  Routine walk() {
    note("began");
    co_await nextFrame();
    note("nextFrame");
    co_await endOfFrame();
    note("endOfFrame");
    co_await seconds(0.04f);
    note("seconds");
    co_await until([this] { return go; });
    note("until");
    co_await realSeconds(0.04f);
    note("realSeconds");
  }
  bool go = false;
};

TEST(TimeAndScheduling, RoutinesResumeWhereEachWaitSays) {
  CallLog log;
  Engine engine;
  Walker& walker = engine.world().createObject("W").addComponent<Walker>(log, "W");
  runFrames(engine, 6);
  walker.go = true;
  engine.frame(kFrame);  // the condition is seen in the next routine phase
  engine.time().setTimeScale(0);
  runFrames(engine, 4);  // real seconds go on while game time stands still
  EXPECT_THAT(
      without(log, {"awake", "onEnable", "fixedUpdate"}),
      ElementsAre("W.start#1", "W.began#1", "W.update#1", "W.lateUpdate#1", "W.onGUI#1",
                  // nextFrame: after update; endOfFrame: after the immediate-mode pass
                  "W.update#2", "W.nextFrame#2", "W.lateUpdate#2", "W.onGUI#2", "W.endOfFrame#2",
                  // 0.04 s after frame 2 is reached in frame 5
                  "W.update#3", "W.lateUpdate#3", "W.onGUI#3", "W.update#4", "W.lateUpdate#4",
                  "W.onGUI#4", "W.update#5", "W.seconds#5", "W.lateUpdate#5", "W.onGUI#5",
                  "W.update#6", "W.lateUpdate#6", "W.onGUI#6", "W.update#7", "W.until#7",
                  "W.lateUpdate#7", "W.onGUI#7", "W.update#8", "W.lateUpdate#8", "W.onGUI#8",
                  "W.update#9", "W.lateUpdate#9", "W.onGUI#9", "W.update#10", "W.realSeconds#10",
                  "W.lateUpdate#10", "W.onGUI#10", "W.update#11", "W.lateUpdate#11", "W.onGUI#11"));
  EXPECT_EQ(engine.world().scheduler().runningRoutines(), 0u);
}

// Notes each frame it runs in; its frame also holds an object that says when it is freed.
class Ticker : public Component {
 public:
  Ticker(std::vector<uint64_t>& ticks, int& alive) : ticks_(ticks), alive_(alive) {}
  void start() override { startRoutine(tick()); }
  Routine tick() {
    const std::shared_ptr<int> guard(&alive_, [](int* a) { --*a; });
    ++alive_;
    for (;;) {
      ticks_.push_back(engine::time().frameCount());
      co_await nextFrame();
    }
  }

 private:
  std::vector<uint64_t>& ticks_;
  int& alive_;
};

TEST(TimeAndScheduling, RoutineStopsWithItsComponentOrObject) {
  enum class Stop { DestroyComponent, DestroyObject, Deactivate, DeactivateAndReactivate };
  for (const Stop stop : {Stop::DestroyComponent, Stop::DestroyObject, Stop::Deactivate,
                          Stop::DeactivateAndReactivate}) {
    std::vector<uint64_t> ticks;
    int alive = 0;
    Engine engine;
    World& w = engine.world();
    GameObject& o = w.createObject("T");
    Ticker& t = o.addComponent<Ticker>(ticks, alive);
    runFrames(engine, 3);
    switch (stop) {
      case Stop::DestroyComponent:
        w.destroy(t);
        break;
      case Stop::DestroyObject:
        w.destroy(o);
        break;
      case Stop::Deactivate:
        o.setActive(false);
        break;
      case Stop::DeactivateAndReactivate:
        o.setActive(false);
        o.setActive(true);
        break;
    }
    runFrames(engine, 3);
    const int label = static_cast<int>(stop);
    // Destruction waits for the end of frame 4, so the routine still runs in frame 4 then.
    const std::vector<uint64_t> expected =
        stop == Stop::DestroyComponent || stop == Stop::DestroyObject
            ? std::vector<uint64_t>{1, 2, 3, 4}
            : std::vector<uint64_t>{1, 2, 3};
    EXPECT_EQ(ticks, expected) << label;
    EXPECT_EQ(w.scheduler().runningRoutines(), 0u) << label;
    EXPECT_EQ(alive, 0) << label;  // the routine's frame is freed, not just forgotten
  }
}

TEST(TimeAndScheduling, RoutineFramesAreFreedWithTheEngine) {
  int alive = 0;
  std::vector<uint64_t> ticks;
  {
    Engine engine;
    engine.world().createObject("T").addComponent<Ticker>(ticks, alive);
    runFrames(engine, 2);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace engine::test
