// The follow camera in a running match: the band it follows the ball's local x in, its speed,
// the follow-camera setting and the rally switch.
#include "presentation/CameraController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "match/MatchTestScene.h"

namespace tt {
namespace {

using engine::Vec3;

class CameraControllerTest : public test::MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    savedFollow_ = GameData::followCameraOn;
    GameData::followCameraOn = true;
  }
  void TearDown() override {
    GameData::followCameraOn = savedFollow_;
    MatchTest::TearDown();
  }

  // Starts the match, whose first set-up switches the camera on, and stops the ball's own hover
  // so that the test alone moves it.
  void startRally() {
    start();
    ASSERT_TRUE(CameraController::instance);
    ASSERT_TRUE(camera().flag_CanWork);
    ball().flag_canWork = false;
  }
  CameraController& camera() { return *CameraController::instance; }
  Vec3 cameraAt() { return camera().transform().localPosition(); }
  void putBallAtLocalX(float x) { ball().transform().setLocalPosition({x, 1.4f, 0.5f}); }

  bool savedFollow_ = false;
};

TEST_F(CameraControllerTest, FollowsTheBallsLocalXWithinTheBand) {
  struct Case {
    float ballX;
    float target;
  };
  const std::vector<Case> cases = {
      {0.1f, 0.1f}, {0.6f, 0.25f}, {2.0f, 0.25f}, {-0.6f, -0.25f}, {-0.25f, -0.25f}, {0.0f, 0.0f},
  };
  startRally();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ballX);
    putBallAtLocalX(c.ballX);
    step(300);  // 4.7 s: the gap shrinks by 3/64 a frame, to well under a micrometre
    const Vec3 at = cameraAt();
    EXPECT_NEAR(at.x, c.target, 1e-5f);
    EXPECT_FLOAT_EQ(at.y, 2.65f);
    EXPECT_FLOAT_EQ(at.z, -2.55f);
  }
}

TEST_F(CameraControllerTest, ClosesThreeTimesTheFrameTimeOfTheGapEachFrame) {
  startRally();
  ASSERT_FLOAT_EQ(cameraAt().x, 0.0f);
  putBallAtLocalX(0.6f);
  step();
  EXPECT_NEAR(cameraAt().x, 0.25f * 3.0f / 64.0f, 1e-6f);
  step();
  const float first = 0.25f * 3.0f / 64.0f;
  EXPECT_NEAR(cameraAt().x, first + (0.25f - first) * 3.0f / 64.0f, 1e-6f);
}

TEST_F(CameraControllerTest, AFrameOfAThirdOfASecondOrMoreLandsOnTheTarget) {
  for (float dt : {0.34f, 0.5f, 2.0f}) {
    SCOPED_TRACE(dt);
    startRally();
    camera().transform().setLocalPosition({-0.2f, 2.65f, -2.55f});
    putBallAtLocalX(0.1f);
    step(1, dt);
    EXPECT_FLOAT_EQ(cameraAt().x, 0.1f);
  }
}

TEST_F(CameraControllerTest, FollowsTheBallRelativeToItsPoolNotTheWorld) {
  startRally();
  // A pool moved sideways: the ball's world x is 0.7 but its local x only 0.1.
  ObjectPool::instance->transform().setPosition({0.6f, 0, 0});
  putBallAtLocalX(0.1f);
  ASSERT_NEAR(ball().transform().position().x, 0.7f, 1e-6f);
  step(1, 0.5f);
  EXPECT_FLOAT_EQ(cameraAt().x, 0.1f);
}

TEST_F(CameraControllerTest, WithTheSettingOffTheCameraNeverMoves) {
  GameData::followCameraOn = false;
  startRally();
  const Vec3 before = cameraAt();
  putBallAtLocalX(0.6f);
  step(60);
  EXPECT_EQ(cameraAt(), before);
  // Read every frame: switched on mid-rally, it follows from the next frame.
  GameData::followCameraOn = true;
  step(1, 0.5f);
  EXPECT_FLOAT_EQ(cameraAt().x, 0.25f);
}

TEST_F(CameraControllerTest, StaysWhereItIsBetweenRalliesAndFollowsAgainAtTheNextSetUp) {
  startRally();
  putBallAtLocalX(0.6f);
  step(1, 0.5f);
  ASSERT_FLOAT_EQ(cameraAt().x, 0.25f);

  camera().ClearDeduViro();
  EXPECT_FALSE(camera().flag_CanWork);
  putBallAtLocalX(-0.6f);
  step(60);
  EXPECT_FLOAT_EQ(cameraAt().x, 0.25f);

  camera().SetDeduViro();
  EXPECT_TRUE(camera().flag_CanWork);
  EXPECT_EQ(camera().deduviro, gc().deduviro);
  step(1, 0.5f);
  EXPECT_FLOAT_EQ(cameraAt().x, -0.25f);
}

TEST_F(CameraControllerTest, TakesTheBallFromTheMatchControllerAtTheFirstSetUp) {
  start();
  ASSERT_NE(gc().deduviro, nullptr);
  EXPECT_EQ(camera().deduviro, gc().deduviro);
  EXPECT_EQ(camera().myTransform, &camera().transform());
}

}  // namespace
}  // namespace tt
