// The drawn interface elements: a graphic base with colour and ray-cast switch, images (sprite
// or plain colour, partly filled) and text.
#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

struct Texture;
class RectTransform;

class Graphic : public Component {
 public:
  Color color;
  // Whether the event system's ray cast sees it (and so whether it takes touches).
  bool raycastTarget = true;

  // The element's layout; the object must carry a RectTransform (added before the graphic).
  // Without one, one error line and a default one is added.
  RectTransform& rectTransform() const;

  void awake() override;

 private:
  mutable Handle<RectTransform> rect_;  // a cache: the rect transform may go before the graphic
};

class Image : public Graphic {
 public:
  enum class FillMethod { None, Horizontal, Vertical };

  // The picture, shared with whoever made it; null draws the colour alone.
  std::shared_ptr<const Texture> sprite;
  FillMethod fillMethod = FillMethod::None;
  // 0 = left (Horizontal) or bottom (Vertical), 1 = right or top: where the fill starts.
  int fillOrigin = 0;

  float fillAmount() const { return fillAmount_; }
  // Every write is clamped to 0..1 (not a number reads as 0).
  void setFillAmount(float amount);

 private:
  float fillAmount_ = 1.0f;
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;  // UTF-8
  // Canvas units; the renderer picks DejaVu Sans for Latin text and WenQuanYi Micro Hei when the
  // string holds CJK characters.
  float fontSize = 28;
  int alignX = 0;  // -1 left, 0 centre, 1 right
  int alignY = 0;  // -1 bottom, 0 middle, 1 top
};

}  // namespace engine
