// Draws the canvases' images and texts, and the immediate-mode pass's texts, in OpenGL ES 3.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Math.h"

namespace engine::sdl {

class GlCanvas {
 public:
  // Needs a current GL ES 3 context.
  GlCanvas();
  ~GlCanvas();
  GlCanvas(const GlCanvas&) = delete;
  GlCanvas& operator=(const GlCanvas&) = delete;

  // Every canvas of the frame over the 3D picture (screen of width x height pixels).
  void draw(int width, int height);
  // One text of the immediate-mode pass; rect in pixels from the top left, as the pass has it.
  void drawGuiText(std::string_view text, Rect rect, float fontPixels, int alignX, Color tint,
                   int width, int height);

 private:
  std::vector<CanvasDraw> draws_;
};

}  // namespace engine::sdl
