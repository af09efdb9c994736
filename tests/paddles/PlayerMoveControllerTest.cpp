// The player's paddle tracking: the motion samples and the finger speed, the tap and swipe
// serves from scripted touches, and what holds them (the opponent's serve, a ball in play, a
// release, a banner).
#include "paddles/PlayerMoveController.h"

#include <vector>

#include "paddles/PlayerPaddleTest.h"

namespace tt {
namespace {

using engine::Vec3;

// Plays finger positions into the player's paddle frame by frame, or feeds motion samples
// directly, and counts the serves that follow. A tap serve compares a new touch with the place of
// the last release; a swipe serve must first be armed by holding the finger back and then needs
// forward speed. A serve puts the ball in play, so tests with several cases call start() again for
// each. Larger z is further forward, towards the opponent.
class PlayerMoveControllerTest : public test::PlayerPaddleTest {
 protected:
  static constexpr float kSlowFrame = 0.05f;  // long frames, so hold-back times are round

  struct Step {
    enum Kind { Down, Move, Up } kind;
    float z;
    // The number of frames in a row that the step is repeated.
    int times = 1;
  };
  // Plays finger steps at x near 0.1 (moves wiggle sideways, as a real finger does).
  void play(const std::vector<Step>& steps) {
    // Counts frames across all steps, so x alternates between 0.1 and 0.11 even where one step
    // follows another.
    int n = 0;
    for (const Step& s : steps)
      for (int i = 0; i < s.times; ++i, ++n) {
        const float x = 0.1f + ((n & 1) ? 0.01f : 0.0f);
        if (s.kind == Step::Down) downAt(x, s.z, kSlowFrame);
        if (s.kind == Step::Move) moveTo(x, s.z, kSlowFrame);
        if (s.kind == Step::Up) upAt(x, s.z, kSlowFrame);
      }
  }
  // Lift, then touch 0.3 further forward: a tap serve when serving is allowed.
  void tapGesture() {
    // Ends any touch left by an earlier gesture, so the first Down below begins a new one.
    lift(kSlowFrame);
    play({{Step::Down, -0.74f}, {Step::Up, -0.74f}, {Step::Down, -0.44f}});
  }
  // Held back 0.3 s, then swept forward 0.4 in a frame: a swipe serve when serving is allowed.
  void swipeGesture() {
    lift(kSlowFrame);
    play({{Step::Down, -0.7f}, {Step::Move, -0.7f, 6}, {Step::Move, -0.3f}});
  }
};

TEST_F(PlayerMoveControllerTest, QueueKeepsTheLatestTwoSamples) {
  track().AddPositionToMoveMentQueue({1, 0, 0}, 0.02f);
  track().AddPositionToMoveMentQueue({2, 0, 0}, 0.02f);
  track().AddPositionToMoveMentQueue({4, 0, 0}, 0.03f);
  ASSERT_EQ(track().movementQueue.size(), 2u);
  // The oldest sample is dropped from the front, so index 0 is the earlier of the two and index 1
  // the latest.
  EXPECT_EQ(track().movementQueue[0].position, Vec3(2, 0, 0));
  EXPECT_EQ(track().movementQueue[1].position, Vec3(4, 0, 0));
  EXPECT_EQ(track().movementQueue[1].deltaTime, 0.03f);
  EXPECT_EQ(track().movement.position, Vec3(4, 0, 0));

  // Each frame with the finger down samples the paddle with the physics step, whatever the
  // frame's own length.
  downAt(0.3f, -0.8f);
  moveTo(0.35f, -0.85f);
  ASSERT_EQ(track().movementQueue.size(), 2u);
  EXPECT_EQ(track().movementQueue[1].position, paddle().position());
  // The frame's own length is not used here, so the finger speed does not depend on the frame
  // rate.
  EXPECT_EQ(track().movementQueue[1].deltaTime, engine::time().fixedDeltaTime());
  EXPECT_NEAR(track().movementQueue[0].position.x, 0.3f, 1e-4f);
}

TEST_F(PlayerMoveControllerTest, SwipeServeFiresFromAForwardSpeedOfPointSeven) {
  const struct {
    const char* name;
    std::vector<Vec3> samples;  // each over half a second
    // The difference of the last two samples over the last one's time: 0.35 in 0.5 s is 0.7.
    // Sideways, 2.5 in 0.5 s would be 5 and is cut to 3.5, while forward speed 2 passes unchanged.
    Vec3 speed;
    bool serves;
    // Full sideways speed of 3.5 shifts the aim by 0.22, a fifth of 1.1, and less speed by its
    // share: -1 gives about -0.063.
    float aimOffset;  // from the ball's x
  } kCases[] = {
      {"one sample", {{0, 0, 0}}, {0, 0, 0}, false, 0},
      {"0.69 forward", {{0, 0, 0}, {0, 0, 0.345f}}, {0, 0, 0.69f}, false, 0},
      {"0.7 forward", {{0, 0, 0}, {0, 0, 0.35f}}, {0, 0, 0.7f}, true, 0},
      {"only the last two count, sideways clamped",
       {{9, 9, 9}, {0, 0, 0}, {2.5f, 0, 1}},
       {3.5f, 0, 2},
       true,
       0.22f},
      {"gently left", {{0, 0, 0}, {-0.5f, 0, 1}}, {-1, 0, 2}, true, -1.0f * 1.1f * 0.2f / 3.5f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    start();
    for (const Vec3& p : c.samples) track().AddPositionToMoveMentQueue(p, 0.5f);
    track().X_move = 0.3f;
    // Armed by hand, so that only the speed decides whether the serve fires.
    track().canHitServe = true;
    track().timeBehindBall = 0.3f;
    // Taken before the serve, because the aim is measured from where the ball was when struck.
    const float ballX = ball().transform().position().x;
    track().FaQiuHitBall();
    EXPECT_NEAR(track().fingerSpeed.x, c.speed.x, 1e-5f);
    EXPECT_NEAR(track().fingerSpeed.z, c.speed.z, 1e-5f);
    EXPECT_EQ(playerServes(), c.serves ? 1 : 0);
    EXPECT_EQ(track().canHitServe, !c.serves) << "a serve disarms, a miss stays armed";
    if (!c.serves) continue;
    EXPECT_EQ(track().timeBehindBall, 0.0f);
    EXPECT_NEAR(ball().desFingerMove.x, ballX + c.aimOffset, 1e-5f);
    EXPECT_EQ(ball().X_angle, 0.3f);
  }
}

TEST_F(PlayerMoveControllerTest, TapServeNeedsATouchAFifthAheadOfTheReleaseNearTheMiddle) {
  const struct {
    // Each failing row breaks one condition: 0.85 is too far from the middle, 0.15 is less than a
    // fifth, and -0.25 lies behind the release.
    float x, ahead;
    bool serves;
  } kCases[] = {
      {0.5f, 0.25f, true},    {-0.5f, 0.25f, true}, {0.85f, 0.25f, false},
      {-0.85f, 0.25f, false}, {0.5f, 0.15f, false}, {0.5f, -0.25f, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << ", " << c.ahead << " ahead");
    start();
    downAt(0.2f, -0.74f);
    upAt(0.2f, -0.74f);  // the release re-bases the tap
    EXPECT_EQ(playerServes(), 0);
    downAt(c.x, -0.74f + c.ahead);
    // Measured from the release at 0.2, so a touch at 0.5 gives 0.3; a serve hands the same value
    // on to the ball as its X_angle.
    EXPECT_NEAR(track().X_move, c.x - 0.2f, 1e-4f);
    EXPECT_EQ(playerServes(), c.serves ? 1 : 0);
    EXPECT_EQ(BallController::Is_MoveUpDown, !c.serves);
    if (c.serves) {
      EXPECT_NEAR(ball().X_angle, c.x - 0.2f, 1e-4f);
    } else {
      // A touch that does not serve becomes the new base, so the next one is measured from here
      // and not from the old release.
      EXPECT_EQ(track().LastFrameFingerPos, paddle().position()) << "only re-based";
    }
  }
}

TEST_F(PlayerMoveControllerTest, SwipeServeIsArmedByMoreThanAFifthOfASecondHeldBack) {
  using S = Step;
  const struct {
    const char* name;
    // Each repeated move holds for 0.05 s, so 3 give 0.15 s and 5 give 0.25 s. The last case jumps
    // to -0.41 without serving and then goes on in steps of about 0.01; over a physics step of
    // 0.02 s that is a speed near 0.5, below the 0.7 a serve needs, so it stays armed.
    std::vector<Step> steps;
    bool serves;
    bool armedAfter;
  } kCases[] = {
      {"held back 0.15 s", {{S::Down, -0.7f}, {S::Move, -0.7f, 3}, {S::Move, -0.3f}}, false, false},
      {"held back 0.25 s", {{S::Down, -0.7f}, {S::Move, -0.7f, 5}, {S::Move, -0.3f}}, true, false},
      {"armed, crept forward, then swept",
       {{S::Down, -0.7f},
        {S::Move, -0.7f, 5},
        {S::Move, -0.5f},
        {S::Move, -0.45f},
        {S::Move, -0.3f}},
       true,
       false},
      {"armed, lifted, then swept",
       {{S::Down, -0.7f}, {S::Move, -0.7f, 5}, {S::Up, -0.7f}, {S::Down, -0.7f}, {S::Move, -0.3f}},
       false,
       false},
      {"armed, swept too slowly",
       {{S::Down, -0.7f},
        {S::Move, -0.7f, 5},
        {S::Move, -0.41f},
        {S::Move, -0.399f},
        {S::Move, -0.389f},
        {S::Move, -0.379f}},
       false,
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    start();
    play(c.steps);
    EXPECT_EQ(playerServes(), c.serves ? 1 : 0);
    EXPECT_EQ(track().canHitServe, c.armedAfter);
  }
}

TEST_F(PlayerMoveControllerTest, ReleaseDisarmsTheSwipeAndZeroesTheHold) {
  play({{Step::Down, -0.7f}, {Step::Move, -0.7f, 5}});
  ASSERT_TRUE(track().canHitServe);
  // Confirms that there is a hold to clear; otherwise the zero after the release would prove
  // nothing.
  ASSERT_GT(track().timeBehindBall, 0.2f);
  play({{Step::Up, -0.7f}});
  EXPECT_FALSE(track().canHitServe);
  EXPECT_EQ(track().timeBehindBall, 0.0f);
  EXPECT_EQ(track().LastFrameFingerPos, paddle().position());
}

TEST_F(PlayerMoveControllerTest, TouchesNeverServeForTheOpponentNorWithTheBallInPlay) {
  // Either condition alone holds back both kinds of serve: in the first case the ball is still
  // waiting but the turn is not the player's, in the second the turn is right but the ball has
  // left.
  for (const bool opponentServes : {true, false}) {
    SCOPED_TRACE(opponentServes ? "opponent's serve" : "ball in play");
    start();
    if (opponentServes)
      gc().player_order = false;
    else
      BallController::Is_MoveUpDown = false;
    tapGesture();
    swipeGesture();
    EXPECT_EQ(playerServes(), 0);
    EXPECT_FALSE(track().canHitServe);
  }
}

TEST_F(PlayerMoveControllerTest, BannerHoldsSamplingTunnellingTestAndServes) {
  ui().isShowWarning = true;
  const Movement before = track().movement;
  // Kept to compare after both gestures: the ball hovers on meanwhile, so an unchanged value means
  // that nothing refreshed it.
  const Vec3 prevBall = track().prevBallPosition;
  tapGesture();
  swipeGesture();
  EXPECT_EQ(playerServes(), 0);
  EXPECT_FALSE(track().canHitServe);
  EXPECT_EQ(track().movement.position, before.position) << "nothing sampled";
  EXPECT_NE(ball().transform().position(), prevBall) << "the hovering ball has moved";
  EXPECT_EQ(track().prevBallPosition, prevBall) << "the tunnelling test did not run";
  // -0.3 is where the swipe ended, so the paddle followed the finger all the way under the banner.
  EXPECT_NEAR(paddle().localPosition().z, -0.3f, 1e-4f) << "the placement goes on";

  // Once the banner is gone the same gesture serves.
  ui().isShowWarning = false;
  // The swipe left the finger down; the gesture lifts it first, so the tap is measured from a new
  // release.
  tapGesture();
  EXPECT_EQ(playerServes(), 1);
}

}  // namespace
}  // namespace tt
