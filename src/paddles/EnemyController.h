// The opponent's paddle: tween-driven moves to the ball and home, its own serve, the swing and
// the contact that asks the ball for a return. Difficulty and opponent set the move times.
#pragma once

#include "paddles/EnemyPaddlleState.h"
#include "paddles/PaddlePosTurn.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace tt {

class BallController;
class GameController;

class EnemyController : public engine::Component {
 public:
  using Vec3 = engine::Vec3;

  // Where the paddle waits between shots, and where its swing goes (x stays the paddle's own).
  static constexpr Vec3 kHomePos{0.0f, 1.55f, 2.0f};
  static constexpr float kSwingY = 1.5f;
  static constexpr float kSwingZ = 1.8f;
  static constexpr float kSwingTime = 0.3f;
  static constexpr float kServeDelay = 1.5f;

  // The match scene's opponent; reads empty once it is destroyed.
  static inline engine::Handle<EnemyController> instance;

  EnemyPaddlleState state = EnemyPaddlleState::Null;
  GameController* gameCtrl = nullptr;
  BallController* ballCtrl = nullptr;
  bool flag_CanWork = false;  // the per-frame tilt runs only during a rally
  engine::Transform* myTransfrom = nullptr;
  PaddlePosTurn rotRange;                 // Euler angles in degrees the tilt may reach
  Vec3 targetRot{0, 0, 0};                // the Euler angles last written
  engine::Transform* deduviro = nullptr;  // the ball, taken at the first set-up
  engine::Rigidbody* deduviroRig = nullptr;
  float X_Move = 100;  // local x of the next serve position
  int fuzhu_a = 0;     // the band drawn for the serve position
  float DesPosX = 0;   // local x to meet the player's shot at
  float sensitivityTimeMoveToInitPosDicLevel = 0;
  float sensitivityTimeMoveFaQiuDicLevel = 0;
  float sensitivityTimeMoveToDesPosDicLevel = 0;
  bool flag_canTrigger = false;   // armed by the ball's bounce on this half
  bool flag_enterPaddle = false;  // the ball was just returned: the swing is under way
  bool flag_IllegalBall = false;  // the player's return was illegal: let it pass
  // The crossing the ball last predicted, before any clamp.
  float desX = 0;

  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onDestroy() override;

  // Start and stop with the rally; called by the match controller.
  void SetDeduViro();
  void ClearDeduViro();
  // The player's shot will reach the hitting depth z 2 at world x `target`.
  void setDes(float target);
  // Freeze and resume every move of the paddle.
  void PauseMove();
  void ResumeMove();
  void disableTrigger();
  void enableTrigger();
  // Begins the opponent's serve; scheduled by the set-up.
  void changeFalgSelfFaqiu();

  // Draws the serve position X_Move.
  void setDesX();
  // Starts the move of the current phase.
  void CalculateMove();

 private:
  bool _ballOutOfPlay() const;
  Vec3 _swingPos() const;
  void _afterServeSlide();
  void _afterServeSwing();
  void _afterHitSwing();

  engine::Handle<engine::GameObject> deduviroObj_;  // tells when the ball was destroyed
};

}  // namespace tt
