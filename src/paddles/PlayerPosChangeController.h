// Places the player's paddle under the finger. So far it only switches on and off with the
// rally; the placement itself comes with the touch surface.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

namespace tt {

class PlayerPosChangeController : public engine::Component {
 public:
  // Runs before the paddle tracking, so the tracker sees this frame's placement.
  static constexpr int executionOrder = -10;

  // The match scene's placement; reads empty once it is destroyed.
  static inline engine::Handle<PlayerPosChangeController> instance;

  bool flag_CanWork = false;

  void SetDeduViro();
  void ClearDeduViro();

  void awake() override;
  void onDestroy() override;
};

}  // namespace tt
