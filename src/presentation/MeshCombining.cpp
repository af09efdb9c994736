// The five steps shared by both mesh combiners, taken literally.
#include "presentation/MeshCombining.h"

#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace tt {

void combineChildMeshes(engine::GameObject& object) {
  std::vector<engine::MeshRenderer*> renderers;
  object.getComponentsInChildren(renderers);
  std::vector<std::shared_ptr<engine::Material>> materials;
  materials.reserve(renderers.size());
  for (const engine::MeshRenderer* r : renderers) materials.push_back(r->sharedMaterial());

  std::vector<engine::MeshFilter*> filters;
  object.getComponentsInChildren(filters);
  std::vector<engine::CombineInstance> pieces;
  pieces.reserve(filters.size());
  for (engine::MeshFilter* f : filters) {
    pieces.push_back({f->sharedMesh, f->transform().localToWorldMatrix()});
    engine::world().destroy(f->gameObject());
  }

  engine::MeshFilter* filter = object.getComponent<engine::MeshFilter>();
  if (!filter) filter = &object.addComponent<engine::MeshFilter>();
  filter->sharedMesh = std::make_shared<engine::Mesh>();
  filter->sharedMesh->name = object.name + " (combined)";
  filter->sharedMesh->combineMeshes(pieces, false);

  object.setActive(true);

  engine::MeshRenderer* renderer = object.getComponent<engine::MeshRenderer>();
  if (!renderer) renderer = &object.addComponent<engine::MeshRenderer>();
  renderer->sharedMaterials = std::move(materials);
  renderer->castShadows = false;
  renderer->receiveShadows = false;
  renderer->useLightProbes = false;
  renderer->useReflectionProbes = false;
  renderer->isStatic = true;  // merged scenery stays put
}

}  // namespace tt
