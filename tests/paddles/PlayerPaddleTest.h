// The real match scene with a scripted finger, for the tests of the player's paddle: placement,
// tracking, serve gestures and hit detection.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "paddles/EnemyController.h"
#include "paddles/PlayerMoveController.h"
#include "paddles/PlayerPosChangeController.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "scenes/Scenes.h"
#include "support/TraceRecorder.h"
#include "ui/game/GameUIManager.h"

namespace tt::test {

class PlayerPaddleTest : public ::testing::Test {
 protected:
  using Vec2 = engine::Vec2;
  using Vec3 = engine::Vec3;
  static constexpr float kFrame = 1.0f / 64.0f;  // exact in binary
  static constexpr float kPaddleY = 1.55f;

  void SetUp() override {
    saved_ = {GameData::gameLevel, GameData::oppCountry, GameData::soundOn, GameData::vibrateOn};
    GameData::gameLevel = 0;
    GameData::oppCountry = 1;
    GameData::soundOn = false;
    GameData::vibrateOn = false;
    scenes::registerAll(engine_.scenes());
    start();
  }
  void TearDown() override {
    GameData::gameLevel = saved_.level;
    GameData::oppCountry = saved_.opp;
    GameData::soundOn = saved_.sound;
    GameData::vibrateOn = saved_.vibrate;
  }

  // (Re)loads the classic match; its first frame sets up the player's first serve.
  void start() {
    lift();  // a finger left down by the previous case, or the next press reads as a move
    ASSERT_TRUE(engine_.scenes().loadSceneNow("SCENE_CLASSIC_EN"));
    frame();
    ASSERT_EQ(GameState::state, GameState::State::inGame);
    ASSERT_TRUE(PlayerMoveController::instance && PlayerPosChangeController::instance);
    ASSERT_TRUE(track().flag_CanWork && place().flag_CanWork);
    ui().isShowWarning = false;  // the start banner must not hold the tests
    trace_.clear();
  }
  void frame(float dt = kFrame) { engine_.frame(dt); }

  // The screen point whose touch puts the paddle at local (x, z): the finger points at the
  // surface's top face, and the paddle stands at 0.9 of the x found there.
  Vec2 screenFor(float x, float z) const { return screenOver(x / 0.9f, z); }
  // The screen point over a point of the touch surface.
  Vec2 screenOver(float surfaceX, float surfaceZ) const {
    engine::GameObject* surface = engine::world().find("TouchSurface");
    const auto* box = surface->getComponent<engine::BoxCollider>();
    const float top = surface->transform().position().y + box->size().y * 0.5f;
    const Vec3 s = engine::Camera::main()->worldToScreenPoint({surfaceX, top, surfaceZ});
    return {s.x, s.y};
  }

  void down(Vec2 s) { engine_.input().push({engine::InputEvent::Type::TouchDown, s}); }
  void move(Vec2 s) { engine_.input().push({engine::InputEvent::Type::TouchMove, s}); }
  void up(Vec2 s) { engine_.input().push({engine::InputEvent::Type::TouchUp, s}); }
  // A whole frame with the finger going down, moving or lifting at a paddle position.
  void downAt(float x, float z, float dt = kFrame) {
    down(screenFor(x, z));
    frame(dt);
  }
  void moveTo(float x, float z, float dt = kFrame) {
    move(screenFor(x, z));
    frame(dt);
  }
  void upAt(float x, float z, float dt = kFrame) {
    up(screenFor(x, z));
    frame(dt);
  }
  // Lifts the finger where it is, if it is down.
  void lift(float dt = kFrame) {
    if (engine_.input().touchCount() == 0) return;
    up(engine_.input().getTouch(0).position);
    frame(dt);
  }

  // Puts the ball in play where a test wants it: no hover, no gravity, moved only by the test.
  void freezeBallInPlay() {
    BallController::Is_MoveUpDown = false;
    ball().state = BallState::DuringMove;
    ball().flag_canWork = false;
    ball().rig->setKinematic(true);
  }

  long playerHits() const {
    long n = 0;
    for (const auto& l : trace_.of("hit"))
      if (l.str("by") == "player") ++n;
    return n;
  }
  long playerServes() const {
    long n = 0;
    for (const auto& l : trace_.of("serve"))
      if (l.str("by") == "player") ++n;
    return n;
  }

  PlayerPosChangeController& place() { return *PlayerPosChangeController::instance; }
  PlayerMoveController& track() { return *PlayerMoveController::instance; }
  engine::Transform& paddle() { return place().transform(); }
  BallController& ball() { return *BallController::instance; }
  GameController& gc() { return *GameController::instance; }
  GameUIManager& ui() { return GameUIManager::Instance(); }

  engine::Engine engine_;
  TraceRecorder trace_{engine_.trace()};

 private:
  struct Saved {
    int level, opp;
    bool sound, vibrate;
  } saved_{};
};

// Whether two rotations are the same turn (a quaternion and its negation are).
inline bool sameRotation(engine::Quat a, engine::Quat b) {
  return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

}  // namespace tt::test
