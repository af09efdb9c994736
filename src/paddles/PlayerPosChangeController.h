// Places the player's paddle under the finger every frame and rolls it with its side of the table.
#pragma once

#include "paddles/PaddlePosTurn.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Physics.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace tt {

class PlayerPosChangeController : public engine::Component {
 public:
  using Vec2 = engine::Vec2;
  using Vec3 = engine::Vec3;

  // Runs before the paddle tracking, so the tracker sees this frame's placement.
  static constexpr int executionOrder = -10;

  // The match scene's placement; reads empty once it is destroyed.
  static inline engine::Handle<PlayerPosChangeController> instance;

  bool flag_CanWork = false;  // switched by the tracker's set-up and clear
  engine::Transform* myTransform = nullptr;
  engine::Touch touch;  // this frame's first touch
  Vec2 v{0, 0};         // its screen position in pixels
  // This frame placed the paddle from a touch; false with no finger down, else as it was.
  bool madeTouch = false;
  bool flagCanMovePaddle = false;  // the current touch began outside the interface
  engine::Ray ray1;
  engine::RaycastHit hit1;
  int targetIndex = 2048;  // layer 11 alone: the touch surface
  engine::Camera* _mainCam = nullptr;
  PaddlePosTurn rotRange;  // Euler angles in degrees; only the roll varies
  Vec3 targetRot{0, 0, 0};

  // Puts the paddle at the point of the touch surface under `v`.
  void Change_pos();

  void awake() override;
  void update() override;
  void onDestroy() override;
};

}  // namespace tt
