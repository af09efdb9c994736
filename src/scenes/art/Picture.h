// A picture painted on the CPU with anti-aliased shapes: the generated artwork (flags, buttons,
// banners, panels) is made of these. Pixel coordinates from the top left, y down.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/Gui.h"
#include "platform/Math.h"

namespace tt::art {

class Picture {
 public:
  Picture(int width, int height, engine::Color background = {0, 0, 0, 0});

  int width() const;
  int height() const;

  // Each shape is blended over what is there ("source over"), edges anti-aliased.
  void fillRect(engine::Rect r, engine::Color c);
  void fillRoundedRect(engine::Rect r, float radius, engine::Color c);
  void strokeRoundedRect(engine::Rect r, float radius, float lineWidth, engine::Color c);
  void fillCircle(engine::Vec2 centre, float radius, engine::Color c);
  void strokeCircle(engine::Vec2 centre, float radius, float lineWidth, engine::Color c);
  // A simple polygon (convex or not), points in order.
  void fillPolygon(std::span<const engine::Vec2> points, engine::Color c);
  // A star of `points` tips; rotation in degrees, 0 puts a tip straight up.
  void fillStar(engine::Vec2 centre, float outerRadius, float innerRadius, int points,
                float rotationDegrees, engine::Color c);
  // A straight band of the given width from a to b.
  void fillLine(engine::Vec2 a, engine::Vec2 b, float lineWidth, engine::Color c);
  // A vertical blend from top to bottom colour over the rect.
  void fillGradient(engine::Rect r, engine::Color top, engine::Color bottom);

  engine::Color pixel(int x, int y) const;

  // The finished picture as a texture (the picture can go on being painted afterwards).
  std::shared_ptr<engine::Texture> toTexture(std::string name) const;

 private:
  engine::Texture texture_;
};

}  // namespace tt::art
