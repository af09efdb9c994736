// The player's hit detection and shot choice: the two anti-tunnelling casts, one return per hit,
// the ball lost behind the player, the aim from the finger's sideways speed, and the depth from
// the paddle's place, with the illegal return struck over the table.
#include <vector>

#include "paddles/PlayerMoveController.h"
#include "paddles/PlayerPaddleTest.h"

namespace tt {
namespace {

using engine::Vec3;

// Counts what enters the paddle's trigger, to tell a cast's hit from a contact.
class ContactProbe : public engine::Component {
 public:
  int contacts = 0;
  void onTriggerEnter(engine::Collider&) override { ++contacts; }
};

class PlayerHitTest : public test::PlayerPaddleTest {
 protected:
  void SetUp() override {
    PlayerPaddleTest::SetUp();
    armPaddle();
  }
  // A ball in play that only the test moves, and a paddle the ball's bounce has armed.
  void armPaddle() {
    freezeBallInPlay();
    track().enableTrigger();
    probe_ = &paddle().gameObject().addComponent<ContactProbe>();
  }
  void ballAt(Vec3 p) { ball().transform().setPosition(p); }
  engine::BoxCollider& box() { return *track().boxC; }

  ContactProbe* probe_ = nullptr;
};

TEST_F(PlayerHitTest, BallThatFliesThroughAStillPaddleIsReturnedByTheCastAlongItsPath) {
  const struct {
    const char* name;
    Vec3 from, to;
    bool returned;
  } kCases[] = {
      {"straight through", {0, 1.55f, -0.49f}, {0, 1.55f, -0.99f}, true},
      {"past its side", {0.5f, 1.55f, -0.49f}, {0.5f, 1.55f, -0.99f}, false},
      {"stopping short of it", {0, 1.55f, -0.45f}, {0, 1.55f, -0.55f}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    start();
    armPaddle();
    downAt(0, -0.74f);
    ballAt(c.from);
    frame();
    ballAt(c.to);  // 0.5 in one frame, never inside the paddle's volume at a step
    frame();
    EXPECT_EQ(playerHits(), c.returned ? 1 : 0);
    EXPECT_EQ(probe_->contacts, 0);
    EXPECT_EQ(track().flag_canTrigger, !c.returned);
    if (!c.returned) continue;
    // A still finger aims straight at the ball's x; a paddle at -0.74 sends it to 1.23.
    EXPECT_NEAR(ball().desFingerMove.x, 0, 1e-5f);
    EXPECT_NEAR(ball().desFingerMove.z, 1.23f, 1e-4f);
  }
}

TEST_F(PlayerHitTest, PaddleSweptThroughTheBallsLastPlaceIsFoundByTheCastAlongItsMotion) {
  const struct {
    float fromX, toX;
    bool returned;
  } kCases[] = {{-0.2f, 0.2f, true}, {0.2f, -0.2f, true}, {0.2f, 0.6f, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "swept from " << c.fromX << " to " << c.toX);
    start();
    armPaddle();
    // A blade thinner than the sweep, so the paddle clears the ball at both ends.
    box().setSize({0.16f, 0.16f, 0.02f});
    downAt(c.fromX, -0.74f);
    ballAt({0, 1.55f, -0.745f});  // just beyond the face
    frame();
    frame();
    ballAt({0, 1.55f, -0.76f});  // drifting on, beside the blade's new place
    moveTo(c.toX, -0.74f);
    EXPECT_EQ(playerHits(), c.returned ? 1 : 0);
    EXPECT_EQ(probe_->contacts, 0);
  }
}

TEST_F(PlayerHitTest, FingerBackAfterAGapTestsTheWholeGap) {
  downAt(0, -0.74f);
  ballAt({0, 1.55f, -0.49f});
  frame();
  upAt(0, -0.74f);
  frame();
  ballAt({0, 1.55f, -0.99f});
  frame();
  EXPECT_EQ(playerHits(), 0) << "no finger, no test";
  downAt(0, -0.74f);
  EXPECT_EQ(playerHits(), 1);
}

TEST_F(PlayerHitTest, ContactAndCastInOneFrameMakeOneReturn) {
  // One physics step per frame: the ball crosses the whole volume in one step.
  downAt(0, -0.74f, 0.02f);
  ballAt({0, 1.55f, -0.49f});
  frame(0.02f);
  ball().rig->setKinematic(false);
  ball().rig->setVelocity({0, 0, -25});
  track().hitCheck = {};
  frame(0.02f);
  EXPECT_GE(probe_->contacts, 1) << "the step's sweep met the paddle's volume";
  EXPECT_EQ(track().hitCheck.collider, &box()) << "and the cast along the path found it too";
  EXPECT_EQ(playerHits(), 1);
  EXPECT_FALSE(track().flag_canTrigger);
}

TEST_F(PlayerHitTest, BallWellBehindThePlayersEndIsNeverReturned) {
  const struct {
    float ballZ;
    bool returned;
  } kCases[] = {{-1.25f, true}, {-1.35f, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ballZ);
    start();
    armPaddle();
    downAt(0, c.ballZ - 0.05f);
    ball().rig->setKinematic(false);
    ball().rig->setVelocity({0, 0, 0});
    ballAt({0, 1.55f, c.ballZ});  // inside the paddle's volume, in front of its face
    frame();
    EXPECT_GE(probe_->contacts, 1);
    EXPECT_EQ(playerHits(), c.returned ? 1 : 0);
    track().CollideBall();
    EXPECT_EQ(playerHits(), c.returned ? 1 : 0);
  }
}

TEST_F(PlayerHitTest, AimFollowsTheSidewaysFingerSpeedWithinTheTable) {
  const struct {
    float ballX, speedX;
    float clampedSpeed, aimX;
  } kCases[] = {
      {0.5f, 5, 3.5f, 1.1f},        {0.5f, -1.75f, -1.75f, -0.05f}, {0.5f, 0, 0, 0.5f},
      {-0.5f, -5, -3.5f, -1.1f},    {-0.9f, 1.75f, 1.75f, -0.35f},  {0.9f, 0.7f, 0.7f, 1.1f},
      {-0.2f, -3.5f, -3.5f, -1.1f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "ball x " << c.ballX << ", speed " << c.speedX);
    track().enableTrigger();
    ballAt({c.ballX, 1.45f, -0.6f});
    track().AddPositionToMoveMentQueue({0, 1.55f, -0.74f}, 0.5f);
    track().AddPositionToMoveMentQueue({c.speedX * 0.5f, 1.55f, -0.74f}, 0.5f);
    track().CollideBall();
    EXPECT_NEAR(track().fingerSpeed.x, c.clampedSpeed, 1e-5f);
    EXPECT_NEAR(track().desPos.x, c.aimX, 1e-5f);
    EXPECT_EQ(ball().desFingerMove, track().desPos);
    EXPECT_EQ(track().desPos.y, 0.0f);
  }
  EXPECT_EQ(playerHits(), static_cast<long>(std::size(kCases)));
}

TEST_F(PlayerHitTest, DepthFollowsThePaddlesPlaceAndOverTheTableTheReturnIsIllegal) {
  const struct {
    float paddleZ, depth;
    bool illegal;
  } kCases[] = {
      {-1.1f, 1.05f, false},   {-0.74f, 1.23f, false}, {-0.4f, 1.4f, false},
      {-0.31f, 1.445f, false}, {-0.3f, 2.0f, true},    {0.2f, 2.0f, true},
  };
  EnemyController& enemy = *EnemyController::instance;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.paddleZ);
    enemy.flag_IllegalBall = false;
    track().enableTrigger();
    paddle().setLocalPosition({0.1f, 1.55f, c.paddleZ});
    ballAt({0.1f, 1.45f, c.paddleZ + 0.1f});
    const long before = playerHits();
    track().CollideBall();
    EXPECT_NEAR(ball().desFingerMove.z, c.depth, 1e-5f);
    EXPECT_EQ(enemy.flag_IllegalBall, c.illegal);
    EXPECT_FALSE(track().flag_canTrigger);
    track().CollideBall();  // no bounce in between: the paddle is disarmed
    EXPECT_EQ(playerHits(), before + 1);
  }
}

}  // namespace
}  // namespace tt
