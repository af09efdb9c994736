// Recording of the 3D pass and of the immediate-mode pass in painting order.
#include "platform/headless/NullRenderer.h"

#include "platform/Effects.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"

namespace engine::headless {

const NullRenderer::CanvasRecord* NullRenderer::canvasText(std::string_view text) const {
  for (const CanvasRecord& r : canvasDraws())
    if (r.kind == CanvasDraw::Kind::Text && r.text == text) return &r;
  return nullptr;
}

namespace {
// The next record of a list that keeps its entries (and their strings' storage) across frames.
template <class T>
T& nextRecord(std::vector<T>& records, size_t& count) {
  if (count == records.size()) records.emplace_back();
  return records[count++];
}
}  // namespace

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

  trailCount_ = particleCount_ = projectorCount_ = 0;
  VisibleEffects effects;
  for (const GameObject* object : world.objects()) {
    if (!visibleEffects(*object, effects)) continue;
    if (effects.trail) {
      EffectDraw& r = nextRecord(trailDraws_, trailCount_);
      r.objectName.assign(object->name);
      r.count = effects.trail->pointCount();
    }
    if (effects.particles) {
      EffectDraw& r = nextRecord(particleDraws_, particleCount_);
      r.objectName.assign(object->name);
      r.count = effects.particles->aliveCount();
    }
    if (effects.projector) {
      ProjectorDraw& r = nextRecord(projectorDraws_, projectorCount_);
      r.objectName.assign(object->name);
      r.color = effects.projector->color;
    }
  }

  collectCanvasElements(&world, CanvasPass::Draw, canvasList_);
  canvasDrawCount_ = 0;
  for (const CanvasDraw& d : canvasList_) {
    if (canvasDrawCount_ == canvasDraws_.size()) canvasDraws_.emplace_back();
    CanvasRecord& r = canvasDraws_[canvasDrawCount_++];
    r.kind = d.kind;
    r.objectName.assign(d.graphic->gameObject().name);
    r.rect = d.rect;
    r.color = d.color;
    r.fillAmount = d.fillAmount;
    r.fillRect = d.fillRect;
    if (d.text != nullptr) {
      r.text.assign(*d.text);
    } else {
      r.text.clear();
    }
    r.fontPixels = d.fontPixels;
  }

  paintingOrder(gui, guiDraws_);
}

}  // namespace engine::headless
