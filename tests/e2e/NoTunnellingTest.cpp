// No shot passes through the table: a thousand serves and kicks at random valid targets, and
// every time the ball's centre goes below the contact height over the table a bounce is reported.
#include <gtest/gtest.h>

#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/ObjectPool.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "scenes/Scenes.h"
#include "support/TraceRecorder.h"

namespace tt {
namespace {

constexpr float kContactY = 1.28f;

// Whether the segment from a to b goes below the contact height at a point where the whole
// ball lies over the table (a ball clipping the edge may rightly pass it).
bool crossesOverTable(engine::Vec3 a, engine::Vec3 b) {
  const float level = kContactY - 0.005f;
  if (!(a.y >= level && b.y < level)) return false;
  const float f = (a.y - level) / (a.y - b.y);
  const engine::Vec3 p = a + (b - a) * f;
  constexpr float r = 0.03f;
  return p.x > -0.85f + r && p.x < 0.85f - r && p.z > -0.5f + r && p.z < 1.65f - r;
}

TEST(NoTunnelling, EveryCrossingOfTheTableTopIsAContact) {
  engine::Engine engine;
  scenes::registerAll(engine.scenes());
  test::TraceRecorder trace(engine.trace());
  GameData::soundOn = false;
  GameData::gameLevel = 0;
  GameData::oppCountry = 1;
  ASSERT_TRUE(engine.scenes().loadSceneNow("SCENE_CLASSIC_EN"));
  // One physics step per frame, so every step's end position is seen.
  auto frame = [&] { engine.frame(0.02f); };
  frame();
  frame();
  GameController& game = *GameController::instance;
  engine::Random rng(20261222);

  int crossings = 0, missed = 0, shots = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    game.playerScore = game.enemyScore = 0;  // keep the match from ending
    GameData::gameLevel = rng.range(0, 2);
    BallController& ball = *BallController::instance;
    ObjectPool::instance->GetObjectBall();  // resets the ball to hovering
    ball.resteValue();
    const bool playerSide = rng.range(0, 1) == 0;
    game.player_order = playerSide;
    game.enemy_order = !playerSide;
    ball.transform().setPosition(
        {rng.range(-0.6f, 0.6f), rng.range(1.37f, 1.56f), playerSide ? -0.5f : 1.75f});
    switch (rng.range(0, 3)) {
      case 0:
        playerSide ? ball.changeStateToFaqiuDianji_Player(rng.range(-0.5f, 0.5f))
                   : ball.changeStateToFaqiu_Enemy();
        break;
      case 1:
        playerSide ? ball.changeStateToFaqiuHuadong_Player({rng.range(-0.8f, 0.8f), 0, 0}, 0)
                   : ball.changeStateToFaqiu_Enemy();
        break;
      default: {
        // A straight kick over the net to a random point of the other half.
        ball.rig->setKinematic(false);
        const engine::Vec3 target{rng.range(-0.8f, 0.8f), 1.25f,
                                  playerSide ? rng.range(0.7f, 1.6f) : rng.range(-0.45f, 0.5f)};
        playerSide ? ball.KickBallJiqiu_Player(target, ball.H_ji_highest)
                   : ball.KickBallJiqiu_Enemy(target, ball.H_ji_highest);
        BallController::Move_dir_forward = playerSide;
        BallController::Move_dir_back = !playerSide;
        ball.state = BallState::DuringMove;
        break;
      }
    }
    ++shots;
    engine::Vec3 prev = ball.transform().position();
    long bouncesBefore = trace.count("bounce");
    const long points = trace.count("point");
    int pending = 0;  // steps left for a crossing's contact to be reported
    for (int step = 0; step < 400 && trace.count("point") == points; ++step) {
      frame();
      const engine::Vec3 cur = BallController::instance->transform().position();
      const long bounces = trace.count("bounce");
      if (crossesOverTable(prev, cur)) {
        ++crossings;
        pending = 2;
      }
      if (pending > 0) {
        if (bounces > bouncesBefore) {
          pending = 0;
        } else if (--pending == 0) {
          ++missed;
          ADD_FAILURE() << "trial " << trial << ": the ball crossed the table top at (" << cur.x
                        << ", " << cur.y << ", " << cur.z << ") with no contact";
        }
      }
      bouncesBefore = bounces;
      prev = cur;
    }
  }
  EXPECT_EQ(shots, 1000);
  EXPECT_EQ(missed, 0);
  EXPECT_GT(trace.count("bounce"), 1500) << "most shots bounce at least twice";
  std::printf("shots %d, bounces %ld, deep crossings %d, missed %d\n", shots, trace.count("bounce"),
              crossings, missed);
}

}  // namespace
}  // namespace tt
