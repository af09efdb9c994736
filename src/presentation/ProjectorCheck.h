// Switches the ball's projector (its cast shadow) off whenever the ball leaves the area above
// the table, and back on when it returns. Lives on a child object of the ball.
#pragma once

#include "platform/Component.h"

namespace engine {
class Projector;
class Transform;
}  // namespace engine

namespace tt {

class ProjectorCheck : public engine::Component {
 public:
  // The projector's area: |x| below 0.85 and z in (-0.5, 1.7), every bound excluded.
  static constexpr float kHalfWidth = 0.85f;
  static constexpr float kNearZ = -0.5f;
  static constexpr float kFarZ = 1.7f;

  engine::Transform* parentTrans = nullptr;  // the ball
  engine::Projector* pro = nullptr;

  void awake() override;
  void update() override;
};

}  // namespace tt
