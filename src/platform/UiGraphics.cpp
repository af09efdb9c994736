// The drawn interface elements: the graphic's rect transform and the image's clamped fill.
#include "platform/UiGraphics.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"

namespace engine {

RectTransform& Graphic::rectTransform() const {
  if (RectTransform* r = rect_.get(); r != nullptr && !r->isDestroyed()) return *r;
  RectTransform* found = gameObject().getComponent<RectTransform>();
  if (found == nullptr) {
    logError("interface element \"" + gameObject().name +
             "\" has no RectTransform; a default one is added");
    found = &gameObject().addComponent<RectTransform>();
  }
  rect_ = found;
  return *found;
}

void Graphic::awake() { rectTransform(); }

void Image::setFillAmount(float amount) {
  fillAmount_ = amount >= 0 ? std::min(amount, 1.0f) : 0.0f;  // NaN fails the test too
}

}  // namespace engine
