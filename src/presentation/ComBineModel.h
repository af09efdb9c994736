// A scenery combiner that merges its children's meshes as soon as it is created.
#pragma once

#include "platform/Component.h"

namespace tt {

class ComBineModel : public engine::Component {
 public:
  // Created inside a scene's construction, it wakes once the children it merges exist.
  void awake() override;
};

}  // namespace tt
