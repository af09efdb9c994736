// The legacy loading screen: the legacy menu requested three seconds after it starts, then shown
// loading in steps of two before it replaces the screen.
#include "ui/legacy/LoadingController.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"
#include "scenes/Scenes.h"

namespace tt {
namespace {

TEST(LoadingController, RequestsTheLegacyMenuAfterThreeSecondsAndLoadsItProgressively) {
  engine::Engine engine;
  scenes::registerAll(engine.scenes());
  ASSERT_TRUE(engine.scenes().loadSceneNow("SCENE_LEGACY_LOADING"));
  LoadingController* loading = engine.world().findObjectOfType<LoadingController>();
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(loading->progressFill, nullptr);
  const double start = engine.time().time();

  // Nothing is requested before three seconds.
  while (!loading->async) {
    engine.frame(1.0f / 60);
    ASSERT_LT(engine.time().time(), start + 3.1);
  }
  const double requested = engine.time().time();
  EXPECT_GE(requested, start + LoadingController::kWait);
  EXPECT_LT(requested, start + LoadingController::kWait + 1.0 / 60 + 1e-6);
  EXPECT_EQ(loading->async->sceneName, "Scene_UI");

  const uint64_t requestFrame = engine.time().frameCount();
  float last = loading->flag_displayjindu;
  int steps = 0;
  while (engine.scenes().activeSceneName() == "SCENE_LEGACY_LOADING") {
    ASSERT_LT(engine.time().frameCount(), requestFrame + 200);
    engine.frame(1.0f / 60);
    if (engine.scenes().activeSceneName() != "SCENE_LEGACY_LOADING") break;
    // The bar is drawn in the frame's update, before the frame's step.
    EXPECT_NEAR(loading->progressFill->fillAmount(), last / 100.0f, 1e-6f);
    const float shown = loading->flag_displayjindu;
    EXPECT_TRUE(shown == last || shown == last + 2) << last << " -> " << shown;
    if (shown != last) ++steps;
    last = shown;
  }
  EXPECT_EQ(last, 100);
  EXPECT_EQ(steps, 50);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Scene_UI");
  EXPECT_GE(engine.time().frameCount(), requestFrame + 50);
}

}  // namespace
}  // namespace tt
