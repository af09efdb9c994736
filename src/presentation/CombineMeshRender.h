// The match scene's scenery combiner, which merges its children's meshes when the match asks.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

namespace tt {

class CombineMeshRender : public engine::Component {
 public:
  // The match scene's single combiner; reads empty once it is destroyed.
  static inline engine::Handle<CombineMeshRender> instance;

  void CombineMesh();

  void awake() override;
  void onDestroy() override;
};

}  // namespace tt
