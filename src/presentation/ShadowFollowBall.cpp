// The ball's shadow: its rally switch and its single instance.
#include "presentation/ShadowFollowBall.h"

namespace tt {

void ShadowFollowBall::awake() { instance = this; }

void ShadowFollowBall::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void ShadowFollowBall::SetDeduViro() { flag_CanWork = true; }
void ShadowFollowBall::ClearDeduViro() { flag_CanWork = false; }

}  // namespace tt
