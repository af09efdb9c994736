// The on-request scenery combiner: registers itself, combines when called.
#include "presentation/CombineMeshRender.h"

#include "presentation/MeshCombining.h"

namespace tt {

void CombineMeshRender::awake() { instance = this; }

void CombineMeshRender::CombineMesh() { combineChildMeshes(gameObject()); }

void CombineMeshRender::onDestroy() {
  if (instance.get() == this) instance.reset();
}

}  // namespace tt
