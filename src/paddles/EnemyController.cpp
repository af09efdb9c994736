// The opponent's paddle: its rally switch, its own serve after the set-up, the predicted crossing.
#include "paddles/EnemyController.h"

#include "ball/BallController.h"
#include "match/GameController.h"

namespace tt {

void EnemyController::awake() { instance = this; }

void EnemyController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void EnemyController::SetDeduViro() {
  flag_CanWork = true;
  // Give the player a moment to see the ball before the opponent serves.
  if (GameController::instance && GameController::instance->enemy_order)
    invoke("changeFalgSelfFaqiu", 1.5f, [this] { changeFalgSelfFaqiu(); });
}

void EnemyController::ClearDeduViro() { flag_CanWork = false; }

void EnemyController::changeFalgSelfFaqiu() {
  // The rally may have been cleared meanwhile; only a ball still held for the serve is served.
  if (BallController::Is_MoveUpDown && BallController::instance)
    BallController::instance->changeStateToFaqiu_Enemy();
}

void EnemyController::setDes(float x) { desX = x; }

}  // namespace tt
