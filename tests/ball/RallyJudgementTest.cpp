// Tests of the rally judgement: what each bounce does, who is at fault when the ball leaves the
// table area, and who gets the point when it leaves play, in the classic and challenge scenes.
#include <gtest/gtest.h>

#include <string>

#include "ball/BallController.h"
#include "match/MatchTestScene.h"

namespace tt {
namespace {

using engine::Vec3;
using State = GameState::State;

class RallyJudgementTest : public test::MatchTest {
 protected:
  // A ball in flight at a point, moving with a velocity and facing along it.
  void flying(Vec3 p, Vec3 v) {
    ball().rig->setKinematic(false);
    ball().state = BallState::DuringMove;
    ball().transform().setPosition(p);
    // The height is left out so that the ball faces level. The velocity needs an x or z part, or
    // the target would be the ball's own position.
    ball().transform().lookAt(p + Vec3(v.x, 0, v.z));
    ball().rig->setVelocity(v);
  }
};

TEST_F(RallyJudgementTest, FaultJudgementByLastContactAndDirection) {
  enum Contact { none, playerHalf, enemyHalf };
  // A verdict against one side also clears the other side's mark, while keep leaves both as they
  // were.
  enum Mark { keep, player, enemy };
  // Positive z leads towards the opponent. A ball that last touched the opponent's half and flies
  // back is the opponent's fault; one that touched the player's half and flies forward is the
  // player's. Without a contact, the side the ball is flying away from is at fault. A z speed of
  // zero decides nothing.
  const struct {
    Contact last;
    float vz;
    Mark mark;
  } kCases[] = {
      {enemyHalf, -2.0f, enemy},  {enemyHalf, 2.0f, keep},   {enemyHalf, 0.0f, keep},
      {playerHalf, 2.0f, player}, {playerHalf, -2.0f, keep}, {playerHalf, 0.0f, keep},
      {none, 2.0f, player},       {none, -2.0f, enemy},      {none, 0.0f, keep},
  };
  start();
  for (const auto& c : kCases) {
    // Both marks start out alike, once clear and once set. Only the set round can show that a
    // verdict clears the other mark, and that keep does not clear any.
    for (bool preset : {false, true}) {
      SCOPED_TRACE(std::to_string(c.last) + " vz " + std::to_string(c.vz) + " preset " +
                   std::to_string(preset));
      // The reset drops flag_IllegalJudge. If it stayed set from the row before, JudgeIllegal
      // would change nothing in this one.
      ball().reset();
      flying({1.0f, 1.0f, 0.5f}, {0.5f, -1.0f, c.vz});
      ball().Desk_CollisionEnter_Player = c.last == playerHalf;
      ball().Desk_CollisionEnter_Enemy = c.last == enemyHalf;
      gc().IllegalShot_Player = preset;
      gc().IllegalShot_Enemy = preset;
      trace_.clear();
      ball().JudgeIllegal();
      // For a verdict against the player with both marks preset, p is true and e is false; for
      // keep, both stay true.
      const bool p = c.mark == keep ? preset : c.mark == player;
      const bool e = c.mark == keep ? preset : c.mark == enemy;
      EXPECT_EQ(gc().IllegalShot_Player, p);
      EXPECT_EQ(gc().IllegalShot_Enemy, e);
      // The rally counts as judged, and a fault event is written, even when the verdict leaves the
      // marks as they were.
      EXPECT_TRUE(ball().flag_IllegalJudge);
      const auto faults = trace_.of("fault");
      ASSERT_EQ(faults.size(), 1u);
      EXPECT_EQ(faults[0].flag("player"), p);
      EXPECT_EQ(faults[0].flag("enemy"), e);

      // A second entry in the same rally changes nothing.
      ball().Desk_CollisionEnter_Player = !ball().Desk_CollisionEnter_Player;
      ball().rig->setVelocity({0, 0, -c.vz});
      ball().JudgeIllegal();
      EXPECT_EQ(gc().IllegalShot_Player, p);
      EXPECT_EQ(gc().IllegalShot_Enemy, e);
      EXPECT_EQ(trace_.of("fault").size(), 1u);
    }
  }
}

TEST_F(RallyJudgementTest, PointAwardClassicAndChallenge) {
  enum Contact { none, playerHalf, enemyHalf };
  // A last contact on the opponent's half gives the player the point, and one on the player's half
  // takes it away. The fault marks matter only when neither half was touched, which is why rows
  // with a contact and an opposite mark still follow the contact.
  const struct {
    bool challenge;
    Contact last;
    bool illegalPlayer, illegalEnemy;
    int scoreBefore;
    // The revive depends on the score as well. A rally lost at 4 ends the run with the revive
    // unused, at 5 it is offered, and at 5 with the revive spent the run is over.
    bool reviveUnused;
    const char* to;
    int player, enemy;  // scores after
    State state;
    bool applause;
  } kCases[] = {
      // Classic: the last contact decides, then the fault marks.
      {false, enemyHalf, false, false, 3, true, "player", 4, 2, State::inGame, true},
      {false, playerHalf, false, false, 3, true, "enemy", 3, 3, State::inGame, false},
      {false, none, true, false, 3, true, "enemy", 3, 3, State::inGame, false},
      {false, none, false, true, 3, true, "player", 4, 2, State::inGame, true},
      {false, none, false, false, 3, true, "none", 3, 2, State::inGame, false},
      {false, enemyHalf, true, false, 3, true, "player", 4, 2, State::inGame, true},
      {false, playerHalf, false, true, 3, true, "enemy", 3, 3, State::inGame, false},
      {false, playerHalf, true, true, 3, true, "enemy", 3, 3, State::inGame, false},
      // Challenge: a lost rally scores nothing and ends the run, or offers the revive.
      {true, enemyHalf, false, false, 3, true, "player", 4, 0, State::inGame, true},
      {true, playerHalf, false, false, 4, true, "none", 4, 0, State::gameOver, false},
      {true, none, true, false, 5, true, "none", 5, 0, State::revive, false},
      {true, playerHalf, false, false, 5, false, "none", 5, 0, State::gameOver, false},
      {true, none, false, true, 7, true, "player", 8, 0, State::inGame, true},
      {true, none, false, false, 7, true, "none", 7, 0, State::inGame, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.challenge ? "challenge " : "classic ") + std::to_string(c.last) +
                 " " + std::to_string(c.illegalPlayer) + std::to_string(c.illegalEnemy) + " " +
                 std::to_string(c.scoreBefore));
    // Each row needs a new scene: the one before may have ended the run, and once a ball has
    // scored, a further call of AddScore does nothing.
    start(c.challenge ? test::kChallengeScene : test::kClassicScene);
    gc().playerScore = c.scoreBefore;
    gc().enemyScore = c.challenge ? 0 : 2;
    gc().reviveOnce = c.reviveUnused;
    gc().IllegalShot_Player = c.illegalPlayer;
    gc().IllegalShot_Enemy = c.illegalEnemy;
    // Spin modes, meter flags and meter values are all switched on first, so that the checks at
    // the end show them being cleared.
    gc().Player_SpinMode_On = gc().Enemy_SpinMode_On = true;
    ui().isIncreasePlayer = ui().isIncreaseEnemy = true;
    panel().playerSpinValue = panel().enemySpinValue = 0.7f;
    ball().Desk_CollisionEnter_Player = c.last == playerHalf;
    ball().Desk_CollisionEnter_Enemy = c.last == enemyHalf;
    trace_.clear();

    ball().AddScore();
    EXPECT_EQ(gc().playerScore, c.player);
    EXPECT_EQ(gc().enemyScore, c.enemy);
    EXPECT_EQ(GameState::state, c.state);
    const auto points = trace_.of("point");
    ASSERT_EQ(points.size(), 1u);
    // The event names who gained the point, so a lost challenge rally reads "none" and not
    // "enemy".
    EXPECT_EQ(points[0].str("to"), c.to);
    EXPECT_EQ(points[0].num("player"), c.player);
    EXPECT_EQ(points[0].num("enemy"), c.enemy);
    bool applause = false;
    // Other sounds may be in the trace too, so the loop looks for this one name and ignores the
    // rest.
    for (const auto& s : trace_.of("sound")) applause |= s.str("name") == "applauseSmall";
    EXPECT_EQ(applause, c.applause);
    // In every case the meters empty, the spin modes clear and the next serve is placed.
    EXPECT_FALSE(gc().Player_SpinMode_On);
    EXPECT_FALSE(gc().Enemy_SpinMode_On);
    EXPECT_FALSE(ui().isIncreasePlayer);
    EXPECT_FALSE(ui().isIncreaseEnemy);
    EXPECT_EQ(panel().playerSpinValue, 0.0f);
    EXPECT_EQ(panel().enemySpinValue, 0.0f);
    // The serve is placed exactly once, including the rows in which the run ends.
    EXPECT_EQ(trace_.of("setup").size(), 1u);
  }
}

TEST_F(RallyJudgementTest, RallyEndingTheMatchLeavesTheBallInert) {
  start();
  // One more point takes the player to 11 against 3, which wins the match and moves the game to
  // the next level state.
  gc().playerScore = 10;
  gc().enemyScore = 3;
  flying({0.2f, 0.5f, 2.5f}, {0.3f, -1.0f, 3.0f});
  ball().Desk_CollisionEnter_Enemy = true;
  ball().AddScore();
  ASSERT_EQ(GameState::state, State::nextLevel);
  EXPECT_TRUE(ball().flag_AddScore);
  EXPECT_FALSE(ball().flag_canWork);
  // A second entry into the volume changes nothing.
  trace_.clear();
  // The contacts are swapped to favour the other side. If the second call still counted, the
  // opponent would go from 3 to 4 and another point event would appear.
  ball().Desk_CollisionEnter_Enemy = false;
  ball().Desk_CollisionEnter_Player = true;
  ball().AddScore();
  EXPECT_EQ(gc().playerScore, 11);
  EXPECT_EQ(gc().enemyScore, 3);
  EXPECT_TRUE(trace_.of("point").empty());
}

TEST_F(RallyJudgementTest, BounceDispatchByShotInFlight) {
  // A bounce can give the ball a newly aimed velocity, the stored Vx, Vy and Vz, or the sideways
  // spin value with a new upward speed. It can also leave the velocity alone when no direction
  // flag is set.
  enum Kick { firstBounce, continuation, spinContinuation, nothing };
  const struct {
    bool forward, back;  // direction flags of the shot in flight
    bool enemyHalf;
    // Each spin flag works in one direction only: the opponent's on a ball coming back, the
    // player's on one going forward. Rows with the flag of the other side give the plain
    // continuation.
    bool enemySpinMode, playerSpin;
    Kick kick;
    // A paddle is enabled once the ball bounces on the half it is flying towards. The first
    // bounce, on the half it is leaving, enables neither side.
    bool playerTrigger, enemyTrigger;
  } kCases[] = {
      {true, false, false, false, false, firstBounce, false, false},
      {true, false, false, true, true, firstBounce, false, false},
      {false, true, false, false, false, continuation, true, false},
      {false, true, false, true, false, spinContinuation, true, false},
      {false, true, false, false, true, continuation, true, false},
      {true, false, true, false, false, continuation, false, true},
      {true, false, true, false, true, spinContinuation, false, true},
      {true, false, true, true, false, continuation, false, true},
      {false, true, true, false, false, firstBounce, false, false},
      {false, false, false, false, false, nothing, false, false},
      {false, false, true, false, false, nothing, false, false},
  };
  start();
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.forward) + std::to_string(c.back) + std::to_string(c.enemyHalf) +
                 std::to_string(c.enemySpinMode) + std::to_string(c.playerSpin));
    // This also clears the direction flags and both paddle triggers, so the row's own values have
    // to be set after it.
    ball().reset();
    const float z = c.enemyHalf ? 1.1f : 0.1f;
    const float dirZ = c.forward ? 1.0f : -1.0f;
    flying({0.1f, 1.28f, z}, {0.4f, -2.0f, 3.0f * dirZ});
    BallController::Move_dir_forward = c.forward;
    BallController::Move_dir_back = c.back;
    gc().Enemy_SpinMode_On = c.enemySpinMode;
    ball().flag_playerSpin = c.playerSpin;
    // Every stored part has a number of its own, so the result shows which field it was taken
    // from. The 9, 9, 9 below stands for a velocity that was not written.
    ball().Vx = 0.11f, ball().Vy = 2.2f, ball().Vz = 3.3f * dirZ;
    ball().Vx_spin = -0.77f;
    ball().velocity.SetVel(9, 9, 9);
    const float gBefore = ball().g;

    if (c.enemyHalf)
      ball().enterEnemySide();
    else
      ball().enterPlayerSide();

    const Vec3 v = ball().velocity.vel;
    switch (c.kick) {
      case firstBounce: {
        // The first bounce aims at a fixed depth, 1.2 going forward and 0 coming back, to be
        // reached after one rise and one fall. From z 0.1 with a t_faqiuHeight of 0.217 that makes
        // 1.1 / 0.435, a z speed of about 2.53.
        const float depth = c.forward ? 1.2f : 0.0f;
        EXPECT_FLOAT_EQ(v.x, 0.11f);
        EXPECT_NEAR(v.y, gBefore * ball().t_faqiuHeight, 1e-5f);
        EXPECT_NEAR(z + v.z * 2 * ball().t_faqiuHeight, depth, 1e-4f);
        break;
      }
      case continuation:
        EXPECT_EQ(v, Vec3(0.11f, 2.2f, 3.3f * dirZ));
        break;
      case spinContinuation:
        EXPECT_FLOAT_EQ(v.x, -0.77f);
        // The upward speed is worked out again as g times the rise time, about 2.03, and the
        // stored 2.2 is not used. Only the z speed carries over.
        EXPECT_NEAR(v.y, ball().g * ball().t_faqiuHeight, 1e-5f);
        EXPECT_FLOAT_EQ(v.z, 3.3f * dirZ);
        break;
      case nothing:
        EXPECT_EQ(v, Vec3(9, 9, 9));
        break;
    }
    EXPECT_EQ(PlayerMoveController::instance->flag_canTrigger, c.playerTrigger);
    EXPECT_EQ(EnemyController::instance->flag_canTrigger, c.enemyTrigger);
    // The contact is noted in every row, even where no shot is in flight and the velocity stays as
    // it was.
    EXPECT_EQ(ball().Desk_CollisionEnter_Enemy, c.enemyHalf);
    EXPECT_EQ(ball().Desk_CollisionEnter_Player, !c.enemyHalf);
    // The height is a fixed 1.25, not the ball's own 1.28, while the depth is the point of the
    // bounce.
    EXPECT_FLOAT_EQ(ball().targetPos.y, 1.25f);
    EXPECT_FLOAT_EQ(ball().targetPos.z, z);
  }
}

TEST_F(RallyJudgementTest, ChallengeCountsEveryBounceOnTheOpponentsHalf) {
  start(test::kChallengeScene);
  // One bounce takes the count to 25, the middle of the ramp, where the expected gravity of 13.489
  // is easy to check.
  gc().playerScore = 24;
  flying({0.1f, 1.28f, 1.1f}, {0, -2, 3});
  BallController::Move_dir_forward = true;
  ball().enterEnemySide();
  EXPECT_EQ(gc().playerScore, 25);
  EXPECT_EQ(panel().currentScoreShown, 25);
  // The best score is stored at the bounce itself, while the rally is still going on.
  EXPECT_EQ(engine::prefs().getInt("BEST", 0), 25);
  // The difficulty follows the new count.
  EXPECT_NEAR(ball().g, 13.489f, 1e-4f);
  EXPECT_NEAR(ball().minBase, -0.65f, 1e-5f);
  // A second bounce on the same half counts again and re-enables the opponent.
  EnemyController::instance->flag_canTrigger = false;
  ball().enterEnemySide();
  EXPECT_EQ(gc().playerScore, 26);
  EXPECT_TRUE(EnemyController::instance->flag_canTrigger);
  // The player's half counts nothing.
  ball().enterPlayerSide();
  EXPECT_EQ(gc().playerScore, 26);
}

TEST_F(RallyJudgementTest, ClassicBounceCountsNothing) {
  start();
  // The same flight as in the challenge test, now in the classic scene: a bounce on the opponent's
  // half adds no score and leaves the gravity at its level 0 value.
  flying({0.1f, 1.28f, 1.1f}, {0, -2, 3});
  BallController::Move_dir_forward = true;
  ball().enterEnemySide();
  EXPECT_EQ(gc().playerScore, 0);
  EXPECT_FLOAT_EQ(ball().g, 9.3195f);
}

}  // namespace
}  // namespace tt
