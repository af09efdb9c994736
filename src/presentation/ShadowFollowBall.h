// The ball's shadow on the table. So far it only switches on and off with the rally; following
// the ball comes later.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

namespace tt {

class ShadowFollowBall : public engine::Component {
 public:
  // The match scene's shadow; reads empty once it is destroyed.
  static inline engine::Handle<ShadowFollowBall> instance;

  bool flag_CanWork = false;

  void SetDeduViro();
  void ClearDeduViro();

  void awake() override;
  void onDestroy() override;
};

}  // namespace tt
