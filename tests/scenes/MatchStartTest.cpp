// A match loaded in the middle of a run (its first physics step may come before the first serve
// is set up) starts clean: the ball made at the world origin awards no point.
#include <gtest/gtest.h>

#include <cmath>

#include "data/GameData.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"
#include "scenes/LoadingScene.h"
#include "scenes/MatchCanvas.h"
#include "scenes/MatchScene.h"
#include "scenes/Scenes.h"
#include "scenes/art/Artwork.h"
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

namespace tt {
namespace {

// Every screen point whose ray meets the touch height within the paddle's reach finds the touch
// surface: a missed ray would put the paddle over the table.
TEST(MatchStartTest, TheTouchSurfaceTakesEveryRayOverThePaddlesReach) {
  engine::Engine engine;
  scenes::registerAll(engine.scenes());
  GameData::Init();
  engine.scenes().loadSceneNow("SCENE_CLASSIC_EN");
  engine.frame(1.0f / 60);
  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  int checked = 0, missed = 0;
  for (int y = 0; y < 720; y += 3)
    for (int x = 0; x < 1280; x += 3) {
      const engine::Ray ray = camera->screenPointToRay({float(x), float(y)});
      if (ray.direction.y >= 0) continue;
      const float t = (1.555f - ray.origin.y) / ray.direction.y;
      const engine::Vec3 p = ray.origin + ray.direction * t;
      if (std::abs(p.x) >= 1.3f || p.z <= -1.2f || p.z >= 0.5f) continue;
      ++checked;
      engine::RaycastHit hit;
      if (!engine::physics().raycast(ray, hit, 1000.0f, 1u << scenes::kTouchLayer)) ++missed;
    }
  EXPECT_GT(checked, 10000);
  EXPECT_EQ(missed, 0) << "of " << checked;
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

TEST(MatchStartTest, TheArtworkPaintedAheadIsAllAMatchDisplayAsksFor) {
  scenes::paintMatchArtwork();
  const size_t painted = art::Artwork::paintedCount();
  ASSERT_GT(painted, 10u);
  engine::Engine engine;
  scenes::registerAll(engine.scenes());
  GameData::Init();
  for (const char* scene : {"SCENE_CLASSIC_EN", "SCENE_CHALLENGE_EN", "SCENE_CLASSIC_CN",
                            "SCENE_CHALLENGE_CN"}) {
    ASSERT_TRUE(engine.scenes().loadSceneNow(scene)) << scene;
    engine.frame(1.0f / 60);
    EXPECT_EQ(art::Artwork::paintedCount(), painted) << scene << " painted more";
  }
}

}  // namespace
}  // namespace tt
