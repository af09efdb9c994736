// The combine-on-creation scenery combiner.
#include "presentation/ComBineModel.h"

#include "presentation/MeshCombining.h"

namespace tt {

void ComBineModel::awake() { combineChildMeshes(gameObject()); }

}  // namespace tt
