// A scenery behaviour whose physics step does nothing; scene objects may carry it.
#pragma once

#include "platform/Component.h"

namespace tt {

class RotateAround_Script : public engine::Component {
 public:
  void fixedUpdate() override {}
};

}  // namespace tt
