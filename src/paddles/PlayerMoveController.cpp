// The player's paddle tracking: samples, serve gestures, hit detection and the return's aim.
#include "paddles/PlayerMoveController.h"

#include <glm/geometric.hpp>

#include "ball/BallController.h"
#include "match/GameController.h"
#include "paddles/EnemyController.h"
#include "paddles/PlayerPosChangeController.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "ui/game/GameUIManager.h"

namespace tt {
namespace {

using engine::Vec3;

// A vector too short to have a direction normalises to zero.
Vec3 normalised(Vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0, 0, 0);
}

bool isZero(Vec3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

float clampLowFirst(float x, float lo, float hi) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

}  // namespace

void PlayerMoveController::awake() {
  instance = this;
  myTransform = &transform();
  boxC = gameObject().getComponent<engine::BoxCollider>();
  movementQueue.clear();
  maxMoveMentQueueSize = 3;
  speedRange.max = Vec3(3.5f, 0, 10);
  speedRange.min = Vec3(-3.5f, 0, 0);
  reset();
}

void PlayerMoveController::start() {
  ballCtrl = BallController::instance.get();
  gameCtrl = GameController::instance.get();
  playerposchangeCtrl = PlayerPosChangeController::instance.get();
  enemyCtrl = EnemyController::instance.get();
}

void PlayerMoveController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void PlayerMoveController::reset() {
  CurrentFrameFingerPos = LastFrameFingerPos = myTransform->position();
  canHitServe = false;
  timeBehindBall = 0;
  ballPos = fingerSpeed = desPos = position = lhs = forward = direction = Vec3(0, 0, 0);
}

void PlayerMoveController::SetDeduViro() {
  // The set-up may come before this component's start, from the controller's own first frame.
  GameController* game = gameCtrl ? gameCtrl : GameController::instance.get();
  if ((!deduviro || !deduviroObj_) && game && game->deduviro) {
    deduviro = game->deduviro;
    deduviroObj_ = &deduviro->gameObject();
    if (auto* b = deduviro->gameObject().getComponent<BallController>()) ballCtrl = b;
  }
  if (deduviro && deduviroObj_) prevBallPosition = deduviro->position();
  prevMyPosition = myTransform->position();
  reset();
  flag_CanWork = true;
  PlayerPosChangeController* place =
      playerposchangeCtrl ? playerposchangeCtrl : PlayerPosChangeController::instance.get();
  if (place) place->flag_CanWork = true;
}

void PlayerMoveController::ClearDeduViro() {
  flag_CanWork = false;
  PlayerPosChangeController* place =
      playerposchangeCtrl ? playerposchangeCtrl : PlayerPosChangeController::instance.get();
  if (place) place->flag_CanWork = false;
  flag_canTrigger = false;
}

void PlayerMoveController::AddPositionToMoveMentQueue(Vec3 position, float deltaTime) {
  movement = Movement(position, deltaTime);
  movementQueue.push_back(movement);
  if (static_cast<int>(movementQueue.size()) >= maxMoveMentQueueSize) movementQueue.pop_front();
}

Vec3 PlayerMoveController::_fingerSpeed() const {
  Vec3 speed(0, 0, 0);
  const size_t count = movementQueue.size();
  if (count < 2) return speed;
  const float steps = static_cast<float>(count - 1);
  for (size_t i = 0; i + 1 < count; ++i) {
    const Movement& a = movementQueue[i];
    const Movement& b = movementQueue[i + 1];
    speed += (b.position - a.position) / b.deltaTime / steps;
  }
  return speed;
}

bool PlayerMoveController::_ballPosition(Vec3& out) const {
  if (!deduviro || !deduviroObj_) return false;
  out = deduviro->position();
  return true;
}

void PlayerMoveController::update() {
  if (!flag_CanWork || GameUIManager::Instance().isShowWarning) return;
  if (!playerposchangeCtrl || !playerposchangeCtrl->madeTouch) return;

  // The fixed step, not this frame's length: speeds are per-frame displacements over a constant.
  AddPositionToMoveMentQueue(myTransform->position(), engine::time().fixedDeltaTime());
  CheckIfBallTunneledThrough();

  touch = engine::input().getTouch(0);
  const Vec3 p = myTransform->position();
  const bool playerServes =
      BallController::Is_MoveUpDown && gameCtrl != nullptr && gameCtrl->player_order;
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      CurrentFrameFingerPos = p;
      X_move = CurrentFrameFingerPos.x - LastFrameFingerPos.x;
      if (!playerServes) return;
      // A tap ahead of where the finger last left off serves at once.
      if (CurrentFrameFingerPos.x >= -0.8f && CurrentFrameFingerPos.x <= 0.8f &&
          CurrentFrameFingerPos.z - LastFrameFingerPos.z >= 0.2f) {
        if (ballCtrl) ballCtrl->changeStateToFaqiuDianji_Player(X_move);
        return;
      }
      LastFrameFingerPos = p;
      break;
    case engine::TouchPhase::Moved:
      LastFrameFingerPos = p;
      if (!playerServes) return;
      // Holding back arms the swipe; the hold counts the frame's own time, not physics steps.
      if (p.z <= -0.6f)
        timeBehindBall += engine::time().deltaTime();
      else
        timeBehindBall = 0;
      if (timeBehindBall > timeNeededBehindBallToActivate)
        canHitServe = true;
      else if (!canHitServe)
        return;
      if (p.z >= -0.4f) FaQiuHitBall();
      break;
    case engine::TouchPhase::Ended:
      reset();
      break;
    case engine::TouchPhase::Stationary:
    case engine::TouchPhase::Canceled:
      break;
  }
}

void PlayerMoveController::onTriggerEnter(engine::Collider& /*other*/) {
  // Whatever entered, CollideBall decides whether it counts.
  CollideBall();
}

void PlayerMoveController::CheckIfBallTunneledThrough() {
  if (!_ballPosition(position)) return;
  lhs = myTransform->position();
  forward = normalised(myTransform->forward());
  // The face looks back at the player: a ball beyond it may have gone through since last time.
  if (glm::dot(position, forward) > glm::dot(lhs, forward)) {
    direction = normalised(prevBallPosition - position);
    const float reach =
        glm::length(lhs - prevMyPosition) + glm::length(position - prevBallPosition);
    if (isZero(direction)) direction = normalised(lhs - prevMyPosition);
    bool struck = false;
    // Back along the ball's own path: a ball that flew through the paddle.
    if (!isZero(direction) && boxC &&
        boxC->raycast(engine::Ray{position, direction}, hitCheck, reach)) {
      CollideBall();
      struck = true;
    }
    // From where the ball was along the paddle's motion: a paddle swept through the ball.
    if (!struck) {
      const Vec3 d = normalised(lhs - prevMyPosition);
      if (!isZero(d) && boxC && boxC->raycast(engine::Ray{prevBallPosition, d}, hitCheck, reach))
        CollideBall();
    }
  }
  prevBallPosition = position;
  prevMyPosition = lhs;
}

void PlayerMoveController::CollideBall() {
  Vec3 ball;
  if (!ballCtrl || !_ballPosition(ball)) return;
  // Well behind the player's end the ball is lost whatever touches it.
  if (ball.z < -1.3f || !flag_canTrigger) return;
  ballPos = ball;
  desPos = Vec3(0, 0, 0);
  fingerSpeed = _fingerSpeed();
  fingerSpeed.x = clampLowFirst(fingerSpeed.x, speedRange.min.x, speedRange.max.x);
  // The full sideways speed moves the aim a table's width from the ball.
  desPos.x = clampLowFirst(ballPos.x + fingerSpeed.x * tableWidth / speedRange.max.x, -tableWidth,
                           tableWidth);
  const float z = myTransform->localPosition().z;
  if (z >= -0.3f) {
    // Struck over the table: out past the far end, and the opponent lets it go.
    if (enemyCtrl) enemyCtrl->flag_IllegalBall = true;
    desPos.z = tableLength;
  } else {
    // The nearer the table the paddle stands, the deeper the return.
    desPos.z = 0.5f * z + 1.6f;
  }
  ballCtrl->changeStateToAddForce_Player(desPos);
  flag_canTrigger = false;
}

void PlayerMoveController::FaQiuHitBall() {
  Vec3 ball;
  if (!ballCtrl || !_ballPosition(ball)) return;
  ballPos = ball;
  desPos = Vec3(0, 0, 0);
  fingerSpeed = _fingerSpeed();
  fingerSpeed.x = clampLowFirst(fingerSpeed.x, speedRange.min.x, speedRange.max.x);
  // A serve is placed with a fifth of a return's sideways reach.
  desPos.x = clampLowFirst(ballPos.x + fingerSpeed.x * tableWidth * 0.2f / speedRange.max.x,
                           -tableWidth, tableWidth);
  if (fingerSpeed.z >= 0.7f) {
    ballCtrl->changeStateToFaqiuHuadong_Player(Vec3(desPos.x, 0, 0), X_move);
    timeBehindBall = 0;
    canHitServe = false;
  }
}

}  // namespace tt
