// Tests of the serves: the drop launch to the server's half, the first-bounce and continuation
// kicks, the opponent's aim, and what a serve tells the opponent, the meters and the device.
#include <gtest/gtest.h>

#include <cmath>

#include "ball/BallController.h"
#include "match/MatchTestScene.h"

namespace tt {
namespace {

using engine::Vec3;

class ServeTest : public test::MatchTest {
 protected:
  // The hovering ball at a point, facing down the table.
  void hoverAt(Vec3 p) {
    ball().transform().setPosition(p);
    ball().transform().setRotation(engine::Quat(1, 0, 0, 0));
  }
};

TEST_F(ServeTest, PlayersServeAtNoviceMatchesTheWorkedExample) {
  start();
  hoverAt({0, 1.45f, -0.5f});
  trace_.clear();
  ball().changeStateToFaqiuDianji_Player(0);
  // Drop launch: t = sqrt(2 x 0.2 / 9.3195) ~ 0.207 s to reach z 0.
  EXPECT_NEAR(ball().t, 0.207f, 5e-4f);
  EXPECT_NEAR(ball().velocity.vel.z, 2.413f, 2e-3f);
  EXPECT_EQ(ball().velocity.vel.y, 0.0f);
  EXPECT_NEAR(ball().velocity.vel.x, 0.0f, 1e-6f);
  EXPECT_EQ(ball().rig->velocity(), ball().velocity.vel);

  EXPECT_EQ(ball().state, BallState::DuringMove);
  EXPECT_FALSE(ball().rig->isKinematic());
  EXPECT_FALSE(BallController::Is_MoveUpDown);
  EXPECT_TRUE(BallController::Move_dir_forward);
  EXPECT_FALSE(BallController::Move_dir_back);
  EXPECT_TRUE(ui().isIncreasePlayer);
  const auto serves = trace_.of("serve");
  ASSERT_EQ(serves.size(), 1u);
  EXPECT_EQ(serves[0].str("by"), "player");
  EXPECT_NEAR(serves[0].num("y"), 1.45, 1e-4);
  EXPECT_NEAR(serves[0].num("z"), -0.5, 1e-4);

  // The ball's centre crosses the contact height near z -0.039; the first-bounce kick sends it
  // up to the serve apex and down at z 1.2.
  hoverAt({0, 1.28f, -0.039f});
  ball().enterPlayerSide();
  EXPECT_NEAR(ball().velocity.vel.y, 2.025f, 2e-3f);
  EXPECT_NEAR(ball().velocity.vel.z, 2.85f, 5e-3f);
  EXPECT_FALSE(PlayerMoveController::instance->flag_canTrigger) << "no paddle at a first bounce";
  EXPECT_FALSE(EnemyController::instance->flag_canTrigger);
  const float flight = 2 * ball().t_faqiuHeight;
  EXPECT_NEAR(-0.039f + ball().velocity.vel.z * flight, 1.2f, 1e-4f);

  // On the receiver's half the continuation kick keeps that velocity and lets the opponent hit.
  const Vec3 first = ball().velocity.vel;
  hoverAt({0, 1.28f, 1.2f});
  ball().transform().lookAt({0, 1.28f, 2});
  ball().enterEnemySide();
  EXPECT_EQ(ball().velocity.vel, first);
  EXPECT_TRUE(EnemyController::instance->flag_canTrigger);
  EXPECT_TRUE(ball().Desk_CollisionEnter_Enemy);
  EXPECT_FALSE(ball().Desk_CollisionEnter_Player);
}

TEST_F(ServeTest, TapServeAimsAtMostAFifthToTheSide) {
  const struct {
    float value;
    float sideways;
  } kCases[] = {{0.5f, 0.2f}, {-0.05f, -0.05f}, {-3.0f, -0.2f}, {0.0f, 0.0f}, {0.13f, 0.13f}};
  start();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    ball().reset();
    hoverAt({0.3f, 1.45f, -0.5f});
    ball().changeStateToFaqiuDianji_Player(c.value);
    EXPECT_FLOAT_EQ(ball().X_angle, c.value);
    EXPECT_NEAR(ball().Sx, c.sideways, 1e-6f);
    EXPECT_NEAR(ball().Sz, 0.5f, 1e-6f) << "the first bounce is at z 0";
    // Level from 1.45 it would reach y 1.25 exactly at the target.
    const float t = std::sqrt(2 * 0.2f / ball().g);
    EXPECT_NEAR(ball().velocity.vel.x * t, c.sideways, 1e-4f);
    EXPECT_NEAR(ball().velocity.vel.z * t, 0.5f, 1e-4f);
    // The ball faces its target, at its own height.
    const Vec3 f = ball().transform().forward();
    EXPECT_NEAR(f.y, 0, 1e-5f);
    EXPECT_NEAR(f.x / f.z, c.sideways / 0.5f, 1e-4f);
  }
}

TEST_F(ServeTest, SwipeServeUsesOnlyTheDestinationsX) {
  start();
  hoverAt({0.1f, 1.45f, -0.5f});
  ball().changeStateToFaqiuHuadong_Player({-0.35f, 9.0f, 7.0f}, 0.9f);
  EXPECT_NEAR(ball().Sx, -0.45f, 1e-6f);
  EXPECT_NEAR(ball().Sz, 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(ball().X_angle, 0.9f);
  EXPECT_EQ(ball().desFingerMove, Vec3(-0.35f, 9.0f, 7.0f));
  EXPECT_TRUE(BallController::Move_dir_forward);
}

TEST_F(ServeTest, LowerBallReachesItsFirstBounceSoonerAndFaster) {
  start();
  hoverAt({0, 1.55f, -0.5f});
  ball().changeStateToFaqiuDianji_Player(0);
  const float highT = ball().t, highVz = ball().velocity.vel.z;
  ball().reset();
  hoverAt({0, 1.38f, -0.5f});
  ball().changeStateToFaqiuDianji_Player(0);
  EXPECT_LT(ball().t, highT);
  EXPECT_GT(ball().velocity.vel.z, highVz);
}

TEST_F(ServeTest, OpponentsServeIsPulledTowardsTheCentreLine) {
  const struct {
    float x, lo, hi;
  } kCases[] = {{-0.9f, 0.0f, 0.3f}, {0.0f, -0.15f, 0.15f}, {0.9f, -0.3f, 0.0f}};
  start();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.x);
    float seenLo = 1, seenHi = -1;
    for (int i = 0; i < 200; ++i) {
      ball().reset();
      hoverAt({c.x, 1.45f, 1.75f});
      ball().changeStateToFaqiu_Enemy();
      EXPECT_GE(ball().Sx, c.lo - 1e-5f);
      EXPECT_LE(ball().Sx, c.hi + 1e-5f);
      seenLo = std::min(seenLo, ball().Sx);
      seenHi = std::max(seenHi, ball().Sx);
    }
    // The whole range is used.
    EXPECT_LT(seenLo, c.lo + 0.03f);
    EXPECT_GT(seenHi, c.hi - 0.03f);
    EXPECT_NEAR(ball().Sz, 1.2f - 1.75f, 1e-6f);
    EXPECT_TRUE(BallController::Move_dir_back);
    EXPECT_FALSE(BallController::Move_dir_forward);
    EXPECT_TRUE(ui().isIncreaseEnemy);
  }
}

TEST_F(ServeTest, OpponentsFirstBounceSendsTheBallToDepthZero) {
  start();
  hoverAt({0.2f, 1.45f, 1.75f});
  ball().changeStateToFaqiu_Enemy();
  const float vx = ball().Vx;
  hoverAt({0.25f, 1.28f, 1.23f});
  ball().transform().lookAt({0.25f, 1.28f, 0});
  ball().enterEnemySide();
  const float flight = 2 * ball().t_faqiuHeight;
  EXPECT_NEAR(1.23f + ball().velocity.vel.z * flight, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(ball().velocity.vel.x, vx) << "the sideways speed carries on";
  EXPECT_NEAR(ball().velocity.vel.y, ball().g * ball().t_faqiuHeight, 1e-5f);
  EXPECT_FALSE(EnemyController::instance->flag_canTrigger);
  EXPECT_FALSE(PlayerMoveController::instance->flag_canTrigger);

  // Its bounce on the player's half lets the player hit and keeps the velocity.
  const Vec3 first = ball().velocity.vel;
  hoverAt({0.3f, 1.28f, 0.0f});
  ball().transform().lookAt({0.3f, 1.28f, -1});
  ball().enterPlayerSide();
  EXPECT_EQ(ball().velocity.vel, first);
  EXPECT_TRUE(PlayerMoveController::instance->flag_canTrigger);
  EXPECT_TRUE(ball().Desk_CollisionEnter_Player);
}

TEST_F(ServeTest, PlayersFirstBounceTellsTheOpponentWhereToStand) {
  start();
  hoverAt({0.1f, 1.45f, -0.5f});
  ball().changeStateToFaqiuDianji_Player(0.2f);
  const float vx = ball().Vx;
  ASSERT_NE(vx, 0.0f);
  hoverAt({0.14f, 1.28f, -0.04f});
  ball().transform().lookAt({0.3f, 1.28f, 1});
  ball().enterPlayerSide();
  // Straight on at the launch's horizontal velocity, the ball crosses z 2 at this x.
  const Vec3 v = ball().velocity.vel;
  const float timeToDepth = (2.0f - -0.04f) / v.z;
  EXPECT_NEAR(EnemyController::instance->desX, 0.14f + v.x * timeToDepth, 1e-4f);
  EXPECT_FLOAT_EQ(v.x, vx);
}

TEST_F(ServeTest, OnlyThePlayersServeVibratesAndOnlyWhenOn) {
  const struct {
    bool vibrateOn;
    bool playerServes;
    int vibrations;
  } kCases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}, {false, false, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.vibrateOn) + std::to_string(c.playerServes));
    GameData::vibrateOn = c.vibrateOn;
    start();
    const int before = device().vibrations_;
    trace_.clear();
    if (c.playerServes)
      ball().changeStateToFaqiuDianji_Player(0);
    else
      ball().changeStateToFaqiu_Enemy();
    EXPECT_EQ(device().vibrations_ - before, c.vibrations);
    const auto sounds = trace_.of("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].str("name"), "paddle");
  }
}

}  // namespace
}  // namespace tt
