// Tracks the player's paddle: the motion samples behind the finger speed, the serve gestures,
// the hit detection (trigger contact and the anti-tunnelling casts) and the shot choice.
#pragma once

#include "paddles/Movement.h"
#include "paddles/Vector3Range.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Physics.h"

namespace engine {
class BoxCollider;
class GameObject;
class Transform;
}  // namespace engine

namespace tt {

class BallController;
class EnemyController;
class GameController;
class PlayerPosChangeController;

class PlayerMoveController : public engine::Component {
 public:
  using Vec3 = engine::Vec3;

  // After the placement (-10), which it follows within the frame.
  static constexpr int executionOrder = -5;

  // The match scene's tracker; reads empty once it is destroyed.
  static inline engine::Handle<PlayerMoveController> instance;

  GameController* gameCtrl = nullptr;
  BallController* ballCtrl = nullptr;
  PlayerPosChangeController* playerposchangeCtrl = nullptr;
  EnemyController* enemyCtrl = nullptr;
  bool flag_CanWork = false;
  engine::Transform* myTransform = nullptr;
  engine::BoxCollider* boxC = nullptr;    // the paddle's volume, target of the tunnelling casts
  engine::Transform* deduviro = nullptr;  // the ball, taken at the first set-up
  // A return may be struck now: armed by the ball's bounce on the player's half.
  bool flag_canTrigger = false;
  engine::Touch touch;
  Vec3 CurrentFrameFingerPos{0, 0, 0};  // paddle position where the latest touch began
  Vec3 LastFrameFingerPos{0, 0, 0};     // paddle position at the latest move, serve touch or reset
  float X_move = 0;                     // sideways step between the two, handed to the serves
  bool canHitServe = false;             // the swipe serve is armed
  float timeBehindBall = 0;             // seconds held back during the player's serve
  float timeNeededBehindBallToActivate = 0.2f;
  MovementQueue movementQueue;  // latest samples, oldest first
  int maxMoveMentQueueSize = 3;
  Vec3 prevBallPosition{0, 0, 0};  // at the previous tunnelling test
  Vec3 prevMyPosition{0, 0, 0};
  Movement movement;  // the sample last appended
  Vector3Range speedRange;
  static constexpr float tableWidth = 1.1f;   // lateral reach and clamp of an aimed shot
  static constexpr float tableLength = 2.0f;  // where an illegal return is sent
  Vec3 ballPos{0, 0, 0};
  Vec3 fingerSpeed{0, 0, 0};
  Vec3 desPos{0, 0, 0};
  Vec3 position{0, 0, 0};
  Vec3 lhs{0, 0, 0};
  Vec3 forward{0, 0, 0};
  Vec3 direction{0, 0, 0};
  engine::RaycastHit hitCheck;

  // Start and stop with the rally, taking the placement along; called by the match controller.
  void SetDeduViro();
  void ClearDeduViro();
  // Re-bases the touch bookkeeping and disarms the swipe serve.
  void reset();
  void AddPositionToMoveMentQueue(Vec3 position, float deltaTime);
  void enableTrigger() { flag_canTrigger = true; }
  void disableTrigger() { flag_canTrigger = false; }

  // Whether the ball passed through the paddle since the last test; returns it if so.
  void CheckIfBallTunneledThrough();
  // The rally return, aimed from the paddle's place and the finger's sideways speed.
  void CollideBall();
  // The swipe serve, if the finger is going forward fast enough.
  void FaQiuHitBall();

  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onDestroy() override;

 private:
  // The mean per-step velocity over the queue; zero with fewer than two samples.
  Vec3 _fingerSpeed() const;
  bool _ballPosition(Vec3& out) const;

  engine::Handle<engine::GameObject> deduviroObj_;  // tells when the ball was destroyed
};

}  // namespace tt
