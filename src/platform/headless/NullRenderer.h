// The headless front end's renderer: draws nothing and records what it would have drawn.
//
// Implements (the window renderer's features, as records):
//   [x] frame count
//   [x] 3D pass: one record per sub-mesh of every active, enabled mesh renderer whose object has
//       a mesh filter with a mesh (object name, sub-mesh index, material name)
//   [x] immediate-mode pass: the frame's draws in painting order (higher depth first, stable)
//   [ ] cameras, lights, canvas, trails, particles, projectors: not recorded yet
// A steady frame allocates nothing: the records reuse their storage from frame to frame.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

  void render(World& world, const Gui& gui) override;

  uint64_t frames() const { return frames_; }
  // The last frame's records. Texture pointers in the GUI draws are as the frame saw them.
  std::span<const MeshDraw> meshDraws() const { return {meshDraws_.data(), meshDrawCount_}; }
  const std::vector<GuiDraw>& guiDraws() const { return guiDraws_; }

 private:
  MeshDraw& nextMeshDraw();

  uint64_t frames_ = 0;
  // Grown, never shrunk: entries past the count keep their strings' capacity for later frames.
  std::vector<MeshDraw> meshDraws_;
  size_t meshDrawCount_ = 0;
  std::vector<GuiDraw> guiDraws_;
};

}  // namespace engine::headless
