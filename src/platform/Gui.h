// The immediate-mode drawing pass: components' onGUI calls add textured rectangles on top of all.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace engine {

// A number no texture made before in this run has (from one counter, safe across threads).
inline uint64_t newTextureSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// An RGBA8 picture, rows from the top.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Bumped when the pixels change, so a renderer knows to upload them again.
  uint32_t version = 1;
  // A picture made to be stretched sideways (a wide card painted narrow): this many columns at
  // the left and at the right keep their proportions on a canvas image, scaled as the height
  // is; the columns between them stretch to fill the rest. 0 and 0 stretch the whole picture.
  int sliceLeft = 0;
  int sliceRight = 0;
  // Given at construction (a copy keeps its source's): a renderer's cache keyed on the address
  // compares it, so a new texture at a dead one's address is never taken for the old one.
  uint64_t serial = newTextureSerial();
};

struct GuiDraw {
  int depth = 0;
  Color tint;
  Rect rect;  // pixels, origin at the top left of the screen
  const Texture* texture = nullptr;
  // A text draw (textLength > 0): the string is Gui::textOf(draw), white glyphs tinted, in the
  // rect with the alignment given to drawText.
  uint32_t textOffset = 0;
  uint32_t textLength = 0;
  float fontPixels = 0;
  int alignX = 0;
};

class Gui {
 public:
  Gui() {
    draws_.reserve(64);
    text_.reserve(1024);
  }

  // The depth of later draws: lower depths are drawn over higher ones.
  void setDepth(int d) { depth_ = d; }
  int depth() const { return depth_; }
  // Multiplies the texture's colour and opacity.
  void setColor(Color c) { color_ = c; }
  Color color() const { return color_; }
  void drawTexture(Rect rect, const Texture* texture) {
    draws_.push_back({depth_, color_, rect, texture});
  }
  // UTF-8 text in the current colour, vertically centred in the rect; alignX -1 left, 0 centre,
  // 1 right. The font is chosen by the renderer from the characters (CJK or Latin).
  void drawText(Rect rect, std::string_view text, float fontPixels, int alignX = 0) {
    if (text.empty()) return;
    GuiDraw d{depth_, color_, rect, nullptr};
    d.textOffset = static_cast<uint32_t>(text_.size());
    d.textLength = static_cast<uint32_t>(text.size());
    d.fontPixels = fontPixels;
    d.alignX = alignX;
    text_.append(text);
    draws_.push_back(d);
  }
  std::string_view textOf(const GuiDraw& d) const {
    return std::string_view(text_).substr(d.textOffset, d.textLength);
  }

  // The engine starts each pass with depth 0 and a white tint.
  void beginPass() {
    draws_.clear();
    text_.clear();
    depth_ = 0;
    color_ = Color{};
  }
  const std::vector<GuiDraw>& draws() const { return draws_; }

 private:
  std::vector<GuiDraw> draws_;
  std::string text_;  // every text draw's characters, one after another
  int depth_ = 0;
  Color color_;
};

}  // namespace engine
