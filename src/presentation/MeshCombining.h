// The merge of an object's and its active descendants' meshes into one renderer on the object.
#pragma once

namespace engine {
class GameObject;
}

namespace tt {

// Lists the renderers' first materials and the filters' meshes (with their objects' world
// matrices) in hierarchy order, destroys each filter's object at the end of the frame, and gives
// `object` one mesh of one sub-mesh per piece, drawn with those materials and no shadow or probe
// lighting. Expects `object` at the world origin, without a filter of its own (it would be merged
// and destroyed too) and with one renderer per filter among its descendants.
void combineChildMeshes(engine::GameObject& object);

}  // namespace tt
