// The layout of an interface element: anchors in its parent's rectangle, a pivot, an anchored
// position and a size, in canvas units (reference pixels, origin at the bottom left, y up).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  // Fractions of the parent's rectangle; equal corners pin the element to one point of it,
  // different ones stretch it with the parent.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  // The point of the element (fractions of its own size) that the anchored position places.
  Vec2 pivot{0.5f, 0.5f};
  // The pivot's offset from the anchors' reference point, canvas units.
  Vec2 anchoredPosition{0, 0};
  // The size beyond the anchors' span (the whole size when the anchors meet), canvas units.
  Vec2 sizeDelta{100, 100};

  // Convenience for builders: pins to one anchor point with the pivot there too.
  void place(Vec2 anchor, Vec2 position, Vec2 size);
  // Stretches over the whole parent.
  void fill();

  // The element's own rectangle in its parent's space (canvas units, before scaling).
  Rect localRect(const Rect& parentRect) const;
  // The rectangle on screen in pixels (origin bottom left), through every parent's rectangle,
  // each level's transform local scale (about its pivot) and the canvas's scale factor; empty
  // when the element is under no canvas. Computed on demand, so it is always current.
  Rect screenRect() const;
  // The canvas this element is drawn on: the nearest one among itself and its parents.
  Canvas* canvas() const;

  // One level of the layout: an element's rectangle in its layout space, and the map of that
  // space to the canvas's units (scale, then offset), which the local scales above it make.
  struct Layout {
    Rect rect;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    // The rectangle in canvas units.
    Rect canvasRect() const;
  };
  // This element's layout inside its parent's, its own local scale applied about its pivot.
  Layout layoutIn(const Layout& parent) const;
  // The layout `object`'s children are placed in, down from the outermost canvas's object
  // (whose layout is the canvas's rectangle, whatever its own rect transform says).
  static Layout layoutOf(const GameObject& object, const GameObject& rootCanvas, Rect canvasRect);
};

}  // namespace engine
