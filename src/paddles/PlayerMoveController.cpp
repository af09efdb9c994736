// The player's paddle tracking: its rally switch, which also drives the placement and the trigger.
#include "paddles/PlayerMoveController.h"

#include "paddles/PlayerPosChangeController.h"

namespace tt {

void PlayerMoveController::awake() { instance = this; }

void PlayerMoveController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void PlayerMoveController::SetDeduViro() {
  flag_CanWork = true;
  if (PlayerPosChangeController::instance) PlayerPosChangeController::instance->SetDeduViro();
}

void PlayerMoveController::ClearDeduViro() {
  flag_CanWork = false;
  flag_canTrigger = false;
  if (PlayerPosChangeController::instance) PlayerPosChangeController::instance->ClearDeduViro();
}

}  // namespace tt
