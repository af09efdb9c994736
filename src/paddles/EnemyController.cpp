// The opponent's paddle: move times by difficulty, the per-frame tilt, the five-phase moves, the
// serve, the contact and the rally switch.
#include "paddles/EnemyController.h"

#include <algorithm>

#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "match/WhichScene.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace tt {

using State = EnemyPaddlleState;

// ---- Creation ---------------------------------------------------------------------------------

void EnemyController::awake() {
  instance = this;
  myTransfrom = &transform();

  rotRange.min = Vec3(0, 170, -110);
  rotRange.max = Vec3(0, 190, 110);
  targetRot = Vec3(0, 0, 0);

  // Harder levels and later opponents move faster; read once per match scene.
  const float L = static_cast<float>(GameData::gameLevel);
  const float C = static_cast<float>(GameData::oppCountry);
  sensitivityTimeMoveToInitPosDicLevel = 1.5f - 0.3f * L - 0.03f * C;
  sensitivityTimeMoveFaQiuDicLevel = 1.3f - 0.1f * L;
  const float a = L < 2.0f ? 0.6f : 0.4f;
  const float b = L < 2.0f ? 0.04f : 0.02f;
  sensitivityTimeMoveToDesPosDicLevel = 1.7f - a * L - b * C;
  // The challenge's rallies are too fast for any visible chase.
  if (WhichScene::isChallengeScene()) sensitivityTimeMoveToDesPosDicLevel = 0.1f;

  X_Move = 100;
  fuzhu_a = 0;

  engine::tweens().init({});
}

void EnemyController::start() {
  gameCtrl = GameController::instance.get();
  ballCtrl = BallController::instance.get();
}

void EnemyController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// ---- Every frame: face the ball's line -----------------------------------------------------

void EnemyController::update() {
  if (!flag_CanWork) return;
  // Turned towards the middle of the table the further out the paddle stands.
  const float x = myTransfrom->localPosition().x;
  const float yaw = 170.0f + (x + 0.45f) * 20.0f / 0.9f;
  const float roll = -110.0f + (x + 0.45f) * 220.0f / 0.9f;
  targetRot = rotRange.Clamp(Vec3(0, yaw, roll));
  myTransfrom->setEulerAngles(targetRot);
}

// ---- The rally switch -------------------------------------------------------------------------

void EnemyController::SetDeduViro() {
  GameController* gc = gameCtrl ? gameCtrl : GameController::instance.get();
  if (!deduviroObj_ && gc && gc->deduviro) {
    deduviro = gc->deduviro;
    deduviroRig = gc->deduviroRig;
    deduviroObj_ = &deduviro->gameObject();
  }
  flag_CanWork = true;

  if (gc && gc->enemy_order) {
    setDesX();
    // Give the player a moment to see the ball before the opponent serves.
    invoke("changeFalgSelfFaqiu", kServeDelay, [this] { changeFalgSelfFaqiu(); });
  } else {
    state = State::Null;
  }
  CalculateMove();
}

void EnemyController::ClearDeduViro() {
  // Everything in flight stops, the interface's tweens as well.
  engine::tweens().killAll();
  flag_CanWork = false;
  flag_canTrigger = false;
  flag_enterPaddle = false;
  flag_IllegalBall = false;
  state = State::Null;
}

void EnemyController::PauseMove() { engine::tweens().pause(gameObject()); }
void EnemyController::ResumeMove() { engine::tweens().play(gameObject()); }

void EnemyController::disableTrigger() { flag_canTrigger = false; }
void EnemyController::enableTrigger() { flag_canTrigger = true; }

// ---- Serving ----------------------------------------------------------------------------------

void EnemyController::setDesX() {
  // Mostly wide to either side, now and then nearer the middle.
  const int a = engine::random().range(0, 49);
  fuzhu_a = a;
  if (a <= 20)
    X_Move = engine::random().range(-0.9f, -0.5f);
  else if (a <= 25)
    X_Move = engine::random().range(-0.8f, -0.2f);
  else if (a <= 30)
    X_Move = engine::random().range(0.2f, 0.8f);
  else
    X_Move = engine::random().range(0.5f, 0.9f);
}

void EnemyController::changeFalgSelfFaqiu() {
  // The scheduled serve is never cancelled: after the match has ended the ball is parked far
  // below, and serving it from there would launch it with nonsense velocities.
  if (GameState::state != GameState::State::inGame) return;
  state = State::faqiuMoveX;
  CalculateMove();
}

// ---- Answering the player's shot --------------------------------------------------------------

void EnemyController::setDes(float target) {
  desX = target;
  const float bound = WhichScene::isChallengeScene() ? 5.0f : 0.85f;
  DesPosX = std::clamp(target, -bound, bound);
  // Now and then a Novice opponent is caught napping, and stays slow for the rest of the match.
  const int r = engine::random().range(0, 99);
  if (r <= 30 && GameData::gameLevel == 0)
    sensitivityTimeMoveToDesPosDicLevel = WhichScene::isChallengeScene() ? 0.1f : 1.7f;
  state = State::moveToHitBall;
  CalculateMove();
}

void EnemyController::onTriggerEnter(engine::Collider& /*other*/) {
  if (!flag_canTrigger || flag_IllegalBall) return;
  // The return leaves at the contact; the swing after it is only the follow-through.
  if (ballCtrl) ballCtrl->changeStateToAddForce_Enemy();
  flag_canTrigger = false;
  flag_enterPaddle = true;
  CalculateMove();
}

// ---- The moves --------------------------------------------------------------------------------

void EnemyController::CalculateMove() {
  engine::TweenEngine& tw = engine::tweens();
  const engine::Handle<EnemyController> self(this);
  switch (state) {
    case State::Null:
      tw.kill(gameObject());
      tw.moveX(*myTransfrom, 0.0f, 0.1f);
      break;
    case State::faqiuMoveX:
      tw.kill(gameObject());
      tw.localMoveX(*myTransfrom, X_Move, sensitivityTimeMoveFaQiuDicLevel).onComplete([self] {
        if (self) self->_afterServeSlide();
      });
      break;
    case State::faqiuMoveYZ:
      tw.localMove(*myTransfrom, _swingPos(), kSwingTime).onComplete([self] {
        if (self) self->_afterServeSwing();
      });
      break;
    case State::moveToHitBall:
      if (_ballOutOfPlay()) {
        flag_enterPaddle = false;
        state = State::backToInitPos;
        CalculateMove();
        return;
      }
      if (flag_enterPaddle) {
        // The follow-through runs on top of a chase that may not have arrived yet.
        tw.localMove(*myTransfrom, _swingPos(), kSwingTime).onComplete([self] {
          if (self) self->_afterHitSwing();
        });
      } else {
        tw.kill(gameObject());
        tw.localMoveX(*myTransfrom, DesPosX, sensitivityTimeMoveToDesPosDicLevel);
      }
      break;
    case State::backToInitPos:
      tw.kill(gameObject());
      tw.localMove(*myTransfrom, kHomePos, sensitivityTimeMoveToInitPosDicLevel);
      break;
  }
}

bool EnemyController::_ballOutOfPlay() const {
  if (!deduviroObj_) return false;
  // Relative to the ball pool: parked or gone far past the table.
  const Vec3 p = deduviro->localPosition();
  return p.x > 2.0f || p.x < -2.0f || p.z > 4.0f || p.y < -2.0f;
}

// The swing: 0.2 towards the net and 0.05 lower than home, at the paddle's present x.
EnemyController::Vec3 EnemyController::_swingPos() const {
  return Vec3(myTransfrom->position().x, kSwingY, kSwingZ);
}

void EnemyController::_afterServeSlide() {
  state = State::faqiuMoveYZ;
  CalculateMove();
}

void EnemyController::_afterServeSwing() {
  if (ballCtrl) ballCtrl->changeStateToFaqiu_Enemy();
  state = State::backToInitPos;
  CalculateMove();
}

void EnemyController::_afterHitSwing() {
  flag_enterPaddle = false;
  state = State::backToInitPos;
  CalculateMove();
}

}  // namespace tt
