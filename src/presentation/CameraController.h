// The follow camera of a match. So far it only switches on and off with the rally; following
// the ball comes later.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

namespace tt {

class CameraController : public engine::Component {
 public:
  // The match scene's camera controller; reads empty once it is destroyed.
  static inline engine::Handle<CameraController> instance;

  bool flag_CanWork = false;

  void SetDeduViro();
  void ClearDeduViro();

  void awake() override;
  void onDestroy() override;
};

}  // namespace tt
