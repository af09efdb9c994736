// Tracks the player's paddle motion. So far it switches itself, the placement and the paddle's
// hit trigger on and off with the rally; the tracking and serve gestures come later.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

namespace tt {

class PlayerMoveController : public engine::Component {
 public:
  // After the placement (-10), which it follows within the frame.
  static constexpr int executionOrder = -5;

  // The match scene's tracker; reads empty once it is destroyed.
  static inline engine::Handle<PlayerMoveController> instance;

  bool flag_canTrigger = false;  // the ball has bounced on the player's half: it may be hit
  bool flag_CanWork = false;

  // Also starts the paddle placement.
  void SetDeduViro();
  // Also stops the placement and the paddle's hit trigger.
  void ClearDeduViro();

  void awake() override;
  void onDestroy() override;
};

}  // namespace tt
