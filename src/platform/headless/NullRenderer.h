// The headless front end's renderer: draws nothing and records what it would have drawn.
//
// Implements (the window renderer's features, as records):
//   [x] frame count
//   [x] 3D pass: one record per sub-mesh of every active, enabled mesh renderer whose object has
//       a mesh filter with a mesh (object name, sub-mesh index, material name)
//   [x] immediate-mode pass: the frame's draws in painting order (higher depth first, stable)
//   [x] canvas: the frame's interface draws in painting order (kind, object name, screen rect,
//       colour, fill amount and rect, font size, and a copy of the text)
//   [x] effects, as the window renderer shows them (visibleEffects): each trail of two points or
//       more (object name, point count), each particle system with particles alive (object
//       name, alive count), each enabled projector on an active object (object name, colour)
//   [ ] cameras, lights: not recorded yet
// A steady frame allocates nothing: the records reuse their storage from frame to frame, and the
// objects that may draw a mesh or an effect are looked for again only when the world's objects
// or components change.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Gui.h"
#include "platform/Renderer.h"

namespace engine::headless {

class NullRenderer : public Renderer {
 public:
  struct MeshDraw {
    std::string objectName;
    int subMesh = 0;
    std::string materialName;  // empty for the default material
  };

  // One drawn interface element; the text is a copy, so it may be read after the frame.
  struct CanvasRecord {
    CanvasDraw::Kind kind = CanvasDraw::Kind::Image;
    std::string objectName;
    Rect rect;  // screen pixels, origin bottom left
    Color color;
    float fillAmount = 1;
    Rect fillRect{0, 0, 1, 1};
    std::string text;  // empty for images
    float fontPixels = 0;
  };

  // A trail (count: its points) or a particle system (count: its particles alive).
  struct EffectDraw {
    std::string objectName;
    int count = 0;
  };
  struct ProjectorDraw {
    std::string objectName;
    Color color;
  };

  // Without records a frame is only counted: for runs whose records nobody reads (a headless
  // run of the game alone), which then skip the walks over the scene and the canvases.
  explicit NullRenderer(bool record = true) : record_(record) {}

  void render(World& world, const Gui& gui) override;
  bool records() const { return record_; }

  uint64_t frames() const { return frames_; }
  // The last frame's records. Texture pointers in the GUI draws are as the frame saw them.
  std::span<const MeshDraw> meshDraws() const { return {meshDraws_.data(), meshDrawCount_}; }
  const std::vector<GuiDraw>& guiDraws() const { return guiDraws_; }
  std::span<const CanvasRecord> canvasDraws() const {
    return {canvasDraws_.data(), canvasDrawCount_};
  }
  // The last frame's first text draw showing exactly `text`; null when it is not on screen.
  const CanvasRecord* canvasText(std::string_view text) const;
  std::span<const EffectDraw> trailDraws() const { return {trailDraws_.data(), trailCount_}; }
  std::span<const EffectDraw> particleDraws() const {
    return {particleDraws_.data(), particleCount_};
  }
  std::span<const ProjectorDraw> projectorDraws() const {
    return {projectorDraws_.data(), projectorCount_};
  }

 private:
  MeshDraw& nextMeshDraw();
  void findDrawingObjects(const World& world);

  bool record_ = true;
  uint64_t frames_ = 0;
  // Grown, never shrunk: entries past the count keep their strings' capacity for later frames.
  std::vector<MeshDraw> meshDraws_;
  size_t meshDrawCount_ = 0;
  std::vector<GuiDraw> guiDraws_;
  std::vector<CanvasDraw> canvasList_;
  std::vector<CanvasRecord> canvasDraws_;  // grown, never shrunk, like meshDraws_
  size_t canvasDrawCount_ = 0;
  // Grown, never shrunk, like meshDraws_.
  std::vector<EffectDraw> trailDraws_, particleDraws_;
  std::vector<ProjectorDraw> projectorDraws_;
  size_t trailCount_ = 0, particleCount_ = 0, projectorCount_ = 0;
  // The objects with a mesh renderer, and those with a trail, particles or a projector, in the
  // world's order, as of the world's structure version.
  const World* drawingWorld_ = nullptr;
  uint64_t drawingVersion_ = 0;
  std::vector<const GameObject*> meshObjects_, effectObjects_;
};

}  // namespace engine::headless
