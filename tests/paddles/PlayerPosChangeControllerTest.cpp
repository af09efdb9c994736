// The player's paddle placement: where a touch puts the paddle and how it rolls, touches that
// begin on the interface, a cast that finds no surface, and when the placement holds still.
#include "paddles/PlayerPosChangeController.h"

#include "paddles/PlayerPaddleTest.h"

namespace tt {
namespace {

using engine::Vec3;

class PlayerPosChangeControllerTest : public test::PlayerPaddleTest {
 protected:
  void SetUp() override {
    PlayerPaddleTest::SetUp();
    gc().player_order = false;  // nobody serves: touches only place the paddle
  }
  void expectAt(float x, float z) {
    const Vec3 p = paddle().localPosition();
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, kPaddleY) << "the paddle keeps its height";
    EXPECT_NEAR(p.z, z, 1e-4f);
  }
};

TEST_F(PlayerPosChangeControllerTest, TouchPutsPaddleAtNinetenthsOfTheSurfacePointAndRollsIt) {
  const struct {
    float fingerX, fingerZ;  // the surface point under the finger
    float x, z;              // the paddle's local position
    float roll;
  } kCases[] = {
      {0, -0.74f, 0, -0.74f, 180},
      {-0.6f / 0.9f, -0.74f, -0.6f, -0.74f, 70},
      {0.6f / 0.9f, -0.9f, 0.6f, -0.9f, 290},
      {-1.0f / 0.9f, -0.5f, -1.0f, -0.5f, 70},  // the roll stops at its range
      {1.0f / 0.9f, -0.5f, 1.0f, -0.5f, 290},
      {0.3f / 0.9f, -1.0f, 0.3f, -1.0f, 235},
      {-0.3f / 0.9f, 0.2f, -0.3f, 0.2f, 125},
      {0, 0.8f, 0, 0.5f, 180},  // far side: the depth stops at 0.5
      {0.2f / 0.9f, 1.5f, 0.2f, 0.5f, 70 + 0.8f * 220 / 1.2f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "finger at " << c.fingerX << ", " << c.fingerZ);
    const auto s = screenOver(c.fingerX, c.fingerZ);
    down(s);
    frame();
    expectAt(c.x, c.z);
    EXPECT_TRUE(place().madeTouch);
    EXPECT_NEAR(place().targetRot.x, 350, 1e-4f);
    EXPECT_NEAR(place().targetRot.y, 180, 1e-4f);
    EXPECT_NEAR(place().targetRot.z, c.roll, 1e-3f);
    EXPECT_TRUE(test::sameRotation(paddle().rotation(), engine::quatFromEuler(place().targetRot)));
    up(s);
    frame();
  }
}

TEST_F(PlayerPosChangeControllerTest, TouchBegunOverTheInterfaceNeverMovesThePaddle) {
  ui().uiRects = {{0, 0, 200, 120}};  // a button at the bottom left
  downAt(0.3f, -0.8f);
  upAt(0.3f, -0.8f);
  frame();
  ASSERT_FALSE(place().madeTouch);

  // Down on the button, then slid off it over the table, then lifted: the paddle stays.
  down({100, 60});
  frame();
  expectAt(0.3f, -0.8f);
  EXPECT_FALSE(place().flagCanMovePaddle);
  EXPECT_FALSE(place().madeTouch) << "keeps its value";
  moveTo(-0.2f, -0.6f);
  expectAt(0.3f, -0.8f);
  upAt(-0.2f, -0.6f);
  expectAt(0.3f, -0.8f);

  // A new touch on the table moves it, and keeps moving it when it slides onto the button.
  downAt(-0.2f, -0.6f);
  expectAt(-0.2f, -0.6f);
  EXPECT_TRUE(place().flagCanMovePaddle);
  move({100, 60});
  frame();
  const Vec3 overButton = paddle().localPosition();
  EXPECT_GT(std::abs(overButton.x + 0.2f) + std::abs(overButton.z + 0.6f), 0.1f);
}

TEST_F(PlayerPosChangeControllerTest, CastThatFindsNoSurfaceSendsPaddleToTheFarCentre) {
  // Above the horizon the ray passes over the surface; without the surface every ray misses.
  downAt(0.4f, -0.9f);
  upAt(0.4f, -0.9f);
  down({640, 719});
  frame();
  expectAt(0, 0.5f);
  EXPECT_TRUE(place().madeTouch);
  up({640, 719});
  frame();

  downAt(0.4f, -0.9f);
  upAt(0.4f, -0.9f);
  engine::world().find("TouchSurface")->setActive(false);
  down({640, 200});
  frame();
  expectAt(0, 0.5f);
}

TEST_F(PlayerPosChangeControllerTest, NoFingerClearsMadeTouchAndAStoppedPlacementKeepsIt) {
  downAt(0.3f, -0.8f);
  upAt(0.3f, -0.8f);  // the frame of the release still places the paddle
  EXPECT_TRUE(place().madeTouch);
  frame();
  EXPECT_FALSE(place().madeTouch);
  expectAt(0.3f, -0.8f);

  downAt(-0.4f, -0.7f);
  track().ClearDeduViro();  // the rally is over
  EXPECT_FALSE(place().flag_CanWork);
  moveTo(0.2f, -1.0f);
  upAt(0.2f, -1.0f);
  frame();
  expectAt(-0.4f, -0.7f);
  EXPECT_TRUE(place().madeTouch) << "keeps its last value while stopped";

  track().SetDeduViro();
  frame();
  EXPECT_FALSE(place().madeTouch);
}

}  // namespace
}  // namespace tt
