// The ball's projector switch: on only while the ball is over the table (every bound excluded),
// off on every frame outside; and the match ball's projector sized to the ball.
#include "presentation/ProjectorCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ball/BallController.h"
#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Transform.h"
#include "scenes/Scenes.h"

namespace tt {
namespace {

using engine::Vec3;

class ProjectorCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink_ = engine::setLogSink(
        [this](engine::LogLevel, std::string_view line) { lines_.emplace_back(line); });
    engine::GameObject& ball = engine_.world().createObject("Ball");
    ball_ = &ball.transform();
    engine::GameObject& child = engine_.world().createObject("BallProjector", ball_);
    projector_ = &child.addComponent<engine::Projector>();
    check_ = &child.addComponent<ProjectorCheck>();
  }
  void TearDown() override { engine::setLogSink(std::move(previousSink_)); }

  bool projectorAt(Vec3 p) {
    ball_->setPosition(p);
    engine_.frame(1.0f / 60.0f);
    return projector_->enabled();
  }

  engine::Engine engine_;
  engine::Transform* ball_ = nullptr;
  engine::Projector* projector_ = nullptr;
  ProjectorCheck* check_ = nullptr;
  std::vector<std::string> lines_;
  engine::LogSink previousSink_;
};

TEST_F(ProjectorCheckTest, FindsItsBallAndProjectorAndSaysSoOnce) {
  EXPECT_EQ(check_->parentTrans, ball_);
  EXPECT_EQ(check_->pro, projector_);
  EXPECT_EQ(lines_, std::vector<std::string>{"00000000000000000"});
}

TEST_F(ProjectorCheckTest, OnOnlyStrictlyInsideTheAreaAboveTheTable) {
  struct Case {
    Vec3 ball;
    bool on;
  };
  // Visited in this order, so every change of state is met from both sides.
  const std::vector<Case> cases = {
      {{0.0f, 1.4f, 0.5f}, true},    {{0.85f, 1.4f, 0.5f}, false}, {{0.84f, 1.4f, 0.5f}, true},
      {{-0.85f, 1.4f, 0.5f}, false}, {{-0.84f, 1.4f, 0.5f}, true}, {{0.0f, 1.4f, -0.5f}, false},
      {{0.0f, 1.4f, -0.49f}, true},  {{0.0f, 1.4f, 1.7f}, false},  {{0.0f, 1.4f, 1.69f}, true},
      {{0.0f, 1.4f, 1.66f}, true},   {{2.0f, 1.4f, 5.0f}, false},  {{0.3f, 0.2f, 1.0f}, true},
      {{-3.0f, 1.4f, -3.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ball.x << ", " << c.ball.z);
    EXPECT_EQ(projectorAt(c.ball), c.on);
  }
}

TEST_F(ProjectorCheckTest, SwitchesItOffAgainOnEveryFrameOutside) {
  ASSERT_FALSE(projectorAt({0.9f, 1.4f, 0.5f}));
  projector_->setEnabled(true);  // switched on from elsewhere
  EXPECT_FALSE(projectorAt({0.9f, 1.4f, 0.5f}));
}

// The match's ball carries its projector on a child, aimed straight down and as wide as the ball.
TEST(MatchBallProjector, IsAChildOfTheBallSizedToIt) {
  engine::Engine engine;
  scenes::registerAll(engine.scenes());
  ASSERT_TRUE(engine.scenes().loadSceneNow("SCENE_CLASSIC_EN"));
  ASSERT_TRUE(BallController::instance);
  engine::GameObject& ball = BallController::instance->gameObject();
  auto* check = ball.getComponentInChildren<ProjectorCheck>();
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->parentTrans, &ball.transform());
  ASSERT_NE(check->pro, nullptr);
  const auto* sphere = ball.getComponent<engine::SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_FLOAT_EQ(check->pro->orthographicSize, sphere->radius());
  const Vec3 forward = check->transform().forward();
  EXPECT_NEAR(forward.y, -1.0f, 1e-5f);
  // It reaches the table top from the ball's flights, and falls on the table, not the hall.
  EXPECT_GE(check->pro->farClip, 0.6f);
  engine.frame(1.0f / 60.0f);
  engine::GameObject* table = engine.world().find("TableTop");
  engine::GameObject* hall = engine.world().find("Scenery");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(hall, nullptr);
  EXPECT_TRUE(check->pro->fallsOn(*table));
  EXPECT_FALSE(check->pro->fallsOn(*hall));
}

}  // namespace
}  // namespace tt
