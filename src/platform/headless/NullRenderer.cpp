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
// Room for the usual object names and texts in a new record, so that a longer one met later in
// a steady frame does not grow its string.
constexpr size_t kNameRoom = 48;

// The next record of a list that keeps its entries (and their strings' storage) across frames.
template <class T>
T& nextRecord(std::vector<T>& records, size_t& count) {
  if (count == records.size()) records.emplace_back().objectName.reserve(kNameRoom);
  return records[count++];
}
}  // namespace

NullRenderer::MeshDraw& NullRenderer::nextMeshDraw() {
  if (meshDrawCount_ == meshDraws_.size()) {
    MeshDraw& d = meshDraws_.emplace_back();
    d.objectName.reserve(kNameRoom);
    d.materialName.reserve(kNameRoom);
  }
  return meshDraws_[meshDrawCount_++];
}

void NullRenderer::findDrawingObjects(const World& world) {
  if (drawingWorld_ == &world && drawingVersion_ == world.structureVersion()) return;
  drawingWorld_ = &world;
  drawingVersion_ = world.structureVersion();
  meshObjects_.clear();
  effectObjects_.clear();
  // Whether they are active, enabled or being destroyed is for each frame to tell.
  for (const GameObject* object : world.objects()) {
    bool mesh = false, effect = false;
    for (const auto& c : object->components()) {
      mesh = mesh || componentCast<MeshRenderer>(c.get());
      effect = effect || componentCast<TrailRenderer>(c.get()) ||
               componentCast<ParticleSystem>(c.get()) || componentCast<Projector>(c.get());
    }
    if (mesh) meshObjects_.push_back(object);
    if (effect) effectObjects_.push_back(object);
  }
}

void NullRenderer::render(World& world, const Gui& gui) {
  ++frames_;
  if (!record_) return;
  findDrawingObjects(world);

  meshDrawCount_ = 0;
  VisibleMesh visible;
  for (const GameObject* object : meshObjects_) {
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
  for (const GameObject* object : effectObjects_) {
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
    if (canvasDrawCount_ == canvasDraws_.size()) {
      CanvasRecord& added = canvasDraws_.emplace_back();
      added.objectName.reserve(kNameRoom);
      added.text.reserve(kNameRoom);
    }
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
