// Whole rallies in a real match scene with real physics: serves fly their two stages, bounces
// are refereed, points awarded and the next serve placed at the right server.
#include <gtest/gtest.h>

#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "paddles/EnemyController.h"
#include "platform/Engine.h"
#include "scenes/Scenes.h"
#include "support/TraceRecorder.h"

namespace tt {
namespace {

class MatchFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameData::gameLevel = 0;
    GameData::oppCountry = 1;
    GameData::soundOn = true;
    scenes::registerAll(engine_.scenes());
  }
  void start(const char* scene) {
    ASSERT_TRUE(engine_.scenes().loadSceneNow(scene));
    step(2);  // the reset frame sets up the first serve
    ASSERT_EQ(GameState::state, GameState::State::inGame);
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.frame(1.0f / 60.0f);
  }
  // Steps until an event of the kind appears (or the frames run out).
  bool stepUntil(const char* ev, int maxFrames) {
    const size_t before = trace_.of(ev).size();
    for (int i = 0; i < maxFrames; ++i) {
      step(1);
      if (trace_.of(ev).size() > before) return true;
    }
    return false;
  }

  engine::Engine engine_;
  test::TraceRecorder trace_{engine_.trace()};
};

TEST_F(MatchFlowTest, PlayersTapServeFliesBothStagesAndIsAwarded) {
  start("SCENE_CLASSIC_EN");
  ASSERT_TRUE(BallController::instance);
  auto setups = trace_.of("setup");
  ASSERT_EQ(setups.size(), 1u);
  EXPECT_EQ(setups[0].str("server"), "player");

  trace_.clear();
  BallController::instance->changeStateToFaqiuDianji_Player(0.0f);
  EnemyController::instance->flag_IllegalBall = true;  // the opponent lets it pass
  ASSERT_TRUE(stepUntil("point", 600));

  const auto serves = trace_.of("serve");
  ASSERT_EQ(serves.size(), 1u);
  EXPECT_EQ(serves[0].str("by"), "player");
  const auto bounces = trace_.of("bounce");
  ASSERT_GE(bounces.size(), 2u);
  EXPECT_EQ(bounces[0].str("half"), "player");
  EXPECT_EQ(bounces[1].str("half"), "enemy");
  const auto point = trace_.of("point").at(0);
  EXPECT_EQ(point.str("to"), "player");
  EXPECT_EQ(point.num("player"), 1);
  EXPECT_EQ(point.num("enemy"), 0);
  // The second serve of the player's pair is placed.
  setups = trace_.of("setup");
  ASSERT_EQ(setups.size(), 1u);
  EXPECT_EQ(setups[0].str("server"), "player");
  EXPECT_EQ(setups[0].num("player"), 1);
}

TEST_F(MatchFlowTest, ServeAtLevelZeroBouncesNearTheSolvedDepths) {
  start("SCENE_CLASSIC_EN");
  // Served straight from a ball hovering at y 1.45, z -0.5.
  engine::Transform& ball = BallController::instance->transform();
  ball.setPosition({0, 1.45f, -0.5f});
  BallController::instance->changeStateToFaqiuDianji_Player(0.0f);
  trace_.clear();
  ASSERT_TRUE(stepUntil("bounce", 120));
  ASSERT_TRUE(stepUntil("bounce", 120));
  const auto bounces = trace_.of("bounce");
  ASSERT_EQ(bounces.size(), 2u);
  // A 0.02 s step moves the ball about 0.05 along z at these speeds.
  EXPECT_NEAR(bounces[0].num("z"), -0.04, 0.06);
  EXPECT_NEAR(bounces[0].num("y"), 1.25, 0.01);
  EXPECT_NEAR(bounces[1].num("z"), 1.2, 0.08);
  EXPECT_NEAR(bounces[1].num("x"), 0.0, 0.01);
}

TEST_F(MatchFlowTest, OpponentServesByItselfAndTheUnreturnedServeIsItsPoint) {
  start("SCENE_CLASSIC_EN");
  // Two points for the player: the service then changes to the opponent.
  for (int i = 0; i < 2; ++i) {
    BallController::instance->changeStateToFaqiuDianji_Player(0.0f);
    EnemyController::instance->flag_IllegalBall = true;  // the opponent lets it pass
    ASSERT_TRUE(stepUntil("point", 600)) << "rally " << i;
  }
  auto setups = trace_.of("setup");
  ASSERT_FALSE(setups.empty());
  EXPECT_EQ(setups.back().str("server"), "enemy");
  EXPECT_FALSE(trace_.of("banner").empty());
  trace_.clear();
  // It waits 1.5 s, slides to its serve position and swings: about 3 s at Novice.
  ASSERT_TRUE(stepUntil("serve", 240)) << "the opponent serves by itself";
  EXPECT_EQ(trace_.of("serve")[0].str("by"), "enemy");
  ASSERT_TRUE(stepUntil("point", 600));
  const auto bounces = trace_.of("bounce");
  ASSERT_GE(bounces.size(), 2u);
  EXPECT_EQ(bounces[0].str("half"), "enemy");
  EXPECT_EQ(bounces[1].str("half"), "player");
  const auto point = trace_.of("point").at(0);
  EXPECT_EQ(point.str("to"), "enemy");
  EXPECT_EQ(point.num("player"), 2);
  EXPECT_EQ(point.num("enemy"), 1);
}

}  // namespace
}  // namespace tt
