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
  // How later shapes meet what is there: laid over it ("source over", straight alpha), or
  // cutting it away by the shape's coverage times its colour's opacity (a hole, e.g. a keyhole).
  enum class Blend { Over, Erase };

  Picture(int width, int height, engine::Color background = {0, 0, 0, 0});

  int width() const;
  int height() const;

  void setBlend(Blend b) { blend_ = b; }
  Blend blend() const { return blend_; }

  // Each shape is blended over what is there ("source over"), edges anti-aliased by the exact
  // area each pixel has inside the shape, and clipped to the picture.
  void fillRect(engine::Rect r, engine::Color c);
  void fillRoundedRect(engine::Rect r, float radius, engine::Color c);
  // The same with a vertical blend from the top colour to the bottom one.
  void fillRoundedRect(engine::Rect r, float radius, engine::Color top, engine::Color bottom);
  // A border of lineWidth lying inside r, so a rect that fills the picture keeps all of it.
  void strokeRoundedRect(engine::Rect r, float radius, float lineWidth, engine::Color c);
  void fillCircle(engine::Vec2 centre, float radius, engine::Color c);
  // A ring of lineWidth centred on the circle of the given radius.
  void strokeCircle(engine::Vec2 centre, float radius, float lineWidth, engine::Color c);
  // A band of lineWidth centred on the circle, clockwise from one angle to the other (degrees,
  // 0 straight up, 90 to the right); ends cut square. A sweep of 360 or more is a whole ring.
  void strokeArc(engine::Vec2 centre, float radius, float lineWidth, float fromDegrees,
                 float toDegrees, engine::Color c);
  // A simple polygon (convex or not), points in order.
  void fillPolygon(std::span<const engine::Vec2> points, engine::Color c);
  // A star of `points` tips; rotation in degrees, 0 puts a tip straight up.
  void fillStar(engine::Vec2 centre, float outerRadius, float innerRadius, int points,
                float rotationDegrees, engine::Color c);
  // A straight band of the given width from a to b.
  void fillLine(engine::Vec2 a, engine::Vec2 b, float lineWidth, engine::Color c);
  // A vertical blend from top to bottom colour over the rect.
  void fillGradient(engine::Rect r, engine::Color top, engine::Color bottom);
  // Another picture laid over this one with its top left at (x, y), clipped.
  void drawTexture(const engine::Texture& source, int x, int y);

  // The colour at a pixel; transparent black outside the picture.
  engine::Color pixel(int x, int y) const;

  // The finished picture as a texture (the picture can go on being painted afterwards).
  std::shared_ptr<engine::Texture> toTexture(std::string name) const;

 private:
  engine::Texture texture_;
  Blend blend_ = Blend::Over;
};

}  // namespace tt::art
