// The follow camera: its rally switch and its single instance.
#include "presentation/CameraController.h"

namespace tt {

void CameraController::awake() { instance = this; }

void CameraController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void CameraController::SetDeduViro() { flag_CanWork = true; }
void CameraController::ClearDeduViro() { flag_CanWork = false; }

}  // namespace tt
