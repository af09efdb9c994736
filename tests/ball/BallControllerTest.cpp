// Tests of the ball's reset, its difficulty set-up and challenge ramp, and the pre-serve hover.
#include "ball/BallController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "match/MatchTestScene.h"

namespace tt {
namespace {

using engine::Vec3;

// Adds nothing to the match fixture. It names the suite and is the base of the hover and flight
// fixtures below.
class BallControllerTest : public test::MatchTest {};

TEST_F(BallControllerTest, DifficultyValuesByLevel) {
  // The two times are falls from a peak to 1.28, which is 1.25 plus 0.03: the root of twice the
  // height over g. At level 0 the serve falls from 1.5, so sqrt(0.44 / 9.3195) = 0.217, and the
  // return from 1.7, so sqrt(0.84 / 9.3195) = 0.300. minBase is -0.6 less 0.05 for each level.
  const struct {
    int level;
    float g, apex, zPlayer, tServe, tReturn, minBase;
  } kLevels[] = {
      {0, 9.3195f, 1.7f, 0.15f, 0.217f, 0.300f, -0.6f},
      {1, 13.734f, 1.78f, 0.05f, 0.179f, 0.270f, -0.65f},
      {2, 17.658f, 1.85f, -0.05f, 0.158f, 0.254f, -0.7f},
  };
  for (const auto& l : kLevels) {
    SCOPED_TRACE(l.level);
    // The level must be set before the scene starts, because the ball takes its values from it
    // during the start.
    GameData::gameLevel = l.level;
    start();
    BallController& b = ball();
    EXPECT_FLOAT_EQ(b.g, l.g);
    EXPECT_FLOAT_EQ(b.H_ji_highest, l.apex);
    EXPECT_FLOAT_EQ(b.Z_player, l.zPlayer);
    EXPECT_FLOAT_EQ(b.spin.y, -l.g);
    EXPECT_EQ(b.spin.x, 0.0f);
    // The table gives the times to three decimals, so the tolerance is half of the last digit.
    EXPECT_NEAR(b.t_faqiuHeight, l.tServe, 5e-4f);
    EXPECT_NEAR(b.t_jiqiuHeight, l.tReturn, 5e-4f);
    EXPECT_FLOAT_EQ(b.minBase, l.minBase);
    EXPECT_FLOAT_EQ(b.H_faqiu_hight, 1.5f);
  }
}

TEST_F(BallControllerTest, UnknownLevelKeepsGravityAndTakesNoviceApexAndDepth) {
  GameData::gameLevel = 1;
  start();
  BallController& b = ball();
  ASSERT_FLOAT_EQ(b.g, 13.734f);
  GameData::gameLevel = 7;
  // Level 7 has no gravity of its own, so the 13.734 of level 1 stays while apex and depth fall
  // back to level 0. The mixture gives a time of sqrt(0.84 / 13.734), about 0.247 s, which fits no
  // row of the table above.
  b.resteValue();
  EXPECT_FLOAT_EQ(b.g, 13.734f);
  EXPECT_FLOAT_EQ(b.H_ji_highest, 1.7f);
  EXPECT_FLOAT_EQ(b.Z_player, 0.15f);
  EXPECT_NEAR(b.t_jiqiuHeight, std::sqrt(2 * (1.7f - 1.25f - 0.03f) / 13.734f), 1e-6f);
}

TEST_F(BallControllerTest, UnknownLevelWithGravityNeverSetPlaysAsNovice) {
  for (int level : {3, -1, 42}) {
    SCOPED_TRACE(level);
    GameData::gameLevel = level;
    // A new scene for each level means that no known level has set the gravity before. Were g left
    // at zero, the times, which divide by it, would not be finite, and neither would the serve's
    // velocity.
    start();
    BallController& b = ball();
    EXPECT_FLOAT_EQ(b.g, 9.3195f);
    EXPECT_FLOAT_EQ(b.H_ji_highest, 1.7f);
    EXPECT_FLOAT_EQ(b.Z_player, 0.15f);
    EXPECT_NEAR(b.t_faqiuHeight, 0.217f, 5e-4f);
    EXPECT_NEAR(b.t_jiqiuHeight, 0.300f, 5e-4f);
    // The stored level still sets the width of the opponent's aim, as written.
    EXPECT_FLOAT_EQ(b.minBase, static_cast<float>(level) * -0.05f - 0.6f);
    // A serve launches with a finite velocity.
    b.changeStateToFaqiuDianji_Player(0.1f);
    EXPECT_TRUE(std::isfinite(b.velocity.vel.x));
    EXPECT_TRUE(std::isfinite(b.velocity.vel.z));
    EXPECT_GT(b.velocity.vel.z, 0);
  }
}

TEST_F(BallControllerTest, ChallengeRampFollowsTheCount) {
  // Values run in a straight line from count 0 to count 50 and then stay. Count 25 is half way:
  // 9.32 + 8.338 / 2 = 13.489 for g and 1.7 + 0.15 / 2 = 1.775 for the apex. The ramp begins at
  // 9.32, not at the 9.3195 of level 0, and the tolerance for g is fine enough to tell them apart.
  const struct {
    int count;
    float g, apex, zPlayer, minBase;
  } kCounts[] = {
      {0, 9.32f, 1.7f, 0.15f, -0.6f},       {25, 13.489f, 1.775f, 0.05f, -0.65f},
      {50, 17.658f, 1.85f, -0.05f, -0.7f},  {51, 17.658f, 1.85f, -0.05f, -0.7f},
      {120, 17.658f, 1.85f, -0.05f, -0.7f},
  };
  // The scene starts once for all rows, so each result has to follow from the count alone and must
  // not build on the row before.
  start(test::kChallengeScene);
  for (const auto& c : kCounts) {
    SCOPED_TRACE(c.count);
    gc().playerScore = c.count;
    ball()._challengResetValue();
    EXPECT_NEAR(ball().g, c.g, 1e-4f);
    EXPECT_NEAR(ball().spin.y, -c.g, 1e-4f);
    EXPECT_NEAR(ball().H_ji_highest, c.apex, 1e-5f);
    EXPECT_NEAR(ball().Z_player, c.zPlayer, 1e-5f);
    EXPECT_NEAR(ball().minBase, c.minBase, 1e-5f);
    EXPECT_NEAR(ball().t_jiqiuHeight, std::sqrt(2 * (c.apex - 1.25f - 0.03f) / c.g), 1e-4f);
  }
}

TEST_F(BallControllerTest, ChallengeBallAlwaysResetsToNovice) {
  GameData::gameLevel = 2;
  start(test::kChallengeScene);
  // Starting the challenge scene overwrites the chosen level 2 itself, before any reset is called
  // here.
  EXPECT_EQ(GameData::gameLevel, 0);
  gc().playerScore = 40;
  ball()._challengResetValue();
  // Count 40 gives 9.32 + 8.338 * 0.8, about 15.99. The check makes sure that the ramp has really
  // moved the gravity before the reset takes it back.
  ASSERT_GT(ball().g, 15.0f);
  // The score is still 40 at this point, so the reset does not look at the count.
  ball().reset();
  EXPECT_FLOAT_EQ(ball().g, 9.3195f);
  EXPECT_FLOAT_EQ(ball().minBase, -0.6f);
}

TEST_F(BallControllerTest, ResetReturnsTheBallToTheHover) {
  start();
  BallController& b = ball();
  // The ball is first taken out of the hover and its flags are turned the wrong way. Otherwise the
  // checks after the reset could pass on values that were never touched.
  b.changeStateToFaqiuDianji_Player(0);
  b.flag_IllegalJudge = b.flag_AddScore = true;
  b.Desk_CollisionEnter_Enemy = b.Desk_CollisionEnter_Player = true;
  b.flag_playerSpin = true;
  b.desFingerMove = {1, 2, 3};
  b.flag_canWork = false;
  b.trailRender->emitting = true;
  EnemyController::instance->flag_canTrigger = true;
  PlayerMoveController::instance->flag_canTrigger = true;
  // Read after the launch call and right before the reset, so that only a move made by the reset
  // itself would show.
  const Vec3 before = b.transform().position();

  b.reset();
  EXPECT_EQ(b.state, BallState::StateUp);
  EXPECT_TRUE(b.rig->isKinematic());
  EXPECT_TRUE(BallController::Is_MoveUpDown);
  EXPECT_FALSE(BallController::Move_dir_forward);
  EXPECT_FALSE(BallController::Move_dir_back);
  EXPECT_FALSE(b.flag_IllegalJudge || b.flag_AddScore);
  EXPECT_FALSE(b.Desk_CollisionEnter_Enemy || b.Desk_CollisionEnter_Player);
  EXPECT_EQ(b.X_angle, 0.0f);
  EXPECT_FALSE(b.flag_playerSpin);
  EXPECT_EQ(b.desFingerMove, Vec3(0, 0, 0));
  EXPECT_TRUE(b.flag_canWork);
  EXPECT_FALSE(b.trailRender->emitting);
  EXPECT_FALSE(b._ps->emissionEnabled());
  EXPECT_FALSE(EnemyController::instance->flag_canTrigger);
  EXPECT_FALSE(PlayerMoveController::instance->flag_canTrigger);
  EXPECT_EQ(b.transform().position(), before) << "the reset never moves the ball";
}

TEST_F(BallControllerTest, RigidBodyGetsContinuousCollision) {
  start();
  // At 3 units a second the ball covers 0.06 in a step of 0.02 s. Continuous detection tests the
  // path in between, where a test of the end points alone can miss a thin collider.
  EXPECT_TRUE(ball().rig->continuousCollision());
}

// One physics step of 0.02 s per frame.
class HoverTest : public BallControllerTest {
 protected:
  static constexpr float kStep = 0.02f;
  void place(Vec3 p, BallState s) {
    ball().transform().setPosition(p);
    ball().state = s;
  }
};

TEST_F(HoverTest, BallBobsAndEasesTowardsTheServersPaddle) {
  start();
  const struct {
    bool playerServes;
    float paddleX;
    BallState state;
    // The ball rises or sinks at 0.6 a second, which is 0.012 in one step.
    float dy;
  } kCases[] = {
      {true, 0.4f, BallState::StateUp, +0.012f},
      {true, -0.3f, BallState::StateDown, -0.012f},
      {false, 0.5f, BallState::StateUp, +0.012f},
      {false, -0.6f, BallState::StateDown, -0.012f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.paddleX);
    // Exactly one side is marked as server in each case, and the ball must follow that side's
    // paddle.
    gc().player_order = c.playerServes;
    gc().enemy_order = !c.playerServes;
    engine::Transform* paddle = c.playerServes ? gc().player_obj : gc().enemy_obj;
    Vec3 pp = paddle->localPosition();
    paddle->setLocalPosition({c.paddleX, pp.y, pp.z});
    place({0.1f, 1.45f, -0.5f}, c.state);
    step(1, kStep);
    const Vec3 p = ball().transform().position();
    // 3 x 0.02 = 6 % of the way to the paddle each step.
    EXPECT_NEAR(p.x, 0.1f + (c.paddleX - 0.1f) * 0.06f, 1e-5f);
    EXPECT_NEAR(p.y, 1.45f + c.dy, 1e-5f);
    EXPECT_NEAR(p.z, -0.5f, 1e-6f);
    EXPECT_EQ(ball().state, c.state);
  }
}

TEST_F(HoverTest, TurnsAtTheTopAndTheBottom) {
  start();
  // One step of 0.012 carries the ball to 1.567, past the top at 1.56. The second placement sinks
  // to 1.363, below the bottom at 1.37. The state turns within the same step.
  place({0, 1.555f, -0.5f}, BallState::StateUp);
  step(1, kStep);
  EXPECT_EQ(ball().state, BallState::StateDown);
  place({0, 1.375f, -0.5f}, BallState::StateDown);
  step(1, kStep);
  EXPECT_EQ(ball().state, BallState::StateUp);
  // A full cycle stays between the two heights.
  float lo = 10, hi = -10;
  // Up and down is 0.38 in all, about 32 steps of 0.012, so 60 steps hold at least one full cycle.
  // The tolerance of 0.015 leaves room for passing a limit by one step.
  for (int i = 0; i < 60; ++i) {
    step(1, kStep);
    lo = std::min(lo, ball().transform().position().y);
    hi = std::max(hi, ball().transform().position().y);
  }
  EXPECT_NEAR(lo, 1.37f, 0.015f);
  EXPECT_NEAR(hi, 1.56f, 0.015f);
}

TEST_F(HoverTest, WithNoServerTheBallStaysPut) {
  start();
  // Without a server neither the bob nor the sideways pull is applied, but the height is still
  // compared with the limits.
  gc().player_order = gc().enemy_order = false;
  place({0.2f, 1.45f, -0.5f}, BallState::StateUp);
  step(1, kStep);
  EXPECT_EQ(ball().transform().position(), Vec3(0.2f, 1.45f, -0.5f));
  EXPECT_EQ(ball().state, BallState::StateUp);
  // Beyond a threshold the state still turns.
  place({0.2f, 1.6f, -0.5f}, BallState::StateUp);
  step(1, kStep);
  EXPECT_EQ(ball().state, BallState::StateDown);
  EXPECT_EQ(ball().transform().position(), Vec3(0.2f, 1.6f, -0.5f));
}

TEST_F(HoverTest, StoppedBallDoesNotHover) {
  start();
  place({0.2f, 1.45f, -0.5f}, BallState::StateUp);
  ball().flag_canWork = false;
  // A working ball would have climbed 0.036 in these three steps.
  step(3, kStep);
  EXPECT_EQ(ball().transform().position(), Vec3(0.2f, 1.45f, -0.5f));
}

// One physics step of 0.02 s on a ball in free flight.
class FlightTest : public BallControllerTest {
 protected:
  // The ball hovers as a kinematic body after the start, so it is made dynamic before it gets a
  // velocity. From a height of 2.0 it stays clear of the table for the few steps taken here.
  void launch(BallState s, Vec3 v) {
    ball().rig->setKinematic(false);
    ball().transform().setPosition({0, 2.0f, 0.5f});
    ball().rig->setVelocity(v);
    ball().state = s;
  }
};

TEST_F(FlightTest, InFlightTheGameAddsItsGravityAndSpin) {
  start();
  const Vec3 v0{0.3f, 1.0f, 2.0f};
  launch(BallState::DuringMove, v0);
  // The x part of spin acts as a sideways acceleration: 2.5 * 0.02 adds 0.05 to the velocity in
  // one step. Gravity comes from the ball's own g, and z is left alone.
  ball().spin.x = 2.5f;
  step(1, 0.02f);
  const Vec3 v = ball().rig->velocity();
  EXPECT_NEAR(v.x, v0.x + 2.5f * 0.02f, 1e-4f);
  EXPECT_NEAR(v.y, v0.y - ball().g * 0.02f, 1e-4f);
  EXPECT_NEAR(v.z, v0.z, 1e-4f);
}

TEST_F(FlightTest, KickStatesAndAStoppedBallGetNoAcceleration) {
  const BallState kStates[] = {BallState::FaqiuPlayer, BallState::FaqiuEnemy,
                               BallState::AddForcePlayer, BallState::AddForceEnemy};
  start();
  const Vec3 v0{0.3f, 1.0f, 2.0f};
  for (BallState s : kStates) {
    SCOPED_TRACE(static_cast<int>(s));
    launch(s, v0);
    step(1, 0.02f);
    EXPECT_NEAR(glm::distance(ball().rig->velocity(), v0), 0, 1e-5f);
  }
  // A rally that has ended leaves the ball drifting with no gravity at all.
  launch(BallState::DuringMove, v0);
  // The state is still that of a ball in flight, so the flag alone must switch the acceleration
  // off. Gravity would otherwise take about 0.9 from the upward speed in five steps.
  ball().flag_canWork = false;
  step(5, 0.02f);
  EXPECT_NEAR(glm::distance(ball().rig->velocity(), v0), 0, 1e-5f);
}

}  // namespace
}  // namespace tt
