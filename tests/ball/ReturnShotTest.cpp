// Tests of the returns: the apex launch onto the landing point, the two kinds of spin and their
// limits, the trail, the opponent's aim, and what each return tells the opponent's paddle.
#include <gtest/gtest.h>

#include <cmath>

#include "ball/BallController.h"
#include "match/MatchTestScene.h"

namespace tt {
namespace {

using engine::Vec3;

class ReturnShotTest : public test::MatchTest {
 protected:
  // A served ball at a point (free body, in flight).
  void inFlightAt(Vec3 p) {
    ball().changeStateToFaqiuDianji_Player(0);
    ball().transform().setPosition(p);
  }
  // Flight time of an apex return from height y: rise to the apex, fall to the contact height.
  float apexTime(float y) const {
    const BallController& b = *BallController::instance;
    const float up = std::sqrt(2 * (b.H_ji_highest - y) / b.g);
    const float down = std::sqrt(2 * (b.H_ji_highest - 1.28f) / b.g);
    return up + down;
  }
};

TEST_F(ReturnShotTest, PlainPlayerReturnRisesToTheApexAndLandsOnTheTarget) {
  start();
  const Vec3 from{0.2f, 1.4f, -0.74f};
  inFlightAt(from);
  trace_.clear();
  ball().changeStateToAddForce_Player({-0.3f, 5.0f, 1.3f});
  const Vec3 v = ball().velocity.vel;
  const float T = apexTime(from.y);
  EXPECT_NEAR(from.x + v.x * T, -0.3f, 1e-4f);
  EXPECT_NEAR(from.z + v.z * T, 1.3f, 1e-4f);
  // Under gravity g the vertical speed tops out exactly at the apex.
  EXPECT_NEAR(from.y + v.y * v.y / (2 * ball().g), ball().H_ji_highest, 1e-4f);
  EXPECT_EQ(ball().targetPos, Vec3(-0.3f, 1.25f, 1.3f));
  EXPECT_EQ(ball()._targetPos.targetPos, ball().targetPos);
  EXPECT_EQ(ball().state, BallState::DuringMove);
  EXPECT_TRUE(BallController::Move_dir_forward);
  EXPECT_FALSE(BallController::Move_dir_back);
  EXPECT_EQ(ball().spin.x, 0.0f);
  EXPECT_FALSE(ball().trailRender->emitting);
  EXPECT_TRUE(ui().isIncreasePlayer);
  // The opponent is sent to where the ball crosses z 2 on a straight line.
  EXPECT_NEAR(EnemyController::instance->desX, from.x + v.x * (2 - from.z) / v.z, 1e-4f);
  const auto hits = trace_.of("hit");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].str("by"), "player");
  EXPECT_NEAR(hits[0].num("target_x"), -0.3, 1e-4);
  EXPECT_NEAR(hits[0].num("target_z"), 1.3, 1e-4);
  EXPECT_FALSE(hits[0].flag("spin"));
}

TEST_F(ReturnShotTest, ReturnFromAboveTheApexIsALevelLaunch) {
  start();
  const Vec3 from{0.0f, 1.9f, -0.74f};
  inFlightAt(from);
  ball().changeStateToAddForce_Player({0.2f, 1.25f, 1.2f});
  const Vec3 v = ball().velocity.vel;
  EXPECT_EQ(v.y, 0.0f);
  const float t = std::sqrt(2 * (from.y - 1.25f) / ball().g);
  EXPECT_NEAR(from.x + v.x * t, 0.2f, 1e-4f);
  EXPECT_NEAR(from.z + v.z * t, 1.2f, 1e-4f);
}

TEST_F(ReturnShotTest, PlayersSpinIsLimitedToOneToFourAndAHalf) {
  const struct {
    float demanded;
    float spin;
  } kCases[] = {{0.4f, 1.0f}, {-3.0f, -3.0f}, {-7.0f, -4.5f}, {0.0f, 1.0f},
                {2.0f, 2.0f}, {-0.5f, -1.0f}, {9.0f, 4.5f}};
  start();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.demanded);
    const Vec3 from{0.1f, 1.4f, -0.74f};
    inFlightAt(from);
    const float T = apexTime(from.y);
    // The sideways distance that needs exactly the demanded bend.
    const float targetX = from.x + c.demanded * T * T / 2;
    gc().Player_SpinMode_On = true;
    ball().changeStateToAddForce_Player({targetX, 1.25f, 1.3f});
    EXPECT_NEAR(ball().spin.x, c.spin, 1e-4f);
    const Vec3 v = ball().velocity.vel;
    EXPECT_EQ(v.x, 0.0f) << "launched straight ahead";
    EXPECT_NEAR(from.z + v.z * T, 1.3f, 1e-4f);
    // At its landing the bend has carried it to the target when within the limits.
    const float landedX = from.x + 0.5f * ball().spin.x * T * T;
    if (c.spin == c.demanded) {
      EXPECT_NEAR(landedX, targetX, 1e-4f);
    }
    EXPECT_NEAR(ball().Vx_spin, T * ball().spin.x, 1e-4f);
    EXPECT_TRUE(ball().flag_playerSpin);
    EXPECT_TRUE(ball().trailRender->emitting);
    // The armed spin is used up.
    EXPECT_FALSE(gc().Player_SpinMode_On);
    EXPECT_EQ(gc().Touch_cishu, 0);
    EXPECT_TRUE(gc().Touch_Cancel);
    // The opponent goes where the spin alone has carried the ball at z 2.
    const float tz = (2 - from.z) / v.z;
    EXPECT_NEAR(EnemyController::instance->desX, from.x + 0.5f * ball().spin.x * tz * tz, 1e-4f);
  }
}

TEST_F(ReturnShotTest, PlayersSpinFromAboveTheApexUsesTheLongerTime) {
  start();
  const Vec3 from{0.0f, 1.9f, -0.74f};
  inFlightAt(from);
  const float t = std::sqrt(3 * (from.y - 1.25f) / ball().g);
  const float demanded = -2.0f;
  gc().Player_SpinMode_On = true;
  ball().changeStateToAddForce_Player({from.x + demanded * t * t / 2, 1.25f, 1.2f});
  EXPECT_NEAR(ball().spin.x, demanded, 1e-4f);
  EXPECT_EQ(ball().velocity.vel.y, 0.0f);
  EXPECT_NEAR(from.z + ball().velocity.vel.z * t, 1.2f, 1e-4f);
}

TEST_F(ReturnShotTest, OpponentsSpinBendsAgainstTheAim) {
  const struct {
    float a;  // 2 x sideways distance / flight time squared
    float spin;
  } kCases[] = {{3.0f, -3.0f}, {1.0f, -2.5f}, {0.0f, 2.5f}, {-1.0f, 2.5f},
                {-3.5f, 3.5f}, {6.0f, -4.5f}, {-8.0f, 4.5f}};
  start();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.a);
    const Vec3 from{0.1f, 1.42f, 2.0f};
    inFlightAt(from);
    const float T = apexTime(from.y);
    const float targetX = from.x + c.a * T * T / 2;
    ball().KickBallJiqiu_Spin_Enemy({targetX, 1.25f, 0.15f}, ball().H_ji_highest);
    EXPECT_NEAR(ball().spin.x, c.spin, 1e-4f);
    const Vec3 v = ball().velocity.vel;
    EXPECT_NEAR(from.x + v.x * T, targetX, 1e-4f) << "launched straight at the target";
    EXPECT_NEAR(ball().t_Total, T, 1e-5f);
    EXPECT_NEAR(ball().Vx_spin, v.x + T * ball().spin.x, 1e-4f);
    if (std::fabs(c.a) > 2.5f && std::fabs(c.a) < 4.5f) {
      // The bend cancels the sideways travel: it lands straight ahead of the hit.
      EXPECT_NEAR(from.x + v.x * T + 0.5f * ball().spin.x * T * T, from.x, 1e-4f);
    }
  }
}

TEST_F(ReturnShotTest, OpponentAimsWithinItsRangeAtItsDepth) {
  const struct {
    int level;
    float range, depth;
  } kLevels[] = {{0, 0.6f, 0.15f}, {1, 0.65f, 0.05f}, {2, 0.7f, -0.05f}};
  for (const auto& l : kLevels) {
    SCOPED_TRACE(l.level);
    GameData::gameLevel = l.level;
    start();
    for (int i = 0; i < 30; ++i) {
      ball().reset();
      inFlightAt({0.0f, 1.42f, 2.0f});
      trace_.clear();
      ball().changeStateToAddForce_Enemy();
      EXPECT_LE(std::fabs(ball().targetPos.x), l.range + 1e-5f);
      EXPECT_FLOAT_EQ(ball().targetPos.z, l.depth);
      EXPECT_FLOAT_EQ(ball().targetPos.y, 1.25f);
      EXPECT_TRUE(BallController::Move_dir_back);
      EXPECT_FALSE(BallController::Move_dir_forward);
      EXPECT_EQ(ball().state, BallState::DuringMove);
      ASSERT_EQ(trace_.of("hit").size(), 1u);
      EXPECT_EQ(trace_.of("hit")[0].str("by"), "enemy");
    }
    EXPECT_TRUE(ui().isIncreaseEnemy);
  }
}

TEST_F(ReturnShotTest, PlainReturnAfterSpinHidesTheTrailAndStopsTheBend) {
  start();
  inFlightAt({0.1f, 1.4f, -0.74f});
  gc().Player_SpinMode_On = true;
  ball().changeStateToAddForce_Player({0.4f, 1.25f, 1.3f});
  ASSERT_TRUE(ball().trailRender->emitting);
  ASSERT_NE(ball().spin.x, 0.0f);
  // The opponent answers without spin (its meter is empty).
  ui().isEnemySpin = false;
  ball().transform().setPosition({0.2f, 1.42f, 2.0f});
  ball().changeStateToAddForce_Enemy();
  EXPECT_FALSE(ball().trailRender->emitting);
  EXPECT_EQ(ball().spin.x, 0.0f);
}

TEST_F(ReturnShotTest, OnlyThePlayersReturnVibrates) {
  GameData::vibrateOn = true;
  start();
  inFlightAt({0.1f, 1.4f, -0.74f});
  int before = device().vibrations_;
  ball().changeStateToAddForce_Player({0.1f, 1.25f, 1.2f});
  EXPECT_EQ(device().vibrations_ - before, 1);
  before = device().vibrations_;
  ball().transform().setPosition({0.2f, 1.42f, 2.0f});
  ball().changeStateToAddForce_Enemy();
  EXPECT_EQ(device().vibrations_, before);
}

TEST_F(ReturnShotTest, ChallengePastFiftyEveryOpponentReturnSpins) {
  start(test::kChallengeScene);
  gc().playerScore = 60;
  for (int i = 0; i < 5; ++i) {
    inFlightAt({0.0f, 1.42f, 2.0f});
    ball().changeStateToAddForce_Enemy();
    EXPECT_NE(ball().spin.x, 0.0f);
    EXPECT_TRUE(ball().trailRender->emitting);
    EXPECT_FALSE(gc().Enemy_SpinMode_On);
  }
}

}  // namespace
}  // namespace tt
