// Interface layout: rectangles from anchors, pivot, position and size, through the parents and
// their local scales to screen pixels.
#include "platform/RectTransform.h"

#include "platform/Canvas.h"
#include "platform/GameObject.h"

namespace engine {

void RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::fill() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

Rect RectTransform::localRect(const Rect& parentRect) const {
  const Vec2 origin(parentRect.x, parentRect.y);
  const Vec2 extent(parentRect.width, parentRect.height);
  const Vec2 lo = origin + anchorMin * extent;
  const Vec2 hi = origin + anchorMax * extent;
  const Vec2 size = hi - lo + sizeDelta;
  // The anchored position is the pivot's offset from the point of the anchors' span that the
  // pivot names, so a stretched element keeps its margins whatever its pivot.
  const Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  const Vec2 corner = pivotAt - pivot * size;
  return {corner.x, corner.y, size.x, size.y};
}

Rect RectTransform::Layout::canvasRect() const {
  Rect r{offset.x + scale.x * rect.x, offset.y + scale.y * rect.y, scale.x * rect.width,
         scale.y * rect.height};
  // A negative scale mirrors the element; the rectangle itself stays a plain one.
  if (r.width < 0) {
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}

RectTransform::Layout RectTransform::layoutIn(const Layout& parent) const {
  Layout l;
  l.rect = localRect(parent.rect);
  const Vec3 local = transform().localScale();
  const Vec2 s(local.x, local.y);
  const Vec2 p(l.rect.x + pivot.x * l.rect.width, l.rect.y + pivot.y * l.rect.height);
  // parent map after a scale s about p: x -> parent(p + s (x - p)).
  l.scale = parent.scale * s;
  l.offset = parent.offset + parent.scale * p * (Vec2(1, 1) - s);
  return l;
}

RectTransform::Layout RectTransform::layoutOf(const GameObject& object,
                                              const GameObject& rootCanvas, Rect canvasRect) {
  const Transform* parent = object.transform().parent();
  // The outermost canvas's own rect transform is driven by the screen.
  if (&object == &rootCanvas || parent == nullptr) return Layout{canvasRect};
  const Layout outer = layoutOf(parent->gameObject(), rootCanvas, canvasRect);
  const RectTransform* rect = object.getComponent<RectTransform>();
  return rect ? rect->layoutIn(outer) : outer;
}

Rect RectTransform::screenRect() const {
  const Canvas* nearest = canvas();
  if (nearest == nullptr) return {};
  const Canvas& root = nearest->rootCanvas();
  const Rect r = layoutOf(gameObject(), root.gameObject(), root.rect()).canvasRect();
  const float s = root.currentScale();
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Canvas* RectTransform::canvas() const {
  for (const Transform* t = &transform(); t != nullptr; t = t->parent())
    if (Canvas* c = t->gameObject().getComponent<Canvas>()) return c;
  return nullptr;
}

}  // namespace engine
