// The ball projector's on/off switch by the ball's place over the table.
#include "presentation/ProjectorCheck.h"

#include <cmath>

#include "platform/Effects.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace tt {

void ProjectorCheck::awake() {
  parentTrans = transform().parent();
  pro = gameObject().getComponent<engine::Projector>();
  engine::logDebug("00000000000000000");
}

void ProjectorCheck::update() {
  if (!parentTrans || !pro) return;
  const engine::Vec3 p = parentTrans->position();
  if (std::fabs(p.x) >= kHalfWidth || p.z <= kNearZ || p.z >= kFarZ) {
    pro->setEnabled(false);
  } else if (!pro->enabled()) {
    pro->setEnabled(true);
  }
}

}  // namespace tt
