// The ball's shadow on the table: kept on the table top under the ball during a rally (on the
// server's edge while the ball hovers for a serve) and parked, undrawn, at the world origin
// otherwise.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace tt {

class GameController;

class ShadowFollowBall : public engine::Component {
 public:
  // The match scene's shadow; reads empty once it is destroyed.
  static inline engine::Handle<ShadowFollowBall> instance;

  // The table top the shadow lies on: its height, half its width and its two ends.
  static constexpr float kTopY = 1.25f;
  static constexpr float kHalfWidth = 0.85f;
  static constexpr float kNearZ = -0.5f;
  static constexpr float kFarZ = 1.65f;

  bool flag_CanWork = false;
  float ballPos = 0;  // |x| of the ball this frame
  GameController* gameCtrl = nullptr;
  engine::Transform* deduviroTransform = nullptr;  // the ball, taken at the first set-up
  engine::Transform* myTransform = nullptr;

  void SetDeduViro();
  void ClearDeduViro();

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void _park();
  void _place(engine::Vec3 at);
  void _show(bool on);
  engine::Handle<engine::GameObject> deduviroObj_;  // tells when the ball was destroyed
  // The shadow's own meshes: not drawn while parked, as the origin lies in the camera's view.
  std::vector<engine::MeshRenderer*> renderers_;
  bool shown_ = true;
};

}  // namespace tt
