// Recording of the 3D pass and of the immediate-mode pass in painting order.
#include "platform/headless/NullRenderer.h"

#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/World.h"

namespace engine::headless {

namespace {
// Destruction marks only the object it was asked for; its subtree goes with it.
bool goingAway(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (t->gameObject().isDestroyed()) return true;
  return false;
}
}  // namespace

NullRenderer::MeshDraw& NullRenderer::nextMeshDraw() {
  if (meshDrawCount_ == meshDraws_.size()) meshDraws_.emplace_back();
  return meshDraws_[meshDrawCount_++];
}

void NullRenderer::render(World& world, const Gui& gui) {
  ++frames_;

  // Objects waiting for end-of-frame destruction are already gone from the picture.
  meshDrawCount_ = 0;
  for (const GameObject* object : world.objects()) {
    if (!object->activeInHierarchy() || goingAway(*object)) continue;
    const MeshRenderer* renderer = nullptr;
    const MeshFilter* filter = nullptr;
    for (const auto& c : object->components()) {
      if (c->isDestroyed()) continue;
      if (!renderer) renderer = dynamic_cast<const MeshRenderer*>(c.get());
      if (!filter) filter = dynamic_cast<const MeshFilter*>(c.get());
    }
    if (!renderer || !renderer->enabled() || !filter || !filter->sharedMesh) continue;
    const int subMeshes = filter->sharedMesh->subMeshCount();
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

  // Insertion sort: stable, allocation-free (std::stable_sort takes a buffer), and linear on the
  // usual pass whose draws already come in painting order.
  guiDraws_.assign(gui.draws().begin(), gui.draws().end());
  for (size_t i = 1; i < guiDraws_.size(); ++i) {
    const GuiDraw d = guiDraws_[i];
    size_t j = i;
    for (; j > 0 && guiDraws_[j - 1].depth < d.depth; --j) guiDraws_[j] = guiDraws_[j - 1];
    guiDraws_[j] = d;
  }
}

}  // namespace engine::headless
