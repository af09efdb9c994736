// The opponent's paddle in the real match scene: move times, the Novice's slow draw, the serve,
// the tilt, contacts and the swing, the rally switch and the serve position's bands.
#include "paddles/EnemyController.h"

#include <gtest/gtest.h>

#include <functional>

#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "scenes/Scenes.h"
#include "support/TraceRecorder.h"

namespace tt {
namespace {

using engine::Vec3;
using State = EnemyPaddlleState;

// Runs the opponent's paddle at 60 frames a second in the real scenes and checks it by state,
// local position and trace. Level and opponent are set before the scene loads, and a reload gives
// a fresh paddle. Random choices are fixed by seeding the shared generator right before the call
// that draws, as a draw in between would use up the chosen number. Durations are counted in
// frames, up to the one in which the paddle stands exactly on its target.
constexpr const char* kClassic = "SCENE_CLASSIC_EN";
constexpr const char* kChallenge = "SCENE_CHALLENGE_EN";
// The rest position in local space. A swing ends at y 1.5 and z 1.8, which is lower and nearer the
// player.
constexpr Vec3 kHome{0, 1.55f, 2.0f};
constexpr int kServeWaitFrames = 90;  // 1.5 s
constexpr int kSwingFrames = 18;      // 0.3 s

class EnemyControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { scenes::registerAll(engine_.scenes()); }
  // These values are static and outlive the engine, so they are put back for the tests that run
  // later in the same process.
  void TearDown() override {
    GameData::gameLevel = saved_.level;
    GameData::oppCountry = saved_.opp;
    GameState::state = saved_.state;
  }

  // Loads the match at a level against an opponent and lets the first set-up's move settle.
  void load(int level, int opp, const char* scene = kClassic) {
    GameData::gameLevel = level;
    GameData::oppCountry = opp;
    ASSERT_TRUE(engine_.scenes().loadSceneNow(scene));
    step(10);
    ASSERT_EQ(GameState::state, GameState::State::inGame);
    ASSERT_TRUE(EnemyController::instance);
    ASSERT_EQ(paddle().localPosition(), kHome);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_.frame(1.0f / 60.0f);
  }
  // Frames until the paddle's local x reaches x exactly (a finished move writes its target).
  int framesUntilX(float x, int limit = 400) {
    // Counting starts at 1, so a move that ends in the very next frame gives 1.
    for (int n = 1; n <= limit; ++n) {
      step();
      if (paddle().localPosition().x == x) return n;
    }
    // No expected count is negative, so a move that never arrives fails the comparison.
    return -1;
  }
  int framesUntilHome(int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      step();
      if (paddle().localPosition() == kHome) return n;
    }
    return -1;
  }
  // Seeds the shared generator so that its next integer draw from [lo, hi] satisfies `ok`.
  void seedNextInt(int lo, int hi, const std::function<bool(int)>& ok) {
    for (int32_t seed = 1; seed < 1000000; ++seed) {
      // Seeds are tried on a separate generator, which leaves the shared one untouched until a
      // match is found. The result holds only if the code under test draws next, and from the same
      // range.
      engine::Random probe(seed);
      if (ok(probe.range(lo, hi))) {
        engine_.random().setSeed(seed);
        return;
      }
    }
    // FAIL leaves only this helper; the calling test records the failure and goes on.
    FAIL() << "no seed found";
  }
  // The next set-up gives the serve to the opponent, as after two serves of the player.
  void giveOpponentTheServe() {
    GameController& gc = *GameController::instance;
    gc.player_order = false;
    gc.enemy_order = true;
    // The opponent's 1.5 s wait counts from this call, so tests count their frames from here.
    gc.Init_Ball(gc.Init_point_enemy);
  }
  // A player's shot that has bounced on the opponent's half, 0.2 in front of the paddle.
  void shotAtPaddle() {
    // Aiming at the paddle's own x puts it in moveToHitBall without carrying it away from the
    // ball's path.
    enemy().setDes(paddle().position().x);
    BallController& b = ball();
    b.changeStateToFaqiuDianji_Player(0);  // frees the ball
    b.transform().setPosition(paddle().position() + Vec3(0, 0, -0.2f));
    // At 3 units a second the ball covers 0.05 a frame, so the gap of 0.2 closes within the six
    // frames the tests allow.
    b.rig->setVelocity({0, 0, 3});
  }
  long enemyHits() const {
    long n = 0;
    // The trace records hits of both sides, so the player's are left out.
    for (const auto& l : trace_.of("hit")) n += l.str("by") == "enemy" ? 1 : 0;
    return n;
  }

  // These look the instances up at each call, so they are valid only once a scene is loaded and
  // follow a reload to the new objects.
  EnemyController& enemy() { return *EnemyController::instance; }
  BallController& ball() { return *BallController::instance; }
  engine::Transform& paddle() { return enemy().transform(); }

  // The defaults are read when the fixture is constructed, before load() overwrites the globals.
  struct Saved {
    int level = GameData::gameLevel;
    int opp = GameData::oppCountry;
    GameState::State state = GameState::state;
  } saved_;
  engine::Engine engine_;
  // Must stay below engine_: members are constructed in order of declaration, and this one takes
  // the engine's trace. It is also destroyed first.
  test::TraceRecorder trace_{engine_.trace()};
};

TEST_F(EnemyControllerTest, MoveTimesFollowTheLevelAndTheOpponent) {
  const struct {
    int level, opp;
    const char* scene;
    float toBall, home, slide;
    // Times are rounded up to whole frames: 1.66 s is 99.6 frames, so 100, and 1.47 s is 88.2, so
    // 89.
    int toBallFrames, homeFrames;  // at 60 frames a second; -1: not checked
  } kCases[] = {
      {0, 1, kClassic, 1.66f, 1.47f, 1.3f, 100, 89}, {1, 1, kClassic, 1.06f, 1.17f, 1.2f, 64, 71},
      {1, 10, kClassic, 0.70f, 0.90f, 1.2f, 42, 54}, {2, 1, kClassic, 0.88f, 0.87f, 1.1f, 53, 53},
      {2, 9, kClassic, 0.72f, 0.63f, 1.1f, 44, 38},  {0, 3, kChallenge, 0.1f, 0, 0, 6, -1},
      {2, 9, kChallenge, 0.1f, 0, 0, 6, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.scene << " level " << c.level << " opp " << c.opp);
    load(c.level, c.opp, c.scene);
    EXPECT_NEAR(enemy().sensitivityTimeMoveToDesPosDicLevel, c.toBall, 1e-5f);
    // Needed for the Novice rows, where a draw of 30 or less would lengthen the move being timed.
    seedNextInt(0, 99, [](int r) { return r > 30; });  // no slow draw
    enemy().setDes(0.5f);
    EXPECT_EQ(framesUntilX(0.5f), c.toBallFrames);
    if (c.homeFrames < 0) continue;
    EXPECT_NEAR(enemy().sensitivityTimeMoveToInitPosDicLevel, c.home, 1e-5f);
    EXPECT_NEAR(enemy().sensitivityTimeMoveFaQiuDicLevel, c.slide, 1e-5f);
    // The state is written by hand and CalculateMove then starts the move that belongs to it, so
    // no rally is needed to send the paddle home.
    enemy().state = State::backToInitPos;
    enemy().CalculateMove();
    EXPECT_EQ(framesUntilHome(), c.homeFrames);
  }
}

TEST_F(EnemyControllerTest, NoviceSlowDrawFiresAtThirtyOrLessAndLastsUntilReload) {
  load(0, 5);  // 1.5 s to the ball
  // 31 is the lowest draw that leaves the speed alone; 30, used next, is the highest that slows
  // it.
  seedNextInt(0, 99, [](int r) { return r == 31; });
  enemy().setDes(0.5f);
  EXPECT_EQ(framesUntilX(0.5f), 90);

  seedNextInt(0, 99, [](int r) { return r == 30; });
  enemy().setDes(-0.5f);
  // The slow draw adds 0.2 s to 1.5 s, and 1.7 s is 102 frames.
  EXPECT_FLOAT_EQ(enemy().sensitivityTimeMoveToDesPosDicLevel, 1.7f);
  EXPECT_EQ(framesUntilX(-0.5f), 102);
  // Every later draw, however high, leaves the opponent slow.
  for (int r : {99, 31, 64}) {
    seedNextInt(0, 99, [r](int d) { return d == r; });
    // The target lies on the other side of the middle, so the paddle cannot already be there.
    // Distance does not matter to the count, since a move lasts a fixed time.
    const float to = paddle().localPosition().x > 0 ? -0.5f : 0.5f;
    enemy().setDes(to);
    EXPECT_EQ(framesUntilX(to), 102) << r;
  }

  load(0, 5);
  EXPECT_FLOAT_EQ(enemy().sensitivityTimeMoveToDesPosDicLevel, 1.5f);
}

TEST_F(EnemyControllerTest, SlowDrawNeverFiresAboveNoviceButIsStillDrawn) {
  const struct { int level, opp, frames; } kCases[] = {{1, 10, 42}, {2, 9, 44}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    load(c.level, c.opp);
    // 0 is the lowest draw and would slow a Novice, so the unchanged frame count shows that the
    // level prevents it.
    seedNextInt(0, 99, [](int r) { return r == 0; });
    // A copy of the generator, advanced by one draw by hand. If setDes also takes exactly one,
    // both give the same next number.
    engine::Random probe = engine_.random();
    probe.range(0, 99);
    enemy().setDes(0.5f);
    // One draw was taken from the shared generator, at every level.
    EXPECT_EQ(engine_.random().nextU32(), probe.nextU32());
    EXPECT_EQ(framesUntilX(0.5f), c.frames);
  }
}

TEST_F(EnemyControllerTest, SetDesClampsToTheTableOrToTheChallengeWidth) {
  const struct {
    const char* scene;
    // The limit is 0.85 in the classic scene and 5 in the challenge one, so 1.3 is cut in the
    // first and kept in the second.
    float target, x;
  } kCases[] = {
      {kClassic, 1.3f, 0.85f},  {kClassic, -1.3f, -0.85f}, {kClassic, 0.4f, 0.4f},
      {kChallenge, 1.3f, 1.3f}, {kChallenge, 7.0f, 5.0f},  {kChallenge, -7.0f, -5.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.scene << " " << c.target);
    load(1, 1, c.scene);
    enemy().setDes(c.target);
    EXPECT_EQ(enemy().DesPosX, c.x);
    EXPECT_EQ(enemy().state, State::moveToHitBall);
    EXPECT_GT(framesUntilX(c.x, 120), 0);
    EXPECT_EQ(paddle().localPosition().y, kHome.y) << "only x moves";
    EXPECT_EQ(paddle().localPosition().z, kHome.z);
  }
}

TEST_F(EnemyControllerTest, OpponentServeWaitsSlidesAndSwingsBeforeTheBallLeaves) {
  // The slides last 1.3, 1.2 and 1.1 s, which makes 78, 72 and 66 frames.
  const struct { int level, slideFrames; } kCases[] = {{0, 78}, {1, 72}, {2, 66}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    load(c.level, 1);
    giveOpponentTheServe();
    // The serve position is already chosen when the set-up returns, although the slide towards it
    // starts only after the wait.
    const float xMove = enemy().X_Move;
    ASSERT_LE(std::abs(xMove), 0.9f);
    trace_.clear();

    step(kServeWaitFrames - 1);
    EXPECT_EQ(enemy().state, State::Null);
    step();
    EXPECT_EQ(enemy().state, State::faqiuMoveX);
    // The slide takes its first step in the frame the delayed call starts it.
    step(c.slideFrames - 2);
    // At level 0, 77 of the 78 slide frames have passed: one in the frame that started it and 76
    // just now.
    EXPECT_EQ(enemy().state, State::faqiuMoveX);
    step();
    EXPECT_EQ(enemy().state, State::faqiuMoveYZ);
    EXPECT_EQ(paddle().localPosition().x, xMove);
    // The swing takes its first step in the frame after the slide ends, so 17 frames leave it one
    // short and the ball is still held.
    step(kSwingFrames - 1);
    EXPECT_TRUE(BallController::Is_MoveUpDown) << "still held";
    EXPECT_TRUE(trace_.of("serve").empty());
    step();
    ASSERT_EQ(trace_.of("serve").size(), 1u);
    EXPECT_EQ(trace_.of("serve")[0].str("by"), "enemy");
    EXPECT_FALSE(BallController::Is_MoveUpDown);
    EXPECT_EQ(paddle().localPosition(), Vec3(xMove, 1.5f, 1.8f));
    EXPECT_EQ(enemy().state, State::backToInitPos);
  }
}

TEST_F(EnemyControllerTest, PaddleTiltsWithItsLocalX) {
  const struct {
    // Yaw turns up to 10 degrees either side of 180 and roll up to 110, both in proportion to x.
    // At 0.225, half of 0.45, they are 185 and 55; beyond 0.45 they stay at the limit.
    float x, yaw, roll;
  } kCases[] = {{-0.45f, 170, -110}, {0, 180, 0},        {0.45f, 190, 110},
                {0.225f, 185, 55},   {-0.8f, 170, -110}, {0.85f, 190, 110}};
  load(1, 1);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.x);
    paddle().setLocalPosition({c.x, 1.55f, 2.0f});
    step();
    EXPECT_NEAR(enemy().targetRot.x, 0, 1e-4f);
    EXPECT_NEAR(enemy().targetRot.y, c.yaw, 1e-3f);
    EXPECT_NEAR(enemy().targetRot.z, c.roll, 1e-3f);
    const engine::Quat want = engine::quatFromEuler(Vec3(0, c.yaw, c.roll));
    // A quaternion and its negative describe the same rotation, so only the size of the dot
    // product counts.
    EXPECT_NEAR(std::abs(glm::dot(paddle().rotation(), want)), 1.0f, 1e-5f);
  }
  // Between rallies the paddle keeps whatever it last showed.
  const engine::Quat before = paddle().rotation();
  enemy().ClearDeduViro();
  paddle().setLocalPosition({-0.45f, 1.55f, 2.0f});
  step();
  EXPECT_EQ(paddle().rotation(), before);
}

TEST_F(EnemyControllerTest, ContactReturnsOnlyWhenArmedAndLegal) {
  const struct {
    bool armed, illegal;
    long hits;
  } kCases[] = {{false, false, 0}, {true, true, 0}, {false, true, 0}, {true, false, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "armed " << c.armed << " illegal " << c.illegal);
    load(1, 1);
    shotAtPaddle();
    // Both flags are set after the shot is prepared, so the contact meets exactly this
    // combination.
    enemy().flag_canTrigger = c.armed;
    enemy().flag_IllegalBall = c.illegal;
    trace_.clear();
    step(6);
    EXPECT_EQ(enemyHits(), c.hits);
    // Six frames are fewer than the 18 of a swing, so the flag is still up after a return.
    EXPECT_EQ(enemy().flag_enterPaddle, c.hits == 1);
    EXPECT_EQ(enemy().flag_canTrigger, c.armed && c.hits == 0) << "used up by the return";
    EXPECT_EQ(ball().rig->velocity().z < 0, c.hits == 1) << "returned towards the player";
  }
}

TEST_F(EnemyControllerTest, ReturnSwingsOnceThenGoesHome) {
  load(2, 9);  // 0.63 s home
  shotAtPaddle();
  enemy().flag_canTrigger = true;
  trace_.clear();
  // Stops in the frame of the contact, which is the frame the counts below start from.
  for (int n = 0; n < 6 && enemyHits() == 0; ++n) step();
  ASSERT_EQ(enemyHits(), 1);
  // Held above the table, so the rally does not end while the paddle is watched.
  ball().rig->setKinematic(true);
  ball().flag_canWork = false;
  ball().transform().setPosition({0, 1.5f, 0.5f});
  const float x = paddle().position().x;
  // A second contact during the swing returns nothing and does not restart the swing.
  step(5);
  // Calls the handler directly, as the ball has been moved away. The return has used up
  // flag_canTrigger, so this contact finds the paddle disarmed.
  enemy().onTriggerEnter(*ball().gameObject().getComponent<engine::SphereCollider>());
  EXPECT_EQ(enemyHits(), 1);
  EXPECT_TRUE(enemy().flag_enterPaddle);
  // The swing started in the contact's frame and lasts 0.3 s.
  step(kSwingFrames - 5 - 2);
  // 17 swing frames have passed: the contact's own, 5, and then 11. The next step is the 18th and
  // ends the swing.
  EXPECT_EQ(enemy().state, State::moveToHitBall);
  step();
  EXPECT_EQ(paddle().localPosition(), Vec3(x, 1.5f, 1.8f));
  EXPECT_EQ(enemy().state, State::backToInitPos);
  EXPECT_FALSE(enemy().flag_enterPaddle);
  EXPECT_EQ(framesUntilHome(), 38);
}

TEST_F(EnemyControllerTest, ClearingTheRallyLeavesTheScheduledServe) {
  load(1, 1);
  giveOpponentTheServe();
  step(30);
  enemy().flag_canTrigger = true;
  enemy().flag_enterPaddle = true;
  enemy().flag_IllegalBall = true;
  enemy().ClearDeduViro();
  EXPECT_FALSE(enemy().flag_CanWork);
  EXPECT_FALSE(enemy().flag_canTrigger);
  EXPECT_FALSE(enemy().flag_enterPaddle);
  EXPECT_FALSE(enemy().flag_IllegalBall);
  EXPECT_EQ(enemy().state, State::Null);
  // 30 and 59 frames make 89, one short of the wait, which shows that clearing neither cancelled
  // the delayed serve nor restarted its time.
  step(kServeWaitFrames - 30 - 1);
  EXPECT_EQ(enemy().state, State::Null);
  step();
  EXPECT_EQ(enemy().state, State::faqiuMoveX) << "1.5 s after the set-up";
}

TEST_F(EnemyControllerTest, ScheduledServeDoesNothingOnceTheMatchHasEnded) {
  load(1, 1);
  giveOpponentTheServe();
  GameState::set(GameState::State::empty);  // the match ended behind a panel
  trace_.clear();
  // The extra 120 frames would cover a whole serve at this level, 72 frames of slide and 18 of
  // swing, so one that started late would still be seen.
  step(kServeWaitFrames + 120);
  EXPECT_EQ(enemy().state, State::Null);
  EXPECT_TRUE(trace_.of("serve").empty());
  EXPECT_EQ(paddle().localPosition(), kHome);
}

TEST_F(EnemyControllerTest, ClearingTheRallyStopsEveryTweenOfTheGame) {
  load(1, 1);
  enemy().setDes(0.6f);
  // The canvas has nothing to do with the paddle; its tween is there to show how far the clearing
  // reaches.
  engine::GameObject& canvas = *engine_.world().find("Canvas");
  float v = 0;
  bool done = false;
  engine_.tweens()
      .tweenFloat(
          canvas, [&] { return v; }, [&](float to) { v = to; }, 1.0f, 0.5f)
      .onComplete([&] { done = true; });
  step(5);
  // Five frames into a tween of 30, the value is on its way but not finished, so a later change or
  // completion would show.
  const float vAt = v;
  const float xAt = paddle().localPosition().x;
  ASSERT_GT(vAt, 0);
  ASSERT_GT(xAt, 0);
  enemy().ClearDeduViro();
  EXPECT_EQ(engine_.tweens().activeCount(), 0);
  step(60);
  EXPECT_EQ(v, vAt);
  // A stopped tween neither jumps to its end nor runs its completion callback.
  EXPECT_FALSE(done);
  EXPECT_EQ(paddle().localPosition().x, xAt);
}

TEST_F(EnemyControllerTest, PauseHoldsOnlyThePaddlesMoves) {
  load(1, 10);  // 0.7 s to the ball
  enemy().setDes(0.6f);
  engine::GameObject& canvas = *engine_.world().find("Canvas");
  float v = 0;
  engine_.tweens().tweenFloat(
      canvas, [&] { return v; }, [&](float to) { v = to; }, 1.0f, 0.5f);
  // Both tweens are under way here: the paddle's has 32 of 42 frames left, the canvas's 20 of 30,
  // so the second ends during the pause.
  step(10);
  enemy().PauseMove();
  const float xAt = paddle().localPosition().x;
  step(30);
  EXPECT_EQ(paddle().localPosition().x, xAt);
  EXPECT_EQ(v, 1.0f) << "other tweens go on";
  EXPECT_EQ(enemy().state, State::moveToHitBall);
  enemy().ResumeMove();
  // The pause keeps the time already run, so only the remainder is left and the move does not
  // start over.
  EXPECT_EQ(framesUntilX(0.6f), 42 - 10);
}

TEST_F(EnemyControllerTest, BallOutOfPlaySendsThePaddleHomeInsteadOfToTheBall) {
  const struct {
    // The cases bracket the limits: x between 1.9 and 2.1 either way, z between 3.9 and 4.1, y
    // between -1.9 and -2.1. A z of -3, far on the player's side, still counts as in play.
    Vec3 ball;
    bool out;
  } kCases[] = {
      {{2.1f, 1.5f, 1}, true}, {{-2.1f, 1.5f, 1}, true},    {{0, 1.5f, 4.1f}, true},
      {{0, -2.1f, 1}, true},   {{1.9f, 1.5f, 3.9f}, false}, {{-1.9f, -1.9f, -3}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.ball.x << " " << c.ball.y << " " << c.ball.z);
    load(1, 1);
    paddle().setLocalPosition({0.3f, 1.55f, 2.0f});
    ball().transform().setLocalPosition(c.ball);
    enemy().flag_enterPaddle = true;  // even a swing due is dropped
    enemy().setDes(-0.5f);
    if (c.out) {
      EXPECT_EQ(enemy().state, State::backToInitPos);
      EXPECT_FALSE(enemy().flag_enterPaddle);
      EXPECT_EQ(framesUntilHome(), 71);
    } else {
      EXPECT_EQ(enemy().state, State::moveToHitBall);
      step(kSwingFrames);
      // With the ball in play the pending swing goes before the move: x stays at 0.3 although -0.5
      // was asked for.
      EXPECT_EQ(paddle().localPosition(), Vec3(0.3f, 1.5f, 1.8f)) << "the swing";
    }
  }
}

TEST_F(EnemyControllerTest, ServePositionLandsInTheRangeOfItsBand) {
  const struct {
    // The pairs are the first and last draw of each band: 0 to 20, 21 to 25, 26 to 30 and 31 to
    // 49.
    int a;
    float lo, hi;
  } kCases[] = {{0, -0.9f, -0.5f}, {20, -0.9f, -0.5f}, {21, -0.8f, -0.2f}, {25, -0.8f, -0.2f},
                {26, 0.2f, 0.8f},  {30, 0.2f, 0.8f},   {31, 0.5f, 0.9f},   {49, 0.5f, 0.9f}};
  load(1, 1);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.a);
    seedNextInt(0, 49, [&](int d) { return d == c.a; });
    engine::Random probe = engine_.random();
    probe.range(0, 49);
    // Repeats the draws of setDesX on a copy and in the same order, first the band and then the
    // place within it, so the results can be compared exactly.
    const float expected = probe.range(c.lo, c.hi);
    enemy().setDesX();
    EXPECT_EQ(enemy().fuzhu_a, c.a);
    EXPECT_EQ(enemy().X_Move, expected);
    EXPECT_GE(enemy().X_Move, c.lo);
    EXPECT_LE(enemy().X_Move, c.hi);
  }
}

}  // namespace
}  // namespace tt
