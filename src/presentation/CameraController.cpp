// The follow camera: its rally switch and the sideways slide after the ball.
#include "presentation/CameraController.h"

#include <algorithm>

#include "data/GameData.h"
#include "match/GameController.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace tt {

void CameraController::awake() {
  instance = this;
  myTransform = &transform();
}

void CameraController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void CameraController::SetDeduViro() {
  // The ball is taken once; a pool that made a new one since is followed from then on.
  if (!deduviroObj_) {
    GameController* gc = GameController::instance.get();
    if (gc && gc->deduviro) {
      deduviro = gc->deduviro;
      deduviroObj_ = &deduviro->gameObject();
    }
  }
  flag_CanWork = true;
}

void CameraController::ClearDeduViro() { flag_CanWork = false; }

void CameraController::update() {
  // The setting is read every frame, so switching it applies at once; off, the camera stays put.
  if (!flag_CanWork || !GameData::followCameraOn || !deduviroObj_) return;
  const float b = deduviro->localPosition().x;
  const float target = std::clamp(b, -kBand, kBand);
  // A frame of a third of a second or more lands on the target at once.
  const float k = std::clamp(kSpeed * engine::time().deltaTime(), 0.0f, 1.0f);
  float c = myTransform->localPosition().x;
  c = c + (target - c) * k;
  myTransform->setLocalPosition({c, kHeight, kDepth});
}

}  // namespace tt
