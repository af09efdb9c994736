// The player's paddle placement: its rally switch and its single instance.
#include "paddles/PlayerPosChangeController.h"

namespace tt {

void PlayerPosChangeController::awake() { instance = this; }

void PlayerPosChangeController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void PlayerPosChangeController::SetDeduViro() { flag_CanWork = true; }
void PlayerPosChangeController::ClearDeduViro() { flag_CanWork = false; }

}  // namespace tt
