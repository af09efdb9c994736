// Recording of the 3D pass and of the immediate-mode pass in painting order.
#include "platform/headless/NullRenderer.h"

#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/World.h"

namespace engine::headless {

NullRenderer::MeshDraw& NullRenderer::nextMeshDraw() {
  if (meshDrawCount_ == meshDraws_.size()) meshDraws_.emplace_back();
  return meshDraws_[meshDrawCount_++];
}

void NullRenderer::render(World& world, const Gui& gui) {
  ++frames_;

  meshDrawCount_ = 0;
  VisibleMesh visible;
  for (const GameObject* object : world.objects()) {
    if (!visibleMesh(*object, visible)) continue;
    const MeshRenderer* renderer = visible.renderer;
    const int subMeshes = (*visible.mesh)->subMeshCount();
    for (int i = 0; i < subMeshes; ++i) {
      MeshDraw& draw = nextMeshDraw();
      draw.objectName.assign(object->name);
      draw.subMesh = i;
      const Material* material = renderer->materialFor(static_cast<size_t>(i));
      if (material) {
        draw.materialName.assign(material->name);
      } else {
        draw.materialName.clear();
      }
    }
  }

  paintingOrder(gui, guiDraws_);
}

}  // namespace engine::headless
