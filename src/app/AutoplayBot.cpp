// The bot's eye and hand: it predicts where the ball crosses the paddle's depth and moves the
// finger there, serving by a lift-and-tap or, now and then, a pull back and a forward swipe.
#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "ball/BallController.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"

namespace tt::app {
namespace {
using engine::GameObject;
constexpr float kTouchSurfaceY = 1.555f;  // the top of the layer-11 surface under the finger
constexpr float kHitZ = -0.74f;           // the depth at which the bot meets the ball
constexpr float kFrame = 1.0f / 60.0f;
}  // namespace

AutoplayBot::AutoplayBot(engine::Engine& engine, float skill, uint32_t seed)
    : engine_(engine),
      skill_(std::clamp(skill, 0.0f, 1.0f)),
      rng_(static_cast<int32_t>(seed ^ 0x5eedb07u)) {}

bool AutoplayBot::screenFor(float paddleX, float paddleZ, engine::Vec2& out) const {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  // The paddle stands at 0.9 of the x under the finger, at the same depth.
  const engine::Vec3 s = cam->worldToScreenPoint({paddleX / 0.9f, kTouchSurfaceY, paddleZ});
  if (s.z <= 0) return false;
  out = {s.x, s.y};
  return true;
}

void AutoplayBot::press(engine::Vec2 screen) {
  finger_ = screen;
  down_ = true;
  engine_.input().push({engine::InputEvent::Type::TouchDown, screen});
}

void AutoplayBot::moveTo(engine::Vec2 screen) {
  if (!down_) {
    press(screen);
    return;
  }
  if (screen == finger_) return;
  finger_ = screen;
  engine_.input().push({engine::InputEvent::Type::TouchMove, screen});
}

void AutoplayBot::lift() {
  if (!down_) return;
  down_ = false;
  engine_.input().push({engine::InputEvent::Type::TouchUp, finger_});
}

void AutoplayBot::follow(float paddleX, float paddleZ, float maxSpeed) {
  const engine::Vec2 want{paddleX, paddleZ};
  const engine::Vec2 d = want - paddle_;
  const float len = glm::length(d);
  const float step = maxSpeed * kFrame;
  paddle_ = len <= step ? want : paddle_ + d * (step / len);
  engine::Vec2 screen;
  if (screenFor(paddle_.x, paddle_.y, screen)) moveTo(screen);
}

void AutoplayBot::planServe() {
  // A person takes a moment before serving, and places the serve a little to one side.
  wait_ = rng_.range(25, 70);
  serveX_ = rng_.range(-0.25f, 0.25f);
  phase_ = Phase::ServeDelay;
}

void AutoplayBot::beforeFrame() {
  GameController* game = GameController::instance.get();
  BallController* ball = BallController::instance.get();
  if (!game || !ball || GameState::state != GameState::State::inGame) {
    lift();
    phase_ = Phase::Idle;
    return;
  }
  const bool myServe = BallController::Is_MoveUpDown && game->player_order;
  if (myServe && (phase_ == Phase::Idle || phase_ == Phase::Rally)) planServe();
  if (!myServe && phase_ != Phase::Rally && phase_ != Phase::Idle && !BallController::Is_MoveUpDown)
    phase_ = Phase::Rally;  // the serve left
  if (!myServe && phase_ == Phase::Idle) phase_ = Phase::Rally;

  const engine::Vec3 b = ball->transform().position();
  engine::Vec2 screen;
  switch (phase_) {
    case Phase::Idle:
      break;
    case Phase::ServeDelay:
      // Stand behind the ball, finger down, then decide how to serve.
      follow(b.x, -0.95f, 3.0f);
      if (--wait_ <= 0) {
        if (rng_.value() < 0.25f) {
          phase_ = Phase::SwipeBack;
          wait_ = rng_.range(16, 24);  // more than 0.2 s held back arms the swipe
        } else {
          phase_ = Phase::ServeLift;
          wait_ = 2;
        }
      }
      break;
    case Phase::ServeLift:
      // Lifting the finger re-bases the tap: the next touch must land 0.2 further forward.
      lift();
      if (--wait_ <= 0) phase_ = Phase::ServeTap;
      break;
    case Phase::ServeTap:
      paddle_ = {std::clamp(b.x + serveX_, -0.7f, 0.7f), -0.62f};
      if (screenFor(paddle_.x, paddle_.y, screen)) press(screen);
      phase_ = Phase::Rally;
      break;
    case Phase::SwipeBack:
      follow(b.x, -0.8f, 2.0f);
      // Small moves keep the touch "moving" so the hold-back time counts.
      if (screenFor(paddle_.x + ((wait_ & 1) ? 0.002f : -0.002f), paddle_.y, screen))
        moveTo(screen);
      if (--wait_ <= 0) phase_ = Phase::SwipeForward;
      break;
    case Phase::SwipeForward:
      // A quick sweep forward past -0.4 (about 0.05 a frame is 2.5 units a second).
      follow(b.x + serveX_ * 0.3f, -0.3f, 3.0f);
      if (!BallController::Is_MoveUpDown) {
        phase_ = Phase::Rally;
      } else if (paddle_.y >= -0.31f) {
        phase_ = Phase::ServeLift;  // the swipe did not take: fall back to a tap
        wait_ = 2;
      }
      break;
    case Phase::Rally:
      playRally();
      break;
  }
}

void AutoplayBot::playRally() {
  BallController* ball = BallController::instance.get();
  const engine::Vec3 b = ball->transform().position();
  const engine::Vec3 v = ball->rig ? ball->rig->velocity() : engine::Vec3(0);
  // The ball meets the paddle's volume at its front face, a little before the paddle's depth.
  constexpr float kFaceZ = kHitZ + 0.17f;
  const bool coming = v.z < -0.1f && b.z > kFaceZ - 0.1f && !BallController::Is_MoveUpDown;
  if (coming && !ballComing_) {
    // A new shot from the opponent: how well this one is read, and where to send it back.
    const float miss = (1.0f - skill_) * 0.3f;
    errorX_ = rng_.value() < miss ? rng_.range(0.24f, 0.5f) * (rng_.range(0, 1) ? 1.0f : -1.0f)
                                  : rng_.range(-0.08f, 0.08f) * (1.2f - skill_);
    // The landing x wished for: a good player sends it away from where the opponent stands.
    const GameObject* enemy = engine_.world().find("Enemy");
    const float ex = enemy ? enemy->transform().position().x : 0.0f;
    aimSpeed_ = rng_.value() < skill_ * 0.7f ? (ex > 0 ? -1.0f : 1.0f) * rng_.range(0.5f, 0.72f)
                                             : rng_.range(-0.5f, 0.5f);
  }
  ballComing_ = coming;
  if (!coming) {
    // Between shots drift back towards the middle, paddle at its usual depth.
    follow(paddle_.x * 0.9f, kHitZ, 1.5f);
    return;
  }
  // Where the ball reaches the paddle if it flies straight on (a person cannot see the spin's
  // pull, so a spin shot is misread).
  const float t = (kFaceZ - b.z) / v.z;
  const float x = std::clamp(b.x + v.x * t + errorX_, -1.2f, 1.2f);
  if (t > 0.05f) {
    // Get there and settle: the return goes where the finger's last sideways move sends it.
    follow(x, kHitZ, 4.0f);
    return;
  }
  // The last frames before the contact: a small sideways move places the return. The aim moves
  // by 1.1 / 3.5 of the finger's speed, and that speed is the last frame's move over 0.02 s.
  const float offset = std::clamp(aimSpeed_ - x, -0.5f, 0.5f);
  const float perFrame = offset * (3.5f / 1.1f) * 0.02f;
  follow(paddle_.x + perFrame, kHitZ, 6.0f);
}

}  // namespace tt::app
