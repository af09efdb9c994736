// The immediate-mode drawing pass: components' onGUI calls add textured rectangles on top of all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

// An RGBA8 picture, rows from the top.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Bumped when the pixels change, so a renderer knows to upload them again.
  uint32_t version = 1;
};

struct GuiDraw {
  int depth = 0;
  Color tint;
  Rect rect;  // pixels, origin at the top left of the screen
  const Texture* texture = nullptr;
};

class Gui {
 public:
  Gui() { draws_.reserve(64); }

  // The depth of later draws: lower depths are drawn over higher ones.
  void setDepth(int d) { depth_ = d; }
  int depth() const { return depth_; }
  // Multiplies the texture's colour and opacity.
  void setColor(Color c) { color_ = c; }
  Color color() const { return color_; }
  void drawTexture(Rect rect, const Texture* texture) {
    draws_.push_back({depth_, color_, rect, texture});
  }

  // The engine starts each pass with depth 0 and a white tint.
  void beginPass() {
    draws_.clear();
    depth_ = 0;
    color_ = Color{};
  }
  const std::vector<GuiDraw>& draws() const { return draws_; }

 private:
  std::vector<GuiDraw> draws_;
  int depth_ = 0;
  Color color_;
};

}  // namespace engine
