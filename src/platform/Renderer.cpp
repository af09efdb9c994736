// What every rendering backend shares: which objects a frame draws, and the GUI's painting order.
#include "platform/Renderer.h"

#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/Mesh.h"

namespace engine {

bool visibleMesh(const GameObject& object, VisibleMesh& out) {
  if (!object.activeInHierarchy()) return false;
  // Objects waiting for end-of-frame destruction are already gone from the picture.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (t->gameObject().isDestroyed()) return false;
  const MeshRenderer* renderer = nullptr;
  const MeshFilter* filter = nullptr;
  for (const auto& c : object.components()) {
    if (c->isDestroyed()) continue;
    if (!renderer) renderer = componentCast<MeshRenderer>(c.get());
    if (!filter) filter = componentCast<MeshFilter>(c.get());
  }
  if (!renderer || !renderer->enabled() || !filter || !filter->sharedMesh) return false;
  out = {&object, renderer, &filter->sharedMesh};
  return true;
}

void paintingOrder(const Gui& gui, std::vector<GuiDraw>& out) {
  // Insertion sort: stable, allocation-free (std::stable_sort takes a buffer), and linear on the
  // usual pass whose draws already come in painting order.
  out.assign(gui.draws().begin(), gui.draws().end());
  for (size_t i = 1; i < out.size(); ++i) {
    const GuiDraw d = out[i];
    size_t j = i;
    for (; j > 0 && out[j - 1].depth < d.depth; --j) out[j] = out[j - 1];
    out[j] = d;
  }
}

}  // namespace engine
