// A match loaded in the middle of a run (its first physics step may come before the first serve
// is set up) starts clean: the ball made at the world origin awards no point.
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "scenes/LoadingScene.h"
#include "scenes/Scenes.h"
#include "support/TraceRecorder.h"

namespace tt {
namespace {

TEST(MatchStartTest, AMatchLoadedLateAwardsNoPointBeforeItsFirstServe) {
  // Frame lengths that leave time in the physics accumulator at every scene change.
  for (float dt : {0.019f, 0.0199f, 1.0f / 60}) {
    engine::Engine engine;
    test::TraceRecorder trace(engine.trace());
    scenes::registerAll(engine.scenes());
    GameData::Init();
    GameData::IsEN = true;
    engine.scenes().loadSceneNow(scenes::kEmptyScene);  // redirects to the classic match
    for (int i = 0; i < 40; ++i) engine.frame(dt);
    ASSERT_EQ(engine.scenes().activeSceneName(), "Scene_Game_English");
    EXPECT_EQ(trace.count("point"), 0) << dt;
    EXPECT_EQ(trace.count("setup"), 1) << dt;
  }
}

}  // namespace
}  // namespace tt
