// The opponent's paddle: its rally switch, its own serve after the set-up, the predicted crossing.
#include "paddles/EnemyController.h"

#include "ball/BallController.h"
#include "match/GameState.h"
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
  // The rally may have been cleared meanwhile, or the match may have ended behind a panel (the
  // ball is then parked out of view): only a ball still held for a serve in play is served.
  if (GameState::state == GameState::State::inGame && BallController::Is_MoveUpDown &&
      BallController::instance)
    BallController::instance->changeStateToFaqiu_Enemy();
}

void EnemyController::setDes(float x) { desX = x; }

}  // namespace tt
