// The ball's shadow: its rally switch and where it lies on the table each frame.
#include "presentation/ShadowFollowBall.h"

#include <cmath>

#include "ball/BallController.h"
#include "match/GameController.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Transform.h"

namespace tt {

void ShadowFollowBall::awake() {
  instance = this;
  myTransform = &transform();
  gameObject().getComponentsInChildren(renderers_, true);
}

void ShadowFollowBall::start() { gameCtrl = GameController::instance.get(); }

void ShadowFollowBall::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void ShadowFollowBall::SetDeduViro() {
  if (!deduviroObj_) {
    GameController* gc = gameCtrl ? gameCtrl : GameController::instance.get();
    if (gc && gc->deduviro) {
      deduviroTransform = gc->deduviro;
      deduviroObj_ = &deduviroTransform->gameObject();
    }
  }
  flag_CanWork = true;
}

void ShadowFollowBall::ClearDeduViro() { flag_CanWork = false; }

void ShadowFollowBall::_park() {
  myTransform->setPosition({0, 0, 0});
  _show(false);
}

void ShadowFollowBall::_place(engine::Vec3 at) {
  myTransform->setPosition(at);
  _show(true);
}

void ShadowFollowBall::_show(bool on) {
  if (on == shown_) return;
  shown_ = on;
  for (engine::MeshRenderer* r : renderers_) r->setEnabled(on);
}

void ShadowFollowBall::update() {
  if (!flag_CanWork || !deduviroObj_) {
    _park();
    return;
  }
  const engine::Vec3 p = deduviroTransform->position();
  ballPos = std::fabs(p.x);
  if (BallController::Is_MoveUpDown) {
    // The ball hovers in front of the server: its shadow waits on the server's table edge.
    if (ballPos > kHalfWidth) {
      _park();
      return;
    }
    const bool playerServes = gameCtrl && gameCtrl->player_order;
    _place({p.x, kTopY, playerServes ? kNearZ : kFarZ});
    return;
  }
  // Edges included: a ball right above the table's outline still has its shadow on it.
  if (ballPos <= kHalfWidth && p.z >= kNearZ && p.z <= kFarZ) {
    _place({p.x, kTopY, p.z});
  } else {
    _park();
  }
}

}  // namespace tt
