// The follow camera of a match: slides sideways after the ball within a narrow band while a
// rally runs and the player has the follow camera switched on.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tt {

class CameraController : public engine::Component {
 public:
  // The match scene's camera controller; reads empty once it is destroyed.
  static inline engine::Handle<CameraController> instance;

  // The camera's place behind the player's end; following changes only its x.
  static constexpr float kHeight = 2.65f;
  static constexpr float kDepth = -2.55f;
  // How far the camera may slide to either side, and how fast it closes on its target (the
  // fraction of the gap closed is this times the frame's duration).
  static constexpr float kBand = 0.25f;
  static constexpr float kSpeed = 3.0f;

  engine::Transform* deduviro = nullptr;  // the ball, taken at the first set-up
  bool flag_CanWork = false;
  engine::Transform* myTransform = nullptr;

  void SetDeduViro();
  void ClearDeduViro();

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  engine::Handle<engine::GameObject> deduviroObj_;  // tells when the ball was destroyed
};

}  // namespace tt
