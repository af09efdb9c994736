// The ball's shadow in a running match: on the table top under the ball, on the server's edge
// while the ball hovers for a serve, parked at the world origin off the table and between rallies.
#include "presentation/ShadowFollowBall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "match/MatchTestScene.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "scenes/Scenes.h"

namespace tt {
namespace {

using engine::Vec3;

const Vec3 kOrigin{0, 0, 0};

class ShadowFollowBallTest : public test::MatchTest {
 protected:
  void TearDown() override {
    BallController::Is_MoveUpDown = savedHover_;
    MatchTest::TearDown();
  }

  // Starts the match, whose first set-up switches the shadow on, and stops the ball's own hover
  // so that the test alone moves it.
  void startRally() {
    start();
    ASSERT_TRUE(ShadowFollowBall::instance);
    ASSERT_TRUE(shadow().flag_CanWork);
    ball().flag_canWork = false;
  }
  ShadowFollowBall& shadow() { return *ShadowFollowBall::instance; }
  Vec3 shadowAt() { return shadow().transform().position(); }

  // Puts the ball at a world position in the given serve situation and runs one frame.
  Vec3 shadowFor(Vec3 ball, bool hovering, bool playerServes) {
    BallController::Is_MoveUpDown = hovering;
    gc().player_order = playerServes;
    gc().enemy_order = !playerServes;
    this->ball().transform().setPosition(ball);
    step();
    return shadowAt();
  }

  bool savedHover_ = BallController::Is_MoveUpDown;
};

TEST_F(ShadowFollowBallTest, LiesWhereTheRulesPutItForEachPlaceOfTheBall) {
  struct Case {
    std::string name;
    Vec3 ball;
    bool hovering;
    bool playerServes;
    Vec3 shadow;
  };
  const std::vector<Case> cases = {
      {"player's serve: on the near edge", {0.3f, 1.45f, -0.5f}, true, true, {0.3f, 1.25f, -0.5f}},
      {"opponent's serve: on the far edge",
       {0.3f, 1.45f, 1.75f},
       true,
       false,
       {0.3f, 1.25f, 1.65f}},
      {"serve held at the side edge", {-0.85f, 1.45f, -0.5f}, true, true, {-0.85f, 1.25f, -0.5f}},
      {"serve held beside the table", {0.86f, 1.45f, -0.5f}, true, true, kOrigin},
      {"serve held far out, any depth", {-2.0f, 1.45f, 5.0f}, true, false, kOrigin},
      {"in flight over the table", {-0.4f, 1.6f, 1.0f}, false, true, {-0.4f, 1.25f, 1.0f}},
      {"in flight, server does not matter", {0.2f, 1.3f, 0.3f}, false, false, {0.2f, 1.25f, 0.3f}},
      {"in flight beyond the far end", {0.3f, 1.4f, 1.66f}, false, true, kOrigin},
      {"in flight beside the table", {0.86f, 1.4f, 0.5f}, false, true, kOrigin},
      {"in flight behind the near end", {0.0f, 1.4f, -0.51f}, false, true, kOrigin},
      {"in flight right at the near end", {0.1f, 1.4f, -0.5f}, false, true, {0.1f, 1.25f, -0.5f}},
      {"in flight right at the far end", {0.1f, 1.4f, 1.65f}, false, true, {0.1f, 1.25f, 1.65f}},
      {"in flight right at the side", {-0.85f, 1.4f, 0.5f}, false, true, {-0.85f, 1.25f, 0.5f}},
      {"below the table top, still over it", {0.2f, 0.4f, 0.8f}, false, true, {0.2f, 1.25f, 0.8f}},
  };
  startRally();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 at = shadowFor(c.ball, c.hovering, c.playerServes);
    EXPECT_NEAR(at.x, c.shadow.x, 1e-6f);
    EXPECT_NEAR(at.y, c.shadow.y, 1e-6f);
    EXPECT_NEAR(at.z, c.shadow.z, 1e-6f);
    EXPECT_FLOAT_EQ(shadow().ballPos, std::fabs(c.ball.x));
  }
}

TEST_F(ShadowFollowBallTest, FollowsTheBallsWorldPositionNotItsLocalOne) {
  startRally();
  ObjectPool::instance->transform().setPosition({0.5f, 0, 0.4f});
  ball().transform().setLocalPosition({0.2f, 1.4f, 0.2f});
  BallController::Is_MoveUpDown = false;
  step();
  EXPECT_NEAR(shadowAt().x, 0.7f, 1e-6f);
  EXPECT_NEAR(shadowAt().z, 0.6f, 1e-6f);
  EXPECT_FLOAT_EQ(shadow().ballPos, 0.7f);
}

TEST_F(ShadowFollowBallTest, ParksAtTheOriginBetweenRalliesAndFollowsAgainAtTheNextSetUp) {
  startRally();
  ASSERT_EQ(shadowFor({0.3f, 1.4f, 0.5f}, false, true), Vec3(0.3f, 1.25f, 0.5f));

  shadow().ClearDeduViro();
  EXPECT_FALSE(shadow().flag_CanWork);
  EXPECT_EQ(shadowFor({-0.2f, 1.4f, 0.7f}, false, true), kOrigin);
  EXPECT_EQ(shadowFor({-0.2f, 1.45f, -0.5f}, true, true), kOrigin);

  shadow().SetDeduViro();
  EXPECT_TRUE(shadow().flag_CanWork);
  EXPECT_EQ(shadow().deduviroTransform, gc().deduviro);
  EXPECT_EQ(shadowFor({-0.2f, 1.4f, 0.7f}, false, true), Vec3(-0.2f, 1.25f, 0.7f));
}

TEST_F(ShadowFollowBallTest, TheMatchSwitchesItOnAtASetUpAndOffAtTheEnd) {
  start();
  EXPECT_EQ(shadow().gameCtrl, &gc());
  EXPECT_EQ(shadow().myTransform, &shadow().transform());
  EXPECT_TRUE(shadow().flag_CanWork) << "the first set-up switches it on";
  EXPECT_TRUE(CameraController::instance->flag_CanWork);
  // A rally that ends the match clears both and sets up no further serve.
  gc().playerScore = 11;
  gc().ClearDeduViro();
  EXPECT_FALSE(shadow().flag_CanWork);
  EXPECT_FALSE(CameraController::instance->flag_CanWork);
  step();
  EXPECT_EQ(shadowAt(), kOrigin);
}

// In the match scene the shadow is a disc as wide as the ball, drawn only while it lies on the
// table: parked at the origin it would show on the floor in front of the table.
TEST(MatchBallShadow, ADiscAsWideAsTheBallDrawnOnlyOnTheTable) {
  const bool savedHover = BallController::Is_MoveUpDown;
  engine::Engine engine;
  scenes::registerAll(engine.scenes());
  ASSERT_TRUE(engine.scenes().loadSceneNow("SCENE_CLASSIC_EN"));
  engine.frame(1.0f / 60.0f);
  ASSERT_TRUE(ShadowFollowBall::instance && BallController::instance);
  ShadowFollowBall& shadow = *ShadowFollowBall::instance;
  auto* disc = shadow.gameObject().getComponentInChildren<engine::MeshRenderer>();
  ASSERT_NE(disc, nullptr);
  const auto* mesh = disc->gameObject().getComponent<engine::MeshFilter>()->sharedMesh.get();
  const auto* ball = BallController::instance->gameObject().getComponent<engine::SphereCollider>();
  EXPECT_NEAR(mesh->bounds.size().x, 2 * ball->radius(), 1e-5f);

  BallController::instance->flag_canWork = false;
  engine::Transform& b = BallController::instance->transform();
  BallController::Is_MoveUpDown = false;
  b.setPosition({0.2f, 1.4f, 0.6f});
  engine.frame(1.0f / 60.0f);
  EXPECT_TRUE(disc->enabled());
  EXPECT_GT(disc->transform().position().y, 1.25f) << "just above the table top";
  b.setPosition({0.2f, 1.4f, 3.0f});
  engine.frame(1.0f / 60.0f);
  EXPECT_EQ(shadow.transform().position(), Vec3(0, 0, 0));
  EXPECT_FALSE(disc->enabled());
  b.setPosition({-0.3f, 1.4f, 1.0f});
  engine.frame(1.0f / 60.0f);
  EXPECT_TRUE(disc->enabled());
  BallController::Is_MoveUpDown = savedHover;
}

}  // namespace
}  // namespace tt
