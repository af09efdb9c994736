// The player's paddle placement: finger to touch surface to paddle position, and the roll.
#include "paddles/PlayerPosChangeController.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Transform.h"
#include "ui/game/GameUIManager.h"

namespace tt {

void PlayerPosChangeController::awake() {
  instance = this;
  myTransform = &transform();
  targetIndex = 2048;
  _mainCam = engine::Camera::main();
  flagCanMovePaddle = false;
  rotRange.max = Vec3(350, 180, 290);
  rotRange.min = Vec3(350, 180, 70);
  targetRot = Vec3(0, 0, 0);
  // One finger plays; a second one must never steal the paddle.
  engine::input().multiTouchEnabled = false;
}

void PlayerPosChangeController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void PlayerPosChangeController::update() {
  if (!flag_CanWork) return;
  engine::Input& in = engine::input();
  if (in.touchCount() == 0) {
    madeTouch = false;
    return;
  }
  touch = in.getTouch(0);
  v = touch.position;
  // A touch that begins on a button belongs to the interface for as long as it lasts.
  if (in.pointerDown()) {
    if (GameUIManager::Instance().isRaycastUI()) {
      flagCanMovePaddle = false;
      return;
    }
    flagCanMovePaddle = true;
  } else if (!flagCanMovePaddle) {
    return;
  }

  Change_pos();

  // The blade turns with the side it stands on, linearly between the two extremes.
  const float x = myTransform->localPosition().x;
  const float roll = rotRange.min.z + (x + 0.6f) * (rotRange.max.z - rotRange.min.z) / 1.2f;
  targetRot = rotRange.Clamp(Vec3(rotRange.min.x, rotRange.min.y, roll));
  myTransform->setEulerAngles(targetRot);
  madeTouch = true;
}

void PlayerPosChangeController::Change_pos() {
  if (!_mainCam) _mainCam = engine::Camera::main();
  if (!_mainCam) return;
  ray1 = _mainCam->screenPointToRay(v);
  hit1 = engine::RaycastHit{};
  const float h = myTransform->position().y;  // the paddle keeps its height
  if (engine::physics().raycast(ray1, hit1, 1000.0f, static_cast<uint32_t>(targetIndex))) {
    // A little nearer the centre line than the finger; the depth is not scaled, only capped.
    const Vec3 p = hit1.point;
    myTransform->setLocalPosition(Vec3(0.9f * p.x, h, p.z <= 0.5f ? p.z : 0.5f));
  } else {
    // A failed cast reads as the zero point: the centre line at the far limit.
    myTransform->setLocalPosition(Vec3(0, h, 0.5f));
  }
}

}  // namespace tt
