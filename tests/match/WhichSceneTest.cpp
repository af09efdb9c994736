// The challenge-scene test on the active scene's name.
#include "match/WhichScene.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"

namespace tt {
namespace {

// Loads empty scenes under similar names and checks that only the two exact names count: a missing
// suffix, an extra letter or lower case is enough to fail.
TEST(WhichSceneTest, OnlyTheTwoChallengeScenesCount) {
  struct Case {
    const char* scene;
    bool challenge;
  };
  const Case cases[] = {
      {"SCENE_CHALLENGE_CN", true},  {"SCENE_CHALLENGE_EN", true}, {"SCENE_CLASSIC_EN", false},
      {"SCENE_CLASSIC_CN", false},   {"SCENE_CHALLENGE", false},   {"SCENE_CHALLENGE_ENX", false},
      {"scene_challenge_en", false}, {"SCENE_MAIN_EN", false},
  };
  engine::Engine engine;
  // Registering a scene does not make it active, so the check below still runs without one.
  for (const Case& c : cases) engine.scenes().registerScene(c.scene, [](engine::World&) {});
  EXPECT_FALSE(WhichScene::isChallengeScene()) << "no scene is active yet";
  for (const Case& c : cases) {
    ASSERT_TRUE(engine.scenes().loadSceneNow(c.scene));
    EXPECT_EQ(WhichScene::isChallengeScene(), c.challenge) << c.scene;
  }
}

}  // namespace
}  // namespace tt
