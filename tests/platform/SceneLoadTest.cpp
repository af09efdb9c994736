// Tests of scene loading: async progress and held activation, replacement, survivors, bad names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "support/LogCapture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Registers scenes "A" and "B", each one object with a recorder named after the scene.
void registerTwoScenes(Engine& engine, CallLog& log) {
  for (const char* name : {"A", "B"}) {
    // The callback keeps a reference to the log, so the log must outlive the engine; callers
    // declare it first. The name is a pointer to a literal, so copying it is enough.
    engine.scenes().registerScene(name, [&log, name](World& w) {
      w.createObject(std::string("In") + name).addComponent<Recorder>(log, name);
    });
  }
}

// Runs the load once with activation allowed from the start and once held for five extra frames.
// Both must pass through a frame at 0.9 with the old scene still in place, and activate in the
// next frame that permits it.
TEST(SceneLoad, AsyncLoadRisesToNinetyPercentAndWaitsForActivation) {
  for (const int held : {0, 5}) {
    CallLog log;
    std::vector<std::string> trace;
    Engine engine;
    engine.trace().setLineSink([&](std::string_view line) { trace.emplace_back(line); });
    registerTwoScenes(engine, log);
    ASSERT_TRUE(engine.scenes().loadSceneNow("A"));
    engine.frame(kFrame);

    const std::shared_ptr<AsyncOperation> op = engine.scenes().loadSceneAsync("B");
    // With held at 0 activation is already permitted, yet the first frame after the request must
    // still stop at 0.9.
    op->allowSceneActivation = held == 0;
    EXPECT_EQ(op->progress, 0.0f);
    engine.frame(kFrame);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    for (int i = 0; i < held; ++i) {
      engine.frame(kFrame);
      EXPECT_FLOAT_EQ(op->progress, 0.9f);
      EXPECT_FALSE(op->isDone);
    }
    EXPECT_EQ(engine.scenes().activeSceneName(), "A") << held;
    EXPECT_NE(engine.world().find("InA"), nullptr);
    EXPECT_EQ(engine.world().find("InB"), nullptr);

    op->allowSceneActivation = true;
    // Drops the earlier frames' entries so that the exact list below covers the activation frame
    // alone.
    log.clear();
    engine.frame(kFrame);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(engine.scenes().activeSceneName(), "B");
    // The count is read after the frame ran: 3 when nothing was held, 8 after five held frames.
    const std::string f = "#" + std::to_string(engine.time().frameCount());
    // The old scene runs its whole last frame, then goes; the new one wakes in the same step.
    EXPECT_THAT(without(log, {"fixedUpdate"}),
                ElementsAre("A.update" + f, "A.lateUpdate" + f, "A.onGUI" + f, "A.onDisable" + f,
                            "A.onDestroy" + f, "B.awake" + f, "B.onEnable" + f));
    EXPECT_EQ(engine.world().find("InA"), nullptr);
    // Calling back() on an empty vector is undefined, so the test has to stop here if no line
    // arrived.
    ASSERT_FALSE(trace.empty());
    EXPECT_THAT(trace.back(), HasSubstr("\"ev\":\"scene\",\"name\":\"B\""));
  }
}

// Loads between frames, so the whole exchange happens inside loadSceneNow and its callbacks still
// carry frame number 1.
TEST(SceneLoad, ActivationReplacesEverythingButSurvivors) {
  CallLog log;
  Engine engine;
  World& w = engine.world();
  engine.scenes().registerScene("A", [&](World& world) {
    GameObject& keep = world.createObject("Keep");
    // The mark is set on the parent alone; KeepChild has to survive through its parent.
    keep.setSurvivesSceneLoad(true);
    keep.addComponent<Recorder>(log, "Keep");
    world.createObject("KeepChild", &keep.transform()).addComponent<Recorder>(log, "KeepChild");
    GameObject& old = world.createObject("Old");
    old.addComponent<Recorder>(log, "Old");
    world.createObject("OldChild", &old.transform()).addComponent<Recorder>(log, "OldChild");
  });
  engine.scenes().registerScene(
      "B", [&](World& world) { world.createObject("New").addComponent<Recorder>(log, "New"); });
  ASSERT_TRUE(engine.scenes().loadSceneNow("A"));
  engine.frame(kFrame);
  // Objects made while the scene runs belong to it as well.
  w.createObject("Spawned").addComponent<Recorder>(log, "Spawned");
  // Handles are used because some of these objects are about to be destroyed: a handle can then be
  // tested, while a reference would dangle.
  const Handle<GameObject> keep = w.find("Keep");
  const Handle<GameObject> keepChild = w.find("KeepChild");
  const Handle<GameObject> old = w.find("Old");
  const Handle<GameObject> oldChild = w.find("OldChild");
  const Handle<GameObject> spawned = w.find("Spawned");
  log.clear();

  ASSERT_TRUE(engine.scenes().loadSceneNow("B"));
  EXPECT_EQ(engine.scenes().activeSceneName(), "B");
  const CallLog gone = without(log, {"awake", "onEnable"});
  // The order among the removed objects is left open; what counts is that each gets onDisable and
  // onDestroy once and that neither survivor appears.
  EXPECT_THAT(gone, ::testing::UnorderedElementsAre("Old.onDisable#1", "OldChild.onDisable#1",
                                                    "Spawned.onDisable#1", "Old.onDestroy#1",
                                                    "OldChild.onDestroy#1", "Spawned.onDestroy#1"));
  EXPECT_THAT(without(log, {"onDisable", "onDestroy"}),
              ElementsAre("New.awake#1", "New.onEnable#1"));
  EXPECT_FALSE(old);
  EXPECT_FALSE(oldChild);
  EXPECT_FALSE(spawned);
  ASSERT_TRUE(keep);
  ASSERT_TRUE(keepChild);
  EXPECT_EQ(keepChild->transform().parent(), &keep->transform());
  // Keep, KeepChild and New remain.
  EXPECT_EQ(w.objectCount(), 3u);

  log.clear();
  engine.frame(kFrame);
  // New starts in the frame after its load, before any update. The survivors show no second start
  // and update ahead of New.
  EXPECT_THAT(without(log, {"fixedUpdate", "lateUpdate", "onGUI"}),
              ElementsAre("New.start#2", "Keep.update#2", "KeepChild.update#2", "New.update#2"));
}

// A destroy requested before the load is still pending when the load runs, and surviving the load
// must not cancel it.
TEST(SceneLoad, SurvivorDestroyedBeforeALoadIsStillDestroyed) {
  CallLog log;
  Engine engine;
  World& w = engine.world();
  registerTwoScenes(engine, log);
  ASSERT_TRUE(engine.scenes().loadSceneNow("A"));
  GameObject& keep = w.createObject("Keep");
  keep.setSurvivesSceneLoad(true);
  keep.addComponent<Recorder>(log, "Keep");
  const Handle<GameObject> handle = keep;
  engine.frame(kFrame);

  w.destroy(keep);
  ASSERT_TRUE(engine.scenes().loadSceneNow("B"));
  // Cleared after the load, so the onDestroy found below must come from frame 2, not from the load
  // itself.
  log.clear();
  engine.frame(kFrame);
  EXPECT_FALSE(handle);
  EXPECT_THAT(log, ::testing::Contains("Keep.onDestroy#2"));
  // InA left with its scene and Keep was destroyed, which leaves InB.
  EXPECT_EQ(w.objectCount(), 1u);
}

TEST(SceneLoad, UnknownSceneFailsWithOneErrorLineAndChangesNothing) {
  tt::test::LogCapture errors;
  CallLog log;
  Engine engine;
  registerTwoScenes(engine, log);
  ASSERT_TRUE(engine.scenes().loadSceneNow("A"));
  engine.frame(kFrame);
  // Kept to show later that neither failed request changes the generation.
  const uint32_t generation = engine.scenes().generation();
  log.clear();

  const std::shared_ptr<AsyncOperation> op = engine.scenes().loadSceneAsync("SCENE_NOWHERE");
  // The failure is visible as soon as the call returns, before any frame runs.
  EXPECT_TRUE(op->failed);
  ASSERT_EQ(errors.errors().size(), 1u);
  EXPECT_THAT(errors.errors()[0], HasSubstr("SCENE_NOWHERE"));
  EXPECT_FALSE(engine.scenes().loading());
  // Gives a wrongly queued load time to finish: a failed operation must not turn into a done one.
  runFrames(engine, 3);
  EXPECT_FALSE(op->isDone);
  EXPECT_FALSE(engine.scenes().loadSceneNow("SCENE_NOWHERE"));
  // The immediate load reports its own failure, adding one line to the one from the async request.
  EXPECT_EQ(errors.errors().size(), 2u);

  EXPECT_EQ(engine.scenes().activeSceneName(), "A");
  EXPECT_EQ(engine.scenes().generation(), generation);
  EXPECT_NE(engine.world().find("InA"), nullptr);
  // With the per-frame callbacks filtered out, any entry left would mean an object was created,
  // disabled or destroyed.
  EXPECT_EQ(without(log, {"update", "fixedUpdate", "lateUpdate", "onGUI"}), CallLog{});
}

}  // namespace
}  // namespace engine::test
